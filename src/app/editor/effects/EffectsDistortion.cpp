// Distortion, geometry and size effects that compute a new image.
#include "app/editor/effects/EffectRow.h"
#include "app/editor/effects/ImageUpscaler.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersDistortion.h"

#include <algorithm>
#include <numbers>

using namespace imaging;

namespace {

// The radii below are fractions of this side; Twirl on a 4000×3000 photo gets 0.45 · 3000 = 1350.
double shortSide(const Image& image) { return std::min(image.extent().width, image.extent().height); }

// Draws a mirrored copy over the original moved along y by 0.15 of the height (150 for height
// 1000); applyEditEffect then crops the union back to the photo.
Image reflection(const EffectInput& in) {
    const double h = in.source.extent().height;
    const Image flipped = in.source.transformed(AffineTransform{1, 0, 0, -1, 0, h});
    const Image raised = in.source.transformed(AffineTransform::translation(0, 0.15 * h));
    return flipped.composited(raised);
}

// The photo keeps its size: the strips it leaves are clear, not cut away.
Image offset(const EffectInput& in) {
    // The clear rectangle makes the result cover the whole original extent, so cropping to the
    // photo leaves empty strips instead of a smaller image; the shift is 40 along x and 30 along
    // y.
    const Image moved = in.source.transformed(AffineTransform::translation(40, 30));
    return moved.composited(Image::constantColor(Color::clear()).cropped(in.source.extent()));
}

// Grows the canvas by 40 on every side with a cream background under the photo; the row keeps this
// extent, so 1000×800 becomes 1080×880.
Image matte(const EffectInput& in) {
    const Rect grown = in.source.extent().insetBy(-40, -40);
    return in.source.composited(Image::constantColor(Color(0.95f, 0.93f, 0.88f)).cropped(grown));
}

}  // namespace

// The three upscale rows keep their larger extent; a TooLarge they throw is caught by
// applyEditEffect, which reports it instead of committing.
const std::vector<EffectRow>& distortionEffectRows() {
    static const std::vector<EffectRow> rows = {
        {{"Twirl"},
         [](const EffectInput& in) {
             // Turns by pi radians within 0.45 of the short side; Wave reuses the twirl with 0.6
             // of the side and angle 0.8.
             return twirlDistortion(in.source, centre(in.source), 0.45 * shortSide(in.source), std::numbers::pi);
         }},
        {{"Wave"},
         [](const EffectInput& in) { return twirlDistortion(in.source, centre(in.source), 0.6 * shortSide(in.source), 0.8); }},
        {{"Tiny Planet"},
         [](const EffectInput& in) {
             return circleSplashDistortion(in.source, centre(in.source), 0.35 * shortSide(in.source));
         }},
        {{"Fisheye"},
         [](const EffectInput& in) { return bumpDistortion(in.source, centre(in.source), 0.55 * shortSide(in.source), 0.65); }},
        {{"Kaleidoscope"}, [](const EffectInput& in) { return kaleidoscope(in.source, 6, centre(in.source)); }},
        {{"Lens Correction", "Lens Profile Correction"},
         [](const EffectInput& in) { return bumpDistortion(in.source, centre(in.source), 0.7 * shortSide(in.source), -0.15); }},
        {{"Reflection"}, &reflection},
        {{"Offset"}, &offset},
        {{"Matte (Background)"}, &matte, false},
        {{"Upscale 2x"},
         [](const EffectInput& in) { return ImageUpscaler::apply(ImageUpscaler::Preset::twoX, in.source); }, false},
        {{"Enhance to 4K"},
         [](const EffectInput& in) { return ImageUpscaler::apply(ImageUpscaler::Preset::enhance4K, in.source); }, false},
        {{"Enhance to 8K"},
         [](const EffectInput& in) { return ImageUpscaler::apply(ImageUpscaler::Preset::enhance8K, in.source); }, false},
    };
    return rows;
}
