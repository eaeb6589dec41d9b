/*
 * Works out the screen render's scale, grid and on-screen region from how the photo is drawn, and
 * maps a grid region back onto the canvas. forDisplay chains photoScale and gridFor, then turns
 * the visible part of the display rect into whole grid pixels. drawsUnscaled tells whether the
 * grid lands one to one on device pixels.
 */
#include "app/editor/canvas/CanvasScreenView.h"

#include <algorithm>
#include <cmath>

double CanvasScreenView::photoScale(const QRectF& d, QSizeF photo, double dpr) {
    if (!(photo.width() > 0) || !(d.width() > 0) || !(dpr > 0)) return 0;
    const double s = d.width() * dpr / photo.width();
    return std::isfinite(s) ? s : 0;
}

QSize CanvasScreenView::gridFor(QSize photo, double scale) {
    if (photo.isEmpty() || !(scale > 0)) return {};
    if (scale >= 1) return photo;
    // Each side is rounded and kept at least 1; for example, 4000×3000 at scale 0.25 gives
    // 1000×750.
    return {std::max(1, int(std::lround(photo.width() * scale))), std::max(1, int(std::lround(photo.height() * scale)))};
}

CanvasScreenView CanvasScreenView::forDisplay(const QRectF& d, QSizeF canvasSize, double dpr, QSize photo) {
    CanvasScreenView v;
    const double s = photoScale(d, QSizeF(photo), dpr);
    if (!(s > 0) || d.height() <= 0) return v;
    v.scale = std::min(s, 1.0);
    v.grid = gridFor(photo, v.scale);
    const QRectF visible = d.intersected(QRectF(QPointF(0, 0), canvasSize));
    if (visible.isEmpty() || v.grid.isEmpty()) return v;
    const double kx = v.grid.width() / d.width(), ky = v.grid.height() / d.height();
    // Whole grid pixels covering the visible part; a hair of rounding does
    // not pull in another row.
    constexpr double eps = 1e-6;
    // Suppose d starts at x −50, is 1000 wide and holds a grid 500 wide. Then kx is 0.5, and
    // visible left 0 maps to grid column 25. Floor and ceil widen the region to whole pixels, and
    // the epsilon stops a value a hair off a whole number from adding a column.
    const int x0 = std::max(0, int(std::floor((visible.left() - d.left()) * kx + eps)));
    const int y0 = std::max(0, int(std::floor((visible.top() - d.top()) * ky + eps)));
    const int x1 = std::min(v.grid.width(), int(std::ceil((visible.right() - d.left()) * kx - eps)));
    const int y1 = std::min(v.grid.height(), int(std::ceil((visible.bottom() - d.top()) * ky - eps)));
    if (x1 > x0 && y1 > y0) v.region = QRect(x0, y0, x1 - x0, y1 - y0);
    return v;
}

QRectF CanvasScreenView::targetRect(const QRectF& d, QSize grid, const QRect& region) {
    if (grid.isEmpty()) return {};
    const double kx = d.width() / grid.width(), ky = d.height() / grid.height();
    return {d.left() + region.x() * kx, d.top() + region.y() * ky, region.width() * kx, region.height() * ky};
}

bool CanvasScreenView::drawsUnscaled(const QRectF& d, QSize grid, double dpr) {
    if (grid.isEmpty()) return false;
    constexpr double half = 0.5 + 1e-9;
    return std::abs(d.width() * dpr - grid.width()) <= half && std::abs(d.height() * dpr - grid.height()) <= half;
}
