/*
 * Paints adjustment masks one dab at a time. Each dab, a white radial gradient, merges into the
 * mask by per-pixel maximum, so a dab never lowers a value. The result is rendered into tiles,
 * re-rendering only the dab's box when earlier tiles match the extent. overlay and hardened turn a
 * mask into pictures.
 */
#include "app/editor/brush/AdjustmentMaskDab.h"

#include "app/editor/selection/SelectionMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace AdjustmentMaskDab {

using namespace imaging;

Image dab(QPointF center, double radius, double hardnessPercent, const Rect& extent) {
    // Hardness 50 gives 0.5, so the full-white core spans 0.275 of the radius; 0 and NaN both give
    // the minimum 0.05.
    const double h = std::isnan(hardnessPercent) ? 0.05 : std::clamp(hardnessPercent / 100.0, 0.05, 1.0);
    const Image g = radialGradient(Point{center.x(), center.y()}, h * radius * 0.55, radius, Color::white(),
                                   Color(1, 1, 1, 0));
    return crop(g, extent);
}

Rect dabBounds(QPointF center, double radius, const Rect& extent) {
    const Rect box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // A dab wholly outside the extent gives an empty box, which painted treats as no change.
    return box.intersected(extent).integral();
}

TiledImage painted(const Image& start, const TiledImage* startTiles, QPointF center, double radius,
                   double hardnessPercent, const Rect& extent) {
    const Image next = crop(maximumCompositing(dab(center, radius, hardnessPercent, extent), start), extent);
    const RenderContext& context = *SelectionMasks::dataContext();
    // Tiles are reused only when given, non-empty and over the same extent; otherwise the whole
    // mask is rendered anew.
    if (startTiles && !startTiles->isEmpty() && startTiles->extent() == extent) {
        const Rect bounds = dabBounds(center, radius, extent);
        if (bounds.isEmpty()) return *startTiles;
        return startTiles->replacingRegion(next, bounds, context);
    }
    return TiledImage::materialize(next, context);
}

Image overlay(const Image& mask) {
    // Red keeps the mask's red and alpha becomes 0.55 × red, so a mask value of 1 shows as red at
    // alpha 0.55.
    return colorMatrix(mask, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.55, 0, 0, 0}, {0, 0, 0, 0});
}

Image hardened(const Image& mask, const Rect& extent) {
    // The colour is doubled and 0.5 subtracted, so 0.25 becomes 0, 0.5 stays 0.5 and 0.75 becomes
    // 1.
    return crop(colorMatrix(mask, {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}, {-0.5, -0.5, -0.5, 0}),
                extent);
}

}  // namespace AdjustmentMaskDab
