/*
 * Draws a checkable button for one collage layout: a rounded background tinted with the accent
 * colour when checked, a small glyph with each of the layout's cells where the collage puts them,
 * and the layout's title below. The constructor fixes the size to sizeHint, so the painting
 * coordinates below are laid out for a 64 by 70 widget.
 */
#include "app/collage/view/CollageLayoutButton.h"

#include "app/core/KVTheme.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

CollageLayoutButton::CollageLayoutButton(CollageLayout layout, QWidget* parent) : QAbstractButton(parent), layout_(layout) {
    setCheckable(true);
    setText(title(layout));
    setObjectName(QStringLiteral("layout-") + rawValue(layout));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void CollageLayoutButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 8, 8);
    QColor fill = isChecked() ? KVTheme::accent() : QColor(255, 255, 255);
    fill.setAlphaF(isChecked() ? 0.35 : 0.06);
    p.fillPath(back, fill);

    // The glyph: 52 x 40, cells from the bottom-left corner with one-point gaps.
    const QRectF g(6, 6, 52, 40);
    QPainterPath glyph;
    glyph.addRoundedRect(g, 4, 4);
    p.fillPath(glyph, QColor(255, 255, 255, 20));
    for (const imaging::Rect& r : CollageLayouts::cellFrames(layout_)) {
        // Cell frames are fractions with y rising upward, so y is measured from the glyph's
        // bottom; e.g. frame (0, 0.5, 0.5, 0.5) gives a cell at (6, 6) of 25 x 19, the minus one
        // leaving the gap.
        const QRectF cell(g.left() + r.x * g.width(), g.bottom() - (r.y + r.height) * g.height(),
                          r.width * g.width() - 1, r.height * g.height() - 1);
        p.fillRect(cell, QColor(255, 255, 255, 140));
    }
    QFont f = font();
    f = FontScale::scaled(f, 0.8);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(KVTheme::text());
    // The title band runs from y 48 to two points above the bottom edge.
    p.drawText(QRectF(0, 48, width(), height() - 50), Qt::AlignCenter, text());
}
