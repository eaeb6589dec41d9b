#pragma once
#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The text roles of the option panels and sheets: captions (labels, in the
// dim colour), hints (smaller, dim), headlines, and the thin divider.
namespace PanelText {

QLabel* caption(const QString& text, QWidget* parent);
QLabel* hint(const QString& text, QWidget* parent);
QLabel* headline(const QString& text, QWidget* parent);
// Plain text in the colour, the default font scaled, bold or not.
QLabel* label(const QString& text, const QColor& color, double scale, bool bold, QWidget* parent);
// A 1-pixel line of white at 12 %.
QWidget* divider(QWidget* parent);
void setColor(QWidget* w, const QColor& color);
// Paints the widget's own background in the colour.
void fillBackground(QWidget* w, const QColor& color);

}  // namespace PanelText
