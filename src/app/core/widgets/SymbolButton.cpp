/*
 * Draws the button as its label alone, with an optional background, hover and press tints, an
 * underline and a keyboard focus ring. The symbol and title are laid out as one group, side by
 * side or stacked. sizeHint and paintEvent measure the label the same way, so the painted group is
 * centred in the space the hint requested. Hover and the way focus arrived are recorded in the
 * event handlers and read only while painting.
 */
#include "app/core/widgets/SymbolButton.h"

#include "platform/ui/SymbolIcons.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

SymbolButton::Style SymbolButton::iconOnly(int symbolSize, int pad, const QColor& color) {
    Style s;
    s.symbolSize = symbolSize;
    // With minWidth 0 the button is only as wide as the symbol plus padding: symbol 16 with pad 6
    // gives a 28x28 button.
    s.minWidth = 0;
    s.padH = s.padV = pad;
    s.color = color;
    return s;
}

SymbolButton::SymbolButton(const QString& symbol, const QString& title, const Style& style, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), style_(style) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a click does not give this button focus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolButton::setStyle(const Style& style) {
    style_ = style;
    // updateGeometry is needed because a new style can change the size hint.
    updateGeometry();
    update();
}

void SymbolButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    update();
}

QSize SymbolButton::sizeHint() const {
    const QFontMetrics fm(style_.titleFont);
    // An empty title counts as zero width and height, which also drops the spacing in the sums
    // below.
    const int textW = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const int textH = text().isEmpty() ? 0 : fm.height();
    int w, h;
    if (style_.horizontal) {
        // In the horizontal layout, symbol 16, spacing 2, a title 30 wide and padH 4 give 16 + 2 +
        // 30 + 8 = 56, which is above minWidth 44.
        w = style_.symbolSize + (textW ? style_.spacing + textW : 0);
        h = std::max(style_.symbolSize, textH);
    } else {
        w = std::max(style_.symbolSize, textW);
        // In the vertical layout, the width is the wider of symbol and title, and the height
        // stacks them with the spacing between.
        h = style_.symbolSize + (textH ? style_.spacing + textH : 0);
    }
    // minWidth applies to the padded width: a bare 16-pixel symbol with padH 4 makes 24, which is
    // raised to 44.
    w = std::max(w + 2 * style_.padH, style_.minWidth);
    return {w, h + 2 * style_.padV};
}

void SymbolButton::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void SymbolButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void SymbolButton::focusInEvent(QFocusEvent* e) {
    // Only Tab and Backtab count as keyboard focus; focus arriving any other way shows no ring.
    keyboardFocus_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(e);
}

void SymbolButton::focusOutEvent(QFocusEvent* e) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(e);
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (style_.background.isValid() && style_.background.alpha() > 0) {
        if (style_.cornerRadius > 0) {
            QPainterPath path;
            path.addRoundedRect(r, style_.cornerRadius, style_.cornerRadius);
            p.fillPath(path, style_.background);
        } else {
            p.fillRect(r, style_.background);
        }
    }
    // Hover counts only while Qt also reports the pointer over the widget.
    const bool hovered = hovered_ && underMouse();
    // A faint wash shows while hovered and a stronger one while pressed. The hover wash is skipped
    // when pressed so the two do not stack.
    if (hovered && isEnabled() && !isDown()) p.fillRect(r, QColor(255, 255, 255, 10));
    if (isDown()) p.fillRect(r, QColor(255, 255, 255, 18));

    QColor c = style_.color;
    // A disabled label keeps 40% of its alpha; a hovered one is lightened by 35%.
    if (!isEnabled()) c.setAlphaF(c.alphaF() * 0.4f);
    else if (hovered) c = c.lighter(135);

    const QFontMetrics fm(style_.titleFont);
    const int textW = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    const int textH = text().isEmpty() ? 0 : fm.height();
    const int s = style_.symbolSize;
    QRectF symbolRect, textRect;
    if (style_.horizontal) {
        const int total = s + (textW ? style_.spacing + textW : 0);
        // The symbol and title are centred as one group. For example, a group 48 wide in a 60-wide
        // button starts at x = 6.
        const qreal x0 = r.center().x() - total / 2.0;
        symbolRect = QRectF(x0, r.center().y() - s / 2.0, s, s);
        textRect = QRectF(x0 + s + style_.spacing, r.top(), textW + 1, r.height());
    } else {
        const int total = s + (textH ? style_.spacing + textH : 0);
        const qreal y0 = r.center().y() - total / 2.0;
        symbolRect = QRectF(r.center().x() - s / 2.0, y0, s, s);
        // When stacked, the title spans the full width and is centred horizontally under the
        // symbol.
        textRect = QRectF(r.left(), y0 + s + style_.spacing, r.width(), textH);
    }
    if (!symbol_.isEmpty()) SymbolIcons::paint(p, symbolRect, symbol_, c);
    if (!text().isEmpty()) {
        p.setFont(style_.titleFont);
        p.setPen(c);
        p.drawText(textRect, (style_.horizontal ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop),
                   text());
    }
    if (style_.underline.isValid() && style_.underline.alpha() > 0) {
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 2), style_.underline);
    }
    // The ring is inset by 1.5 so its 1-pixel pen stays inside the widget's edge.
    if (hasFocus() && keyboardFocus_) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
}
