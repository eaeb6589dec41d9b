// Blur, noise and detail effects, and the miniature look.
#include "app/editor/effects/EffectRow.h"
#include "app/editor/effects/MiniatureTiltShift.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersMorphology.h"
#include "platform/imaging/FiltersMotionBlur.h"
#include "platform/imaging/FiltersNoise.h"

#include <algorithm>

using namespace imaging;

namespace {

// Multiplies the photo by a random pattern, cropped to the photo's extent so the result keeps the
// photo's size.
Image addNoise(const EffectInput& in) {
    const Image noise = randomGenerator().cropped(in.source.extent());
    return multiplyCompositing(noise, in.source);
}

// Dilate and erode read the photo's edge pixels repeated, so the border
// neither grows a dark rim nor turns transparent.
Image dilate(const EffectInput& in) { return morphologyMaximum(in.source.clampedToExtent(), 3); }
Image erode(const EffectInput& in) { return morphologyMinimum(in.source.clampedToExtent(), 3); }

}  // namespace

// Builds a mask that is black in a band of 0.24 of the height around the middle and ramps to white
// toward the top and bottom; for height 1000 the black band runs from midY − 120 to midY + 120.
Image miniatureTiltShiftMask(const Rect& e) {
    const double midX = e.midX(), midY = e.midY(), h = e.height;
    const Image lower = linearGradient({midX, midY - 0.12 * h}, {midX, e.minY()}, Color::black(), Color::white());
    const Image upper = linearGradient({midX, midY + 0.12 * h}, {midX, e.maxY()}, Color::black(), Color::white());
    // Each ramp is black on the other's side of the band, so their sum is black in the middle and
    // white toward both edges.
    const Image sum = additionCompositing(lower.cropped(e), upper.cropped(e)).cropped(e);
    // Both ramps are opaque: their sum's coverage would reach 2.
    return minimumCompositing(sum, Image::constantColor(Color::white())).cropped(e);
}

// Blurs the whole photo, then through the mask keeps the original in the middle band and the
// blurred copy toward top and bottom, and finishes with a vignette; for 4000×3000 its radius is
// 1.5 · 0.5 · 4000 = 3000.
Image applyMiniatureTiltShift(const Image& image) {
    const Rect e = image.extent();
    // Empty or infinite photos come back unchanged, since there is no finite extent to build the
    // mask or crop to.
    if (image.isEmpty() || e.isInfinite()) return image;
    // Clamping first repeats the edge pixels so the radius-12 blur does not fade to transparent at
    // the borders; the crop restores the photo's size.
    const Image blurred = gaussianBlur(image.clampedToExtent(), 12).cropped(e);
    const Image blend = blendWithMask(blurred, image, miniatureTiltShiftMask(e)).cropped(e);
    // Vignette radius 1.5 in units of half the long side, as the adjustment's vignette.
    return vignette(blend, 1, 1.5 * 0.5 * std::max(e.width, e.height)).cropped(e);
}

// Every row here keeps croppedToSource true, so results of clamped, unbounded inputs such as Blur
// are cut back to the photo by applyEditEffect; "Bokeh Blur" and "Miniature" are aliases for one
// effect.
const std::vector<EffectRow>& blurDetailEffectRows() {
    static const std::vector<EffectRow> rows = {
        {{"Sharpen"}, [](const EffectInput& in) { return sharpenLuminance(in.source, 0.9); }},
        {{"Blur"}, [](const EffectInput& in) { return gaussianBlur(in.source.clampedToExtent(), 3); }},
        {{"Add Noise"}, &addNoise},
        {{"Reduce Noise", "Despeckle"}, [](const EffectInput& in) { return noiseReduction(in.source, 0.04, 0.4); }},
        {{"Soften Skin"}, [](const EffectInput& in) { return gaussianBlur(in.source.clampedToExtent(), 1.8); }},
        {{"Bokeh Blur", "Miniature"}, [](const EffectInput& in) { return applyMiniatureTiltShift(in.source); }},
        {{"Motion Blur"}, [](const EffectInput& in) { return motionBlur(in.source.clampedToExtent(), 12, 0); }},
        {{"Zoom Blur"}, [](const EffectInput& in) { return zoomBlur(in.source, centre(in.source), 12); }},
        {{"Radial Blur"}, [](const EffectInput& in) { return zoomBlur(in.source, centre(in.source), 18); }},
        {{"Dilate"}, &dilate},
        {{"Erode"}, &erode},
    };
    return rows;
}
