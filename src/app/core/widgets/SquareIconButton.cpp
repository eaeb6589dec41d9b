/*
 * Paints a rounded tile and then its content. The tile is the accent colour while selected (if the
 * look allows it) or faint white otherwise. The content is either the owner's figure, clipped to
 * the tile, or the symbol centred in white.
 */
#include "app/core/widgets/SquareIconButton.h"

#include "app/core/KVTheme.h"
#include "platform/ui/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

SquareIconButton::SquareIconButton(const QString& symbol, const Look& look, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look) {
    setFixedSize(look.side, look.side);
    setCursor(Qt::PointingHandCursor);
    setObjectName(symbol);
}

void SquareIconButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void SquareIconButton::setFigure(Figure figure) {
    figure_ = std::move(figure);
    update();
}

void SquareIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    QPainterPath clip;
    clip.addRoundedRect(tile, look_.corner, look_.corner);
    // When selectable is false, the selected flag is still stored but never shown.
    p.fillPath(clip, selected_ && look_.selectable ? KVTheme::accent()
                                                   : QColor::fromRgbF(1, 1, 1, float(look_.idleOpacity)));
    if (figure_) {
        // The clip is set only for a figure, so owner drawing stays inside the rounded corners.
        // The early return skips the symbol.
        p.setClipPath(clip);
        figure_(p, tile);
        return;
    }
    const double s = look_.symbolSize;
    // The symbol square is centred in the tile: a side of 36 and a symbol size of 18 give a square
    // from 9 to 27. A disabled button draws it at 40% white.
    SymbolIcons::paint(p, QRectF(tile.center().x() - s / 2, tile.center().y() - s / 2, s, s), symbol_,
                       isEnabled() ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.4f));
}
