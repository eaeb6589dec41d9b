/*
 * Pure geometry for the mini-navigator: the accent frame from the zoom and pan, or from the
 * visible part, and the pan a click asks for. Zoom always passes through
 * CanvasGeometry::sanitizedZoom, so NaN and out-of-range values behave as they do on the canvas.
 */
#include "app/editor/canvas/CanvasNavigatorGeometry.h"

#include "app/editor/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace CanvasNavigatorGeometry {

double insetFraction(double zoom) {
    const double z = CanvasGeometry::sanitizedZoom(zoom);
    // Worked values: z 0.25 → 0.84; z 1 → 2 × min(0.5, 0.42) = 0.84; z 2 → 0.5; z 4 → 0.25; z 8 →
    // 0.16 (0.0625 < 0.08).
    if (z < 0.5) return 0.84;
    if (0.5 / z < 0.08) return 0.16;
    return 2 * std::min(0.5 / z, 0.42);
}

QRectF accentFrame(QSizeF size, double zoom, QSizeF pan) {
    const double f = insetFraction(zoom);
    const double w = (1 - f) * size.width(), h = (1 - f) * size.height();
    const double px = std::isfinite(pan.width()) ? pan.width() : 0;
    const double py = std::isfinite(pan.height()) ? pan.height() : 0;
    // The centre moves against the pan: a pan of 100 moves it by −8.
    const double cx = size.width() / 2 - 0.08 * px;
    const double cy = size.height() / 2 - 0.08 * py;
    return {cx - w / 2, cy - h / 2, w, h};
}

QRectF visibleFrame(const QRectF& thumb, const QRectF& n) {
    constexpr double kMinSide = 4;
    QRectF r(thumb.left() + n.left() * thumb.width(), thumb.top() + n.top() * thumb.height(),
             n.width() * thumb.width(), n.height() * thumb.height());
    // A non-finite rectangle gives an empty one.
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()))
        return {};
    const QPointF c = r.center();
    // Small sides grow to 4 around the same centre.
    r.setWidth(std::max(r.width(), kMinSide));
    r.setHeight(std::max(r.height(), kMinSide));
    r.moveCenter(c);
    return r;
}

QSizeF jumpPan(QPointF location, QSizeF size, double zoom) {
    const double z = CanvasGeometry::sanitizedZoom(zoom);
    const double w = std::max(size.width(), 1.0), h = std::max(size.height(), 1.0);
    // A click at the centre gives no pan; at the right edge with zoom 2, x is 0.5 × −800 × 2 =
    // −800.
    return {(location.x() / w - 0.5) * -800.0 * z, (location.y() / h - 0.5) * -600.0 * z};
}

}  // namespace CanvasNavigatorGeometry
