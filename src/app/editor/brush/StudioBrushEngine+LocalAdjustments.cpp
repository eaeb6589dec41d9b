/*
 * Builds the retouch dabs. Each brush makes a filtered recipe of the whole image and hands it to
 * throughRoundMask, which blends it over the photo through BrushMasks::radialDab and reports the
 * mask's extent cut to the image as the changed area. Liquify instead returns the warped image
 * itself with a square of the warp's reach. Its reconstruct mode is handed to the healer. Strength
 * s scales each filter's amount and is also the mask's coverage.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include "app/editor/brush/BrushMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersDistortion.h"
#include "platform/imaging/FiltersNoise.h"
#include "platform/imaging/FiltersStylize.h"

#include <cmath>
#include <numbers>

// The retouch brushes that change the photo under one dab: colour, skin,
// blur and liquify. The filters are recipes over the whole image; the round
// mask (or the warp's own radius) keeps what is evaluated to the dab.

using namespace imaging;

namespace {

// `filtered` through the round mask of these brushes: coverage s inside
// r × h, none beyond r.
BrushDabResult throughRoundMask(const Image& image, const Image& filtered, QPointF at, double r, double h, double s) {
    // The changed area is the mask's extent, clipped to the image.
    const Rect e = image.extent();
    const Image mask = BrushMasks::radialDab(at, r, h, s);
    // An empty filter result falls back to the photo itself, so the blend leaves the pixels as
    // they were.
    const Image effect = filtered.isEmpty() ? image : filtered.cropped(e);
    return {BrushMasks::maskedBlend(effect, image, mask), mask.extent().intersected(e)};
}

// A Gaussian blur that repeats the image's border instead of fading it.
Image edgeExtendedBlur(const Image& image, double radius) {
    // Clamping to the extent repeats the edge pixels outward, so the blur draws no transparency in
    // at the borders; the crop then restores the original extent.
    return gaussianBlur(image.clampedToExtent(), float(radius)).cropped(image.extent());
}

// Each mode's amount grows with s; for example, brighten at s 0.5 passes 0.175 to colorControls.
// Vibrance and saturation share one filter, as do grayscale and blackWhite. Bandicoot's settings
// are fixed, so there s only acts through the mask.
Image colorFilter(const Image& image, double s, AdjustColorBrushMode mode) {
    using M = AdjustColorBrushMode;
    const float fs = float(s);
    switch (mode) {
    case M::brighten: return colorControls(image, 1, 0.35f * fs, 1);
    case M::darken: return colorControls(image, 1, -0.35f * fs, 1);
    case M::deepen: return colorControls(image, 1 + 0.2f * fs, 0, 1 + 0.45f * fs);
    case M::vibrance:
    case M::saturation: return vibrance(image, 0.9f * fs);
    case M::dodge: return exposureAdjust(image, 0.8f * fs);
    case M::burn: return exposureAdjust(image, -0.8f * fs);
    case M::vivid: return colorControls(image, 1 + 0.7f * fs, 0, 1 + 0.2f * fs);
    case M::grayscale:
    case M::blackWhite: return photoEffectMono(image);
    case M::sepia: return sepiaTone(image, fs);
    case M::bandicoot:
        return temperatureAndTint(colorControls(image, 0.6f, 0.05f, 1.25f), {6500, 0}, {4800, 20});
    }
    // Reached only by a mode outside the enumeration, which leaves the image as it is.
    return image;
}

}  // namespace

BrushDabResult StudioBrushEngine::adjustColor(const Image& image, QPointF at, double radius, double hardness,
                                              double strength, AdjustColorBrushMode mode) const {
    return throughRoundMask(image, colorFilter(image, strength, mode), at, radius, hardness, strength);
}

BrushDabResult StudioBrushEngine::localSoften(const Image& image, QPointF at, double radius, double hardness,
                                              double strength) const {
    const float s = float(strength);
    // At s 1 the noise level is 0.12 and the following blur radius is 6.5.
    const Image quiet = noiseReduction(image, s * 0.1f + 0.02f, 0.55f);
    const Image smooth = edgeExtendedBlur(quiet, s * 5 + 1.5);
    // A quarter of the original texture comes back, so skin never looks plastic.
    const Image mixed = dissolveTransition(smooth, image, 0.25).cropped(image.extent());
    return throughRoundMask(image, mixed, at, radius, hardness, strength);
}

BrushDabResult StudioBrushEngine::localBlur(const Image& image, QPointF at, double radius, double hardness,
                                            double strength, BlurBrushMode mode) const {
    const float s = float(strength);
    Image blurred;
    switch (mode) {
    // The blur radius runs from 2 plus 14 s, so 16 at full strength; the lens blur's disc gets 3
    // plus 12 s on the same edge-clamped image.
    case BlurBrushMode::blur: blurred = edgeExtendedBlur(image, 14 * s + 2); break;
    case BlurBrushMode::lensBlur:
        blurred = discBlur(image.clampedToExtent(), 12 * s + 3).cropped(image.extent());
        break;
    // The median filter takes no strength; s acts only through the mask.
    case BlurBrushMode::median: blurred = medianFilter(image); break;
    case BlurBrushMode::bilateral:
        blurred = edgeExtendedBlur(noiseReduction(image, 0.08f * s + 0.02f, 0.4f), 4 * s + 1);
        break;
    }
    return throughRoundMask(image, blurred, at, radius, hardness, strength);
}

BrushDabResult StudioBrushEngine::liquify(const Image& image, QPointF at, double radius, double strength,
                                          LiquifyBrushMode mode, QPointF strokeDelta) const {
    const Rect e = image.extent();
    // Strength is rounded through float, matching the other brushes.
    const double r = radius, s = float(strength);
    const Point c{at.x(), at.y()};
    // An empty warp falls back to the photo. The changed area is the square of the given reach
    // around the warp's own centre, clipped to the image.
    auto warped = [&](const Image& out, Point center, double reach) {
        const Rect square = BrushMasks::dabSquare({center.x, center.y}, reach).intersected(e);
        return BrushDabResult{out.isEmpty() ? image : out.cropped(e), square};
    };
    using M = LiquifyBrushMode;
    switch (mode) {
    case M::forwardWarp: {
        const double dx = strokeDelta.x(), dy = strokeDelta.y();
        // A move under half a pixel, or a non-finite one, fails the negated test and bulges in
        // place instead of pushing.
        if (!(std::hypot(dx, dy) >= 0.5)) return warped(bumpDistortion(image, c, 1.6 * r, 0.25 * s), c, 1.6 * r);
        // Centred a little behind the brush, the push carries the picture along the stroke.
        const Point behind{at.x() - 0.35 * s * dx, at.y() - 0.35 * s * dy};
        const double reach = r * (0.8 * s + 0.9);
        const Image pushed = holeDistortion(image, behind, reach);
        // When the hole distortion comes back as the same recipe, nothing would move, so a
        // stronger bump is used instead.
        if (pushed.isSameRecipe(image)) return warped(bumpDistortion(image, c, 1.8 * r, 0.4 * s), c, 1.8 * r);
        return warped(pushed, behind, reach);
    }
    // Reconstruct hands the dab to the healer, which supplies its own result and changed area.
    case M::reconstruct: return healer_.heal(image, at, r, std::nullopt);
    case M::bloat: return warped(bumpDistortion(image, c, 1.8 * r, 0.75 * s), c, 1.8 * r);
    case M::pucker: return warped(bumpDistortion(image, c, 1.8 * r, -0.65 * s), c, 1.8 * r);
    case M::twirlCW: return warped(twirlDistortion(image, c, 1.6 * r, std::numbers::pi * s), c, 1.6 * r);
    case M::twirlCCW: return warped(twirlDistortion(image, c, 1.6 * r, -std::numbers::pi * s), c, 1.6 * r);
    }
    // Reached only by a mode outside the enumeration: the image unchanged and a null changed area.
    return {image, Rect::null()};
}
