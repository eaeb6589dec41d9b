#include "app/editor/brush/BrushDabKernels.h"

#include "app/editor/brush/BrushMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersStylize.h"

#include <algorithm>
#include <cmath>

// The dabs that filter the photo under a round mask: white, exposure,
// sharpening, saturation, glow, smudge and the history brushes. Each filter
// is a lazy recipe over the whole image; the mask limits what is evaluated
// to the dab's square and the filter's reach.

using namespace imaging;

namespace {

// `effect` (cut to the image) through the radial dab mask of the given opacity.
BrushDabResult underDab(const BrushDabInput& d, const Image& effect, double opacity) {
    const Image mask = BrushMasks::radialDab(d.at, d.r, d.h, opacity);
    const Image filtered = effect.isEmpty() ? d.image : effect.cropped(d.extent);
    return {BrushMasks::maskedBlend(filtered, d.image, mask), mask.extent().intersected(d.extent)};
}

double strokeOpacity(double s) { return std::min(0.65 * s + 0.35, 1.0); }

}  // namespace

BrushDabResult BrushDabKernels::eraser(const BrushDabInput& d) {
    // On an opaque photo the eraser paints white; where the picture has
    // transparency it clears, so no white shows over what was see-through.
    const Color to = d.settings.eraseToTransparent ? Color::clear() : Color::white();
    return underDab(d, Image::constantColor(to).cropped(d.extent), d.s);
}

BrushDabResult BrushDabKernels::dodge(const BrushDabInput& d) { return underDab(d, exposureAdjust(d.image, 0.8 * d.s), d.s); }

BrushDabResult BrushDabKernels::burn(const BrushDabInput& d) { return underDab(d, exposureAdjust(d.image, -0.8 * d.s), d.s); }

BrushDabResult BrushDabKernels::sharpen(const BrushDabInput& d) {
    return underDab(d, sharpenLuminance(d.image, float(1.2 * d.s)), d.s);
}

BrushDabResult BrushDabKernels::sponge(const BrushDabInput& d) {
    const double saturation = d.settings.spongeSaturate ? 1 + 0.9 * d.s : std::max(1 - d.s, 0.0);
    return underDab(d, colorControls(d.image, float(saturation)), std::min(0.6 * d.s + 0.4, 1.0));
}

BrushDabResult BrushDabKernels::bloom(const BrushDabInput& d) {
    const double blur = d.settings.bloomBlur / 100, contrast = d.settings.bloomContrast / 100;
    const Image glow = imaging::bloom(d.image, float(36 * blur + 4), float(0.85 * d.s + 0.25)).cropped(d.extent);
    const Image toned = colorControls(glow, 1, float(0.02 * d.s), float(0.6 * contrast + 0.85)).cropped(d.extent);
    return underDab(d, toned, d.s);
}

BrushDabResult BrushDabKernels::smudge(const BrushDabInput& d) {
    const QPointF delta = d.settings.strokeDelta;
    const double len = std::hypot(delta.x(), delta.y());
    const bool moving = len > 0.5;
    // At a stroke's start the smudge pushes 0.35 r to the right.
    const double distance = std::max(std::min(moving ? len : 0.35 * d.r, 0.85 * d.r), 2.0);
    const QPointF u = moving ? delta / len : QPointF(1, 0);
    const Image pushed =
        d.image.transformed(AffineTransform::translation(distance * u.x(), distance * u.y())).clampedToExtent();
    const Image blurred = gaussianBlur(pushed, float((1 - d.h) * 6 + 1.5));
    const Image smeared = (blurred.isEmpty() ? pushed : blurred).cropped(d.extent);
    const Image mask = BrushMasks::roundMask(d.at, std::max(d.r * std::max(0.7 * d.h, 0.15), 1.0), d.r,
                                             strokeOpacity(d.s), BrushMasks::dabSquare(d.at, d.r));
    return {BrushMasks::maskedBlend(smeared, d.image, mask), mask.extent().intersected(d.extent)};
}

BrushDabResult BrushDabKernels::history(const BrushDabInput& d) {
    if (!d.settings.historySource) return {d.image, Rect::null()};
    const Image& source = *d.settings.historySource;
    const Rect from = source.extent();
    if (from.isEmpty()) return {d.image, Rect::null()};
    // The two extents' origins made to coincide (an unbounded source has none to move).
    const Image placed = from.isInfinite() ? source
                                           : source.transformed(AffineTransform::translation(
                                                 d.extent.minX() - from.minX(), d.extent.minY() - from.minY()));
    return underDab(d, placed.cropped(d.extent), strokeOpacity(d.s));
}
