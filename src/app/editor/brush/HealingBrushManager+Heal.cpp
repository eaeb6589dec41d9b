#include "app/editor/brush/HealingBrushManager.h"

#include "app/editor/brush/BrushMasks.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>

// Heal and patch: one procedure that copies a softened square from a
// source place onto the brush square through a round mask.

using namespace imaging;

namespace {

struct CopyMask {
    double inner;
    double peak;
};

BrushDabResult copyFromSource(const Image& image, QPointF at, double r, QPointF offset, CopyMask mask) {
    const Rect e = image.extent();
    const Rect dst = BrushMasks::dabSquare(at, r).intersected(e);
    if (dst.isNull() || !(dst.width > 2) || !(dst.height > 2)) return {image, Rect::null()};
    // The source square, pushed back inside the image side by side.
    Rect src = dst.offsetBy(offset.x(), offset.y());
    if (src.minX() < e.minX()) src.x = e.minX();
    if (src.minY() < e.minY()) src.y = e.minY();
    if (src.maxX() > e.maxX()) src.x = e.maxX() - src.width;
    if (src.maxY() > e.maxY()) src.y = e.maxY() - src.height;
    const Image copy = image.cropped(src).transformed(AffineTransform::translation(dst.x - src.x, dst.y - src.y));
    // Softened with its border repeated, so the disc's rim does not fade.
    const Image blurred = gaussianBlur(copy.clampedToExtent(), 0.8);
    const Image toned = colorControls(blurred.isEmpty() ? copy : blurred, 0.98);
    const Image m = BrushMasks::roundMask(at, mask.inner, r, mask.peak, dst);
    return {BrushMasks::maskedBlend(toned.cropped(e), image, m), dst};
}

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

BrushDabResult HealingBrushManager::heal(const Image& image, QPointF at, double brushRadius,
                                         std::optional<QPointF> sampleOffset) const {
    if (!finite(at) || std::isnan(brushRadius)) return {image, Rect::null()};
    const double r = std::max(brushRadius, 4.0);
    if (sampleOffset && !finite(*sampleOffset)) sampleOffset.reset();
    const QPointF offset = sampleOffset ? *sampleOffset : bestHealOffset(image, at, r).value_or(QPointF(2.2 * r, 0.4 * r));
    return copyFromSource(image, at, r, offset, {std::max(0.45 * r, 1.0), 1.0});
}

BrushDabResult HealingBrushManager::patch(const Image& image, QPointF at, double brushRadius,
                                          std::optional<QPointF> sampleOffset, double hardness, double strength) const {
    if (!finite(at) || std::isnan(brushRadius)) return {image, Rect::null()};
    const double r = std::max(brushRadius, 5.0);
    if (sampleOffset && !finite(*sampleOffset)) sampleOffset.reset();
    QPointF offset = sampleOffset ? *sampleOffset : bestHealOffset(image, at, r).value_or(QPointF(2.4 * r, 0.35 * r));
    // A source overlapping the patch itself would copy the blemish back.
    if (std::hypot(offset.x(), offset.y()) < 0.75 * r) offset = QPointF(2.2 * r, 0.4 * r);
    const double k = std::clamp((std::isnan(hardness) ? 5.0 : hardness) / 100 * 0.85, 0.08, 1.0);
    const double peak = std::clamp((std::isnan(strength) ? 5.0 : strength) / 100, 0.2, 1.0);
    return copyFromSource(image, at, r, offset, {std::max(r * k, 1.0), peak});
}
