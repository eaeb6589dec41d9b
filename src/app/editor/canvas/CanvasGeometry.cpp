/*
 * Maps between canvas points, normalized photo space and image pixels for one frozen set of view
 * inputs. The constructor first cleans the inputs: sizes and offsets that are not finite become 0,
 * and zoom and pinch become usable divisors. It then caches the unzoomed display size and the live
 * scale. displayRect centres that display size, times the scale, in the container and adds the
 * pan. The point mappings divide by the scale to get back to display units. The static helpers
 * apply the same cleaning to raw values for callers that commit zoom or pan.
 */
#include "app/editor/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN and infinities become the fallback, so later sums and products stay finite.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

CanvasGeometry::CanvasGeometry(const Inputs& in) : in_(in) {
    // A negative or non-finite side becomes 0, so a collapsed canvas gives an empty rectangle
    // rather than an inverted one.
    in_.container = QSizeF(std::max(0.0, finiteOr(in.container.width(), 0)),
                           std::max(0.0, finiteOr(in.container.height(), 0)));
    in_.panOffset = QSizeF(finiteOr(in.panOffset.width(), 0), finiteOr(in.panOffset.height(), 0));
    in_.zoomScale = sanitizedZoom(in.zoomScale);
    in_.gestureMagnification = sanitizedMagnification(in.gestureMagnification);
    display_ = displaySize(in_.container, in_.imageSize, in_.viewMode);
    scale_ = in_.zoomScale * in_.gestureMagnification;
    // Zoom lies in 0.05…64, but times a huge pinch factor it can overflow to infinity; the zoom
    // alone then stands in, so scale_ stays finite and positive as a divisor.
    if (!std::isfinite(scale_) || scale_ <= 0) scale_ = in_.zoomScale;
}

// For a container of 800×600 and an image of 400×400, fit takes min(2, 1.5) and gives 600×600,
// while fill takes max(2, 1.5) and gives 800×800, spilling past the container.
QSizeF CanvasGeometry::displaySize(QSizeF container, QSizeF image, CanvasViewMode mode) {
    const double sw = image.width(), sh = image.height();
    const double cw = container.width(), ch = container.height();
    // An image with no usable size simply fills the container.
    if (!(sw > 0) || !(sh > 0) || !std::isfinite(sw) || !std::isfinite(sh)) return container;
    switch (mode) {
    case CanvasViewMode::fill: {
        const double s = std::max(cw / sw, ch / sh);
        return {sw * s, sh * s};
    }
    case CanvasViewMode::actual:
        return {sw, sh};
    case CanvasViewMode::fit:
    // Unknown mode values are handled like fit.
    default: {
        const double s = std::min(cw / sw, ch / sh);
        return {sw * s, sh * s};
    }
    }
}

QRectF CanvasGeometry::displayRect() const {
    // For a container of 800×600, a display of 600×600 and a scale of 2, the rectangle is
    // 1200×1200 at (-200, -300) plus the pan.
    const double w = display_.width() * scale_, h = display_.height() * scale_;
    const double ox = (in_.container.width() - w) / 2 + in_.panOffset.width();
    const double oy = (in_.container.height() - h) / 2 + in_.panOffset.height();
    return {ox, oy, w, h};
}

QPointF CanvasGeometry::normalizedPoint(QPointF p) const {
    const QRectF r = displayRect();
    const double lx = (p.x() - r.x()) / scale_;
    const double ly = (p.y() - r.y()) / scale_;
    // A display side of 1 or less is not divided by, so the local value passes through.
    const double nx = display_.width() > 1 ? lx / display_.width() : lx;
    const double ny = display_.height() > 1 ? ly / display_.height() : ly;
    // Non-finite results become 0, and every result is clamped, so a point off the photo snaps to
    // its nearest edge.
    return {std::clamp(finiteOr(nx, 0), 0.0, 1.0), std::clamp(finiteOr(ny, 0), 0.0, 1.0)};
}

std::optional<QPointF> CanvasGeometry::imagePoint(QPointF p) const {
    const double dw = display_.width(), dh = display_.height();
    // Nothing on screen to hit (an empty canvas area): no pixel under any point.
    if (!(dw > 0) || !(dh > 0)) return std::nullopt;
    const QRectF r = displayRect();
    double lx = (p.x() - r.x()) / scale_;
    double ly = (p.y() - r.y()) / scale_;
    if (!std::isfinite(lx) || !std::isfinite(ly)) return std::nullopt;
    // Edges count as inside; a rounding hair beyond them too.
    const double ex = dw * 1e-12, ey = dh * 1e-12;
    if (lx < -ex || ly < -ey || lx > dw + ex || ly > dh + ey) return std::nullopt;
    // The clamp removes the tolerance, so the pixel never falls outside 0…pw or 0…ph.
    lx = std::clamp(lx, 0.0, dw);
    ly = std::clamp(ly, 0.0, dh);
    // A missing or non-finite pixel size counts as 1, which keeps the result finite.
    const double pw = std::max(1.0, finiteOr(in_.imagePixelSize.width(), 1));
    const double ph = std::max(1.0, finiteOr(in_.imagePixelSize.height(), 1));
    // The y axis flips: with dh 600 and ph 2000, ly 150 gives (1 − 0.25) × 2000 = 1500, and the
    // top edge gives ph.
    return QPointF(lx / dw * pw, (1 - ly / dh) * ph);
}

QPointF CanvasGeometry::canvasPoint(QPointF n) const {
    const QRectF r = displayRect();
    // This is the inverse of normalizedPoint without its clamp, so values outside 0…1 land outside
    // displayRect.
    return {r.x() + n.x() * r.width(), r.y() + n.y() * r.height()};
}

QRectF CanvasGeometry::canvasRect(const QRectF& n) const {
    const QPointF a = canvasPoint(n.topLeft());
    const QPointF b = canvasPoint(n.bottomRight());
    // normalized() turns a rectangle given with negative size into one with positive width and
    // height.
    return QRectF(a, b).normalized();
}

QPointF CanvasGeometry::canvasPointFromImagePixel(QPointF px) const {
    const double pw = std::max(1.0, finiteOr(in_.imagePixelSize.width(), 1));
    const double ph = std::max(1.0, finiteOr(in_.imagePixelSize.height(), 1));
    // This undoes imagePoint's y flip before mapping from normalized space.
    return canvasPoint(QPointF(px.x() / pw, 1 - px.y() / ph));
}

double CanvasGeometry::sanitizedZoom(double z) {
    // std::clamp would let NaN through unchanged, so NaN is caught here; infinities land on the
    // nearest bound.
    if (std::isnan(z)) return 1.0;
    return std::clamp(z, kMinZoom, kMaxZoom);
}

double CanvasGeometry::sanitizedMagnification(double m) {
    return (std::isfinite(m) && m > 0) ? m : 1.0;
}

double CanvasGeometry::committedPinchZoom(double zoom, double magnification) {
    const double v = sanitizedMagnification(magnification) * sanitizedZoom(zoom);
    // With zoom 40 and pinch 2 the product is 80 and becomes 64; with zoom 0.05 and pinch 0.5 it
    // is 0.025 and becomes 0.05.
    return std::max(std::min(v, kMaxZoom), kMinZoom);
}

QSizeF CanvasGeometry::pannedOffset(QSizeF start, QPointF translation) {
    // A non-finite translation component adds nothing; the start offset is used as given.
    return {start.width() + finiteOr(translation.x(), 0), start.height() + finiteOr(translation.y(), 0)};
}
