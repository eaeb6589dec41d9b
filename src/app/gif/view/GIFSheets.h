#pragma once
class GIFCreatorViewModel;
class QDialog;
class QWidget;

// The frame duration and transition sheets, shown while their flags are set.
namespace GIFSheets {
QDialog* makeDurationSheet(GIFCreatorViewModel& model, QWidget* parent);
QDialog* makeTransitionSheet(GIFCreatorViewModel& model, QWidget* parent);
}  // namespace GIFSheets
