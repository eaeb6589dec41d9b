#include "app/editor/brush/HealingBrushManager.h"

#include "app/editor/brush/BrushMasks.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

BrushDabResult HealingBrushManager::clone(const Image& image, QPointF at, double brushRadius, QPointF sampleOffset,
                                          double hardness, double strength) const {
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::isnan(brushRadius) ||
        !std::isfinite(sampleOffset.x()) || !std::isfinite(sampleOffset.y()))
        return {image, Rect::null()};
    const Rect e = image.extent();
    const double r = std::max(brushRadius, 3.0);
    const Rect dst = BrushMasks::dabSquare(at, r);
    const Rect srcSquare = BrushMasks::dabSquare(at + sampleOffset, r);
    // Only the source's part inside the image is copied, and the mask is cut
    // to where that part lands: beyond it the photo stays as it is rather
    // than fading toward the transparency outside the image.
    const Image copy = image.cropped(srcSquare.intersected(e))
                           .transformed(AffineTransform::translation(dst.x - srcSquare.x, dst.y - srcSquare.y));
    const Rect covered = copy.extent().intersected(dst).intersected(e);
    if (covered.isEmpty()) return {image, Rect::null()};
    const double k = std::clamp((std::isnan(hardness) ? 5.0 : hardness) / 100, 0.05, 1.0);
    const double peak = std::clamp((std::isnan(strength) ? 5.0 : strength) / 100, 0.05, 1.0);
    const Image mask = BrushMasks::roundMask(at, std::max(r * k, 1.0), r, peak, covered);
    return {BrushMasks::maskedBlend(copy.cropped(e), image, mask), covered};
}
