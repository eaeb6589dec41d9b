/*
 * Builds the kernels that lay colour: draw, paint, paint bucket, mixer and gradient. Each reads
 * the normalised BrushDabInput and returns the new image with the area it changed. Draw delegates
 * to paintDrawTip. Paint and the bucket take their fill from PaintSwatchFactory, run it through
 * the blend mode, then mask it by the tip or by the flood. The mixer and the gradient build their
 * own colour.
 */
#include "app/editor/brush/BrushDabKernels.h"

#include "app/editor/brush/BrushMasks.h"
#include "app/editor/brush/FloodRaster.h"
#include "app/editor/brush/PaintSwatchFactory.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>

// The dabs that lay colour: draw, paint, the bucket, the mixer and the
// gradient.

using namespace imaging;

namespace {

// The colour's red, green and blue with `alpha` replacing its own alpha.
Color colorOf(const RGBAColor& c, double alpha) {
    return Color(float(c.red), float(c.green), float(c.blue), float(alpha));
}

}  // namespace

BrushDabResult BrushDabKernels::draw(const BrushDabInput& d) {
    const BrushDabSettings& o = d.settings;
    const Image out = StudioBrushEngine::paintDrawTip(d.image, d.at, d.r, d.h, o.paintColor, d.s, o.drawTexture,
                                                      o.drawAspect, o.tipRotate);
    // The widest texture, the diagonal ellipse, reaches 1.6 r; a pixel more
    // for its resampling.
    return {out, BrushMasks::dabSquare(d.at, 1.6 * d.r + 2).intersected(d.extent)};
}

BrushDabResult BrushDabKernels::paint(const BrushDabInput& d) {
    const BrushDabSettings& o = d.settings;
    const Image fill =
        PaintSwatchFactory::fillCIImage(o.fillKind, o.paintColor, o.pattern, o.multicolor, o.gradient, d.extent);
    const Image tip = StudioBrushEngine::tipMask(d.at, d.r, d.h, o.tipShape, o.tipRotate, d.extent);
    // The colour's alpha acts twice for a solid fill: in the fill and here.
    const Image mask = BrushMasks::scaledCoverage(tip, BrushMasks::raisedOpacity(o.paintColor.alpha * d.s, 0.02));
    const Image blended = StudioBrushEngine::applyBlend(fill, d.image, o.blendMode);
    // The changed area is the tip mask's extent.
    return {BrushMasks::maskedBlend(blended, d.image, mask), tip.extent()};
}

BrushDabResult BrushDabKernels::paintBucket(const BrushDabInput& d) {
    const BrushDabSettings& o = d.settings;
    const auto flood =
        d.engine.buildFloodMask(d.image, d.at, o.bucketTolerance, o.bucketContiguous, o.bucketAntiAlias);
    // A failed flood, such as a point off the image, leaves the image unchanged with a null
    // changed area.
    if (!flood) return {d.image, Rect::null()};
    const Rect whole = d.extent.integral();
    // The fill spans the whole image in whole pixels, because the flood region may reach anywhere
    // in it.
    const Image fill =
        PaintSwatchFactory::fillCIImage(o.fillKind, o.paintColor, o.pattern, o.multicolor, o.gradient, whole);
    const Image blended = StudioBrushEngine::applyBlend(fill, d.image, o.blendMode);
    const Image mask = BrushMasks::scaledCoverage(flood->mask, BrushMasks::raisedOpacity(o.paintColor.alpha * d.s, 0.05));
    const Image filled = blendWithMask(blended, d.image, mask);
    const Rect changed = FloodRaster::changedArea(*flood, d.extent, o.bucketAntiAlias);
    // The result is cropped to the whole-pixel extent, falling back to the photo when the masked
    // blend is empty.
    return {(filled.isEmpty() ? d.image : filled).cropped(whole), changed};
}

BrushDabResult BrushDabKernels::mixerBrush(const BrushDabInput& d) {
    const BrushDabSettings& o = d.settings;
    // Percentages become fractions. At wet, mix and load of 50, alpha is max(0.5 × 0.825, 0.15) =
    // 0.4125, cover is max(0.5 × 0.775, 0.12) = 0.3875, and the hardness becomes 0.75 of the
    // user's.
    const double wet = o.mixerWet / 100, mix = o.mixerMix / 100, load = o.mixerLoad / 100;
    // The picked colour is averaged over 0.4 r, but never less than 2.
    const RGBAColor picked = d.engine.sampleAverageRGBA(d.image, d.at, std::max(0.4 * d.r, 2.0));
    const RGBAColor mixed{o.paintColor.red * (1 - mix) + picked.red * mix,
                          o.paintColor.green * (1 - mix) + picked.green * mix,
                          o.paintColor.blue * (1 - mix) + picked.blue * mix, 1};
    const double alpha = std::max(load * (1 - 0.35 * wet), 0.15);
    const double cover = std::max(load * (0.45 * wet + 0.55), 0.12);
    const double hardness = std::max(d.h * (1 - 0.5 * wet), 0.08);
    const Image fill = Image::constantColor(colorOf(mixed, alpha)).cropped(d.extent);
    const Image tip = StudioBrushEngine::tipMask(d.at, d.r, hardness, o.tipShape, o.tipRotate, d.extent);
    const Image mask = BrushMasks::scaledCoverage(tip, BrushMasks::raisedOpacity(cover * alpha, 0.02));
    return {BrushMasks::maskedBlend(fill, d.image, mask), tip.extent()};
}

BrushDabResult BrushDabKernels::gradientFill(const BrushDabInput& d) {
    const RGBAColor& c = d.settings.paintColor;
    const QPointF delta = d.settings.strokeDelta;
    // From where the brush was at the previous dab; at a stroke's start, from r to the left.
    const QPointF start = std::hypot(delta.x(), delta.y()) > 0.5 ? d.at - delta : QPointF(d.at.x() - d.r, d.at.y());
    // The ramp runs from the paint colour to a tint of it: red 1 − 0.35 × red, green 1 − 0.2 ×
    // green, the same blue, and 0.85 of the alpha. A red of 1 thus ends at 0.65.
    const Image ramp = linearGradient({start.x(), start.y()}, {d.at.x(), d.at.y()}, colorOf(c, c.alpha),
                                      Color(float(1 - 0.35 * c.red), float(1 - 0.2 * c.green), float(c.blue),
                                            float(0.85 * c.alpha)))
                           .cropped(d.extent);
    const Image mask = BrushMasks::radialDab(d.at, d.r, d.h, d.s);
    // The changed area is the radial mask's extent, clipped to the image.
    return {BrushMasks::maskedBlend(ramp, d.image, mask), mask.extent().intersected(d.extent)};
}
