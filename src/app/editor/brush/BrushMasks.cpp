/*
 * Builds the round coverage masks that the dabs share, and lays an effect over the input through
 * one of them. radialDab pairs dabSquare's crop with roundMask. maskedBlend returns the input, cut
 * to its extent, when the engine's blend comes back empty.
 */
#include "app/editor/brush/BrushMasks.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RoundCoverageMask.h"

#include <algorithm>

using namespace imaging;

namespace BrushMasks {

Rect dabSquare(QPointF at, double radius) {
    return Rect(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius).integral();
}

Image roundMask(QPointF at, double inner, double outer, double peak, const Rect& crop) {
    return roundCoverageMask({at.x(), at.y()}, float(inner), float(outer), float(peak)).cropped(crop);
}

Image radialDab(QPointF at, double radius, double hardness, double opacity) {
    // The inner radius is never under one pixel: radius 10 at hardness 0.05 gives 0.5, which is
    // raised to 1.
    return roundMask(at, std::max(radius * hardness, 1.0), radius, opacity, dabSquare(at, radius));
}

Image scaledCoverage(const Image& mask, double opacity) {
    return colorMatrix(mask, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, float(opacity)});
}

Image maskedBlend(const Image& effect, const Image& input, const Image& mask) {
    const Image out = blendWithMask(effect, input, mask);
    return (out.isEmpty() ? input : out).cropped(input.extent());
}

float raisedOpacity(double opacity, double floor) {
    return opacity < 1 ? float(std::max(opacity, floor)) : 1.0f;
}

}  // namespace BrushMasks
