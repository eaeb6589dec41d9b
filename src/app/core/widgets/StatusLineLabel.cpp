/*
 * Shows a status string on one line. The size hint grows with the text up to the maximum width,
 * the tooltip holds the full text, and painting elides the end to whatever width the layout
 * actually gave.
 */
#include "app/core/widgets/StatusLineLabel.h"

#include <QFontMetrics>
#include <QPainter>

StatusLineLabel::StatusLineLabel(int maxWidth, QWidget* parent) : QWidget(parent), maxWidth_(maxWidth) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(maxWidth);
}

void StatusLineLabel::setText(const QString& text) {
    // The same text returns early, so repeated identical reports do not trigger layout or repaint.
    if (text == text_) return;
    text_ = text;
    setToolTip(text);
    // updateGeometry lets the surrounding layout pick up the new text's size hint.
    updateGeometry();
    update();
}

void StatusLineLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize StatusLineLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {std::min(maxWidth_, fm.horizontalAdvance(text_) + 2), fm.height()};
}

QSize StatusLineLabel::minimumSizeHint() const {
    const QFontMetrics fm(font());
    // A layout may squeeze the label to 60 pixels, or to the maximum width if that is smaller, at
    // one line's height.
    return {std::min(maxWidth_, 60), fm.height()};
}

void StatusLineLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    p.setFont(font());
    const QFontMetrics fm(font());
    // The text is elided to the current width rather than maxWidth_, so it also shortens when
    // squeezed below its hint.
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(text_, Qt::ElideRight, width()));
}
