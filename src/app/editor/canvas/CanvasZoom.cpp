/*
 * Turns zoom button steps, wheel deltas and zoom-tool drags into committed zoom values, and
 * formats the percentages shown for them. Each incoming zoom passes through
 * CanvasGeometry::sanitizedZoom, and each result is bounded by kMinZoom and kMaxZoom.
 * photoPercentText is the exception: it reports the photo's actual pixel scale and is not held to
 * that range.
 */
#include "app/editor/canvas/CanvasZoom.h"

#include "app/editor/canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace CanvasZoom {

double zoomIn(double zoom) {
    return std::min(CanvasGeometry::sanitizedZoom(zoom) * 1.25, CanvasGeometry::kMaxZoom);
}

double zoomOut(double zoom) {
    return std::max(CanvasGeometry::sanitizedZoom(zoom) / 1.25, CanvasGeometry::kMinZoom);
}

QString percentText(double zoom) {
    return QString::asprintf("%.0f%%", CanvasGeometry::sanitizedZoom(zoom) * 100.0);
}

QString photoPercentText(double scale) {
    // An unknown scale (non-finite, zero or negative) reads as 0%.
    if (!std::isfinite(scale) || scale <= 0) return QStringLiteral("0%");
    // Very large photos fit at under one per cent: keep a decimal there.
    if (scale * 100.0 < 0.95) return QString::asprintf("%.1f%%", scale * 100.0);
    // From 0.95 upwards %.0f rounds to at least 1%, so this branch never prints 0%.
    return QString::asprintf("%.0f%%", scale * 100.0);
}

double zoomToolFactor(QPointF t, bool altHeld) {
    // Non-finite components count as no travel, which makes the gesture a click.
    const double w = std::isfinite(t.x()) ? t.x() : 0, h = std::isfinite(t.y()) ? t.y() : 0;
    // A click steps by a fixed factor: 1.25 in, or 0.8 (the inverse of 1.25) out with Alt held.
    if (std::sqrt(w * w + h * h) < 4) return altHeld ? 0.8 : 1.25;
    // Upward travel (negative y) zooms in. For example, y = -100 gives 1.5 and y = 100 gives 0.5.
    // The clamp is reached at 100 points down or 200 points up.
    return std::clamp(1 - h / 200.0, 0.5, 2.0);
}

double zoomToolResult(double zoom, QPointF translation, bool altHeld) {
    return applyFactor(zoom, zoomToolFactor(translation, altHeld));
}

QString zoomToolStatus(double zoom) {
    return QStringLiteral("Zoom · ") + percentText(zoom);
}

QString zoomToolStatus(double zoom, double photoScale) {
    // Falls back to the plain zoom text when the photo scale is unknown.
    if (!(photoScale > 0) || !std::isfinite(photoScale)) return zoomToolStatus(zoom);
    return QStringLiteral("Zoom · ") + photoPercentText(photoScale);
}

// The delta is clamped to ±1200 (ten notches) before the power, so one event changes zoom by at
// most 1.25^10 ≈ 9.3. One notch of 120 gives 1.25, and -120 gives 0.8.
double wheelFactor(double angleDeltaY) {
    if (!std::isfinite(angleDeltaY)) return 1.0;
    // 1.25 per notch, the same step as the zoom buttons.
    return std::pow(1.25, std::clamp(angleDeltaY, -1200.0, 1200.0) / 120.0);
}

double applyFactor(double zoom, double factor) {
    // A non-positive or non-finite factor leaves the zoom as it is instead of zeroing or flipping
    // it.
    const double f = (std::isfinite(factor) && factor > 0) ? factor : 1.0;
    return std::clamp(CanvasGeometry::sanitizedZoom(zoom) * f, CanvasGeometry::kMinZoom, CanvasGeometry::kMaxZoom);
}

}  // namespace CanvasZoom
