/*
 * Hides a round spot under blocks: the whole image is pixellated around the point and cut to its
 * extent, then blended back through a round mask limited to the brush square inside the image.
 */
#include "app/editor/brush/HealingBrushManager.h"

#include "app/editor/brush/BrushMasks.h"
#include "platform/imaging/FiltersStylize.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

BrushDabResult HealingBrushManager::mosaic(const Image& image, QPointF at, double brushRadius, float blockSize) const {
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::isnan(brushRadius)) return {image, Rect::null()};
    const Rect e = image.extent();
    // A block size that is not a number falls back to 2, and anything smaller is raised to 2.
    const double block = std::isnan(blockSize) ? 2.0 : std::max(double(blockSize), 2.0);
    const Image blocks = pixellate(image, {at.x(), at.y()}, block).cropped(e);
    if (blocks.isEmpty()) return {image, Rect::null()};
    const double r = std::max(brushRadius, 4.0);
    const Rect square = BrushMasks::dabSquare(at, r).intersected(e);
    if (square.isEmpty()) return {image, Rect::null()};
    // Inner radius 0.7r with a peak of 1.
    const Image mask = BrushMasks::roundMask(at, std::max(0.7 * r, 1.0), r, 1, square);
    return {BrushMasks::maskedBlend(blocks, image, mask), square};
}
