#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The plain sheets' building blocks: a leading-aligned column (spacing 12,
// padding 20), a headline, a dim wrapped line, the prominent button and a
// trailing row for the closing buttons.
namespace PlainSheet {

QVBoxLayout* frame(QDialog* d, int width);
QLabel* headline(const QString& text, QWidget* parent);
QLabel* secondary(const QString& text, QWidget* parent);
QPushButton* prominent(const QString& title, QWidget* parent);
QHBoxLayout* trailingRow(QVBoxLayout* col);

// A stand-in for a sheet whose own panel is not part of the program yet:
// title, one line saying the panel is not available yet, and "Close".
QDialog* makePlaceholder(const QString& title, int width, QWidget* window);

}  // namespace PlainSheet
