#pragma once
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The look the geometry dialogs share: dim secondary labels and the
// confirming button tinted with the accent colour.
namespace GeometryDialogStyle {

QLabel* secondaryLabel(const QString& text, QWidget* parent, bool smaller = false);
QPushButton* prominentButton(const QString& title, QWidget* parent);

}  // namespace GeometryDialogStyle
