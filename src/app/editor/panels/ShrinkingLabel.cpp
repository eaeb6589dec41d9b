/*
 * Draws one line of text, stepping the font down one pixel at a time until the text fits the
 * widget's width, then eliding with "…" whatever still overflows at the smallest allowed size.
 * fittedPixelSize picks the size, and both shownText and paintEvent call it with the same width,
 * so the text is measured and drawn at one size.
 */
#include "app/editor/panels/ShrinkingLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

ShrinkingLabel::ShrinkingLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    // The label takes any width the layout offers but stays at one line's height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShrinkingLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void ShrinkingLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void ShrinkingLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

int ShrinkingLabel::fittedPixelSize(int width) const {
    const int full = QFontInfo(font()).pixelSize();
    // Never under 8 points on this screen.
    const int eightPoints = int(std::ceil(8 * logicalDpiY() / 72.0));
    // The floor is 70 % of the full size, raised to 8 points but never above the full size. At 96
    // dpi eightPoints is 11: a 16 px font gives min(16, max(11, 12)) = 12, and an 11 px font gives
    // min(11, max(11, 8)) = 11.
    const int smallest = std::min(full, std::max(eightPoints, int(std::ceil(full * 0.7))));
    QFont f = font();
    for (int size = full; size >= smallest; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text_) <= width) return size;
    }
    // The text is still too wide at the floor, so shownText elides it at this size.
    return smallest;
}

QString ShrinkingLabel::shownText(int width) const {
    QFont f = font();
    f.setPixelSize(fittedPixelSize(width));
    return QFontMetrics(f).elidedText(text_, Qt::ElideRight, width);
}

// The hint is the unshrunk width, while the minimum allows zero width, so a narrow column squeezes
// the label instead of growing.
QSize ShrinkingLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text_), fm.height()};
}

QSize ShrinkingLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void ShrinkingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(fittedPixelSize(width()));
    p.setFont(f);
    p.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    p.drawText(rect(), int(alignment_), shownText(width()));
}
