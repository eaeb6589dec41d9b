#include "app/editor/brush/HealingBrushManager.h"

#include "app/editor/brush/BrushMasks.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

BrushDabResult HealingBrushManager::redEye(const Image& image, QPointF at, double brushRadius) const {
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::isnan(brushRadius)) return {image, Rect::null()};
    const Rect e = image.extent();
    // Red pulled down and spread a little into green and blue, then the
    // colour drained and darkened: a dark, nearly neutral pupil.
    const Image drained = colorMatrix(image, {1, 0, 0, 0}, {0.15, 0.15, 0, 0}, {0.15, 0, 0.15, 0}, {0, 0, 0, 1},
                                      {-0.15, -0.05, -0.05, 0});
    const Image pupil = colorControls(drained, 0.05, -0.35, 1.1).cropped(e);
    const double r = std::max(brushRadius, 6.0);
    const Rect square = BrushMasks::dabSquare(at, r).intersected(e);
    if (square.isEmpty()) return {image, Rect::null()};
    const Image mask = BrushMasks::roundMask(at, std::max(0.55 * r, 1.0), r, 0.95, square);
    return {BrushMasks::maskedBlend(pupil, image, mask), square};
}
