/*
 * Pure functions for the crop, sharing no state. They check ratio terms, fit a ratio into a pixel
 * extent, reshape and clamp the normalized rectangle, convert it to pixels with a vertical flip,
 * and move it by a drag. Callers pass normalized rectangles in 0…1 and pixel extents.
 */
#include "app/editor/geometry/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace CropGeometry {

namespace {
// 2^63: the first magnitude whose integer part no longer fits a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

// NaN and the infinities fail isfinite. The strict comparison also rejects exactly 2^63, which
// qint64 cannot hold.
bool fitsInt64(double v) { return std::isfinite(v) && std::fabs(v) < kInt64Limit; }
}  // namespace

bool isUsableAspect(double width, double height) { return fitsInt64(width) && fitsInt64(height) && width > 0; }

imaging::Rect aspectCropRect(const imaging::Rect& e, double width, double height) {
    const double W = e.width, H = e.height;
    // For 16:9 on a 4000×3000 extent, target 1.78 exceeds imageRatio 1.33. The height becomes 4000
    // / 1.78 = 2250, centred with 375 pixels cut at the top and bottom.
    const double target = width / std::max(height, 0.001);
    // An extent 1 pixel high or less uses the width alone as its ratio, which avoids dividing by a
    // tiny or zero height.
    const double imageRatio = H > 1 ? W / H : W;
    if (target < imageRatio) {
        const double newWidth = target * H;
        return imaging::Rect(e.minX() + (W - newWidth) * 0.5, e.minY(), newWidth, H);
    }
    const double newHeight = W / target;
    return imaging::Rect(e.minX(), e.minY() + (H - newHeight) * 0.5, W, newHeight);
}

QRectF reshapedToRatio(const QRectF& current, CropAspectRatio ratio, double imageWidth, double imageHeight) {
    // Width-to-height in normalized units that gives the ratio in pixels.
    const double r = (ratio.width / ratio.height) * (std::max(imageHeight, 1.0) / std::max(imageWidth, 1.0));
    const double cx = current.x() + current.width() / 2, cy = current.y() + current.height() / 2;
    const double area = current.width() * current.height();
    // An area of 0.9 or more is capped at 0.9 and one under 0.05 is raised to 0.05, so the reshape
    // neither fills the photo nor vanishes.
    const double a = area >= 0.9 ? 0.9 : std::max(area, 0.05);
    double h = std::sqrt(a / std::max(r, 0.001));
    double w = r * h;
    // Clamping w and then h keeps w/h = r; only the 0.05 floors below can bend the ratio, and only
    // for extreme ratios.
    if (w > 0.95) {
        w = 0.95;
        h = 0.95 / r;
    }
    if (h > 0.95) {
        h = 0.95;
        w = r * 0.95;
    }
    w = std::max(std::min(w, 0.95), 0.05);
    h = std::max(h, 0.05);
    // Keeps the old centre where it can and otherwise shifts the rectangle back inside 0…1.
    const double x = std::min(std::max(cx - w / 2, 0.0), 1 - w);
    const double y = std::min(std::max(cy - h / 2, 0.0), 1 - h);
    return QRectF(x, y, w, h);
}

QRectF clampedForApply(const QRectF& c) {
    // The width is limited to 1 − x, so an origin of 0.95 leaves a side of exactly 0.05.
    const double x = c.x() < 0 ? 0 : std::min(c.x(), 0.95);
    const double y = c.y() < 0 ? 0 : std::min(c.y(), 0.95);
    const double w = std::min(std::max(c.width(), 0.05), 1 - x);
    const double h = std::min(std::max(c.height(), 0.05), 1 - y);
    return QRectF(x, y, w, h);
}

imaging::Rect pixelRect(const QRectF& c, const imaging::Rect& e) {
    // Normalized y grows downward and pixel y upward, so the pixel bottom sits at 1 − y − height.
    // For y 0.1 and height 0.8 on a 1000-high extent, minY is 100.
    return imaging::Rect(e.minX() + c.x() * e.width, e.minY() + (1 - c.y() - c.height()) * e.height,
                         c.width() * e.width, c.height() * e.height);
}

QRectF dragged(const QRectF& s, QPointF t, QSizeF displayed) {
    // The divisors floor at 1, so a zero display size cannot cause a division by zero.
    const double dx = t.x() / std::max(displayed.width(), 1.0);
    const double dy = t.y() / std::max(displayed.height(), 1.0);
    // Offsets from the drag's starting rectangle rather than from the last position, so rounding
    // never accumulates across moves.
    const double x = std::min(std::max(s.x() + dx, 0.0), 1 - s.width());
    const double y = std::min(std::max(s.y() + dy, 0.0), 1 - s.height());
    return QRectF(x, y, s.width(), s.height());
}

}  // namespace CropGeometry
