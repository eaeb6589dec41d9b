/*
 * Builds upscale recipes for three presets: a fixed 2× factor, or fitting the long edge to 3840 or
 * 7680 pixels. Both routes end in resample. resample checks the whole-pixel result against maxSide
 * and throws TooLarge before any filter is built. It then applies the Lanczos scale, crops to
 * whole pixels and sharpens. A fit that lands within 0.1 % of the current size only sharpens, and
 * inputs that cannot be fitted come back unchanged.
 */
#include "app/editor/effects/ImageUpscaler.h"

#include "platform/imaging/Filters.h"

#include <cmath>

using namespace imaging;
using Preset = ImageUpscaler::Preset;

namespace {

// The preset table in enum order. The static_assert below runs enumTableInOrder on it and requires
// exactly three rows, so a new case without a matching row fails to compile.
constexpr EnumCase<Preset> kPresets[] = {
    {Preset::twoX, "Upscale 2x", "Upscale 2x", nullptr},
    {Preset::enhance4K, "Enhance to 4K", "Enhance to 4K", nullptr},
    {Preset::enhance8K, "Enhance to 8K", "Enhance to 8K", nullptr},
};
static_assert(enumTableInOrder(kPresets) && std::size(kPresets) == 3);

// Restores edge crispness after resampling; kept to the image's extent.
Image sharpenMild(const Image& image) {
    const Image out = unsharpMask(image, 1.6, 0.45);
    // When the unsharp mask yields no node, the input is used instead, so the result is still
    // cropped to the original extent.
    return (out.node() ? out : image).cropped(image.extent());
}

// The whole-pixel rectangle of a resampled extent. Edges within a rounding
// error of a whole number snap to it, so 5000 × 0.768 gives 3840 pixels, not 3841.
Rect wholePixels(const Rect& r) {
    // Example: a scaled maxX of 3840.0000001 gives ceil(3840.0000001 − 1e-6) = 3840. Each side is
    // at least one pixel.
    constexpr double eps = 1e-6;
    const double x0 = std::floor(r.minX() + eps), y0 = std::floor(r.minY() + eps);
    const double x1 = std::ceil(r.maxX() - eps), y1 = std::ceil(r.maxY() - eps);
    return Rect(x0, y0, std::max(x1 - x0, 1.0), std::max(y1 - y0, 1.0));
}

// Lanczos resampling to `scale`, cropped to whole pixels and sharpened; the
// input itself when the filter yields nothing.
Image resample(const Image& image, double scale) {
    // The size check runs on the transformed extent before any filter is built, so an oversized
    // request throws at no cost. For example, a 16000-pixel side at 2× gives 32000 > 30000. An
    // infinite extent skips the check.
    const Rect after = wholePixels(AffineTransform::scale(scale, scale).apply(image.extent()));
    if (after.isFinite() && (after.width > ImageUpscaler::maxSide || after.height > ImageUpscaler::maxSide))
        throw ImageUpscaler::TooLarge();
    const Image scaled = lanczosScaleTransform(image, scale, 1.0);
    if (!scaled.node())
        return image;
    // The scaled extent is snapped to whole pixels again, so the sharpened result covers whole
    // pixels only.
    return sharpenMild(scaled.cropped(wholePixels(scaled.extent())));
}

}  // namespace

std::span<const EnumCase<Preset>> EnumTraits<Preset>::cases() { return kPresets; }

ImageUpscaler::TooLarge::TooLarge()
    : std::runtime_error("Image too large to upscale: the result would exceed 30000 pixels per side") {}

// Only twoX has a fixed factor; the fit presets answer nothing here and are routed through
// targetLongEdge.
std::optional<double> ImageUpscaler::scaleFactor(Preset preset) {
    if (preset == Preset::twoX)
        return 2.0;
    return std::nullopt;
}

std::optional<int> ImageUpscaler::targetLongEdge(Preset preset) {
    switch (preset) {
    case Preset::enhance4K: return 3840;
    case Preset::enhance8K: return 7680;
    default: return std::nullopt;
    }
}

// Example: a long edge of 5000 with target 3840 gives 0.768. A long edge of 3842 gives about
// 0.99948, which is within 0.001 of 1, so the result is exactly 1.0. The negated test also rejects
// a NaN long edge.
std::optional<double> ImageUpscaler::fitScale(double longEdge, int target) {
    if (!(longEdge > 1) || target <= 0)
        return std::nullopt;
    const double s = double(target) / longEdge;
    if (std::fabs(s - 1) <= 0.001)
        return 1.0;
    if (s > 0.01)
        return s;
    return std::nullopt;
}

// Fit presets go through targetLongEdge. Any other preset must have a scaleFactor, and twoX, the
// only one left, does.
Image ImageUpscaler::apply(Preset preset, const Image& image) {
    if (const auto target = targetLongEdge(preset))
        return upscaleToLongEdge(image, *target);
    return resample(image, *scaleFactor(preset));
}

Image ImageUpscaler::upscaleToLongEdge(const Image& image, int target) {
    // The long edge is measured on the integral extent; an infinite extent is returned untouched.
    const Rect r = image.extent().integral();
    if (!r.isFinite())
        return image;
    const auto s = fitScale(std::max(r.width, r.height), target);
    if (!s)
        return image;
    // fitScale returns the literal 1.0 for near-equal sizes, so exact equality catches that case
    // and only sharpens.
    if (*s == 1.0)
        return sharpenMild(image);
    return resample(image, *s);
}

Image ImageUpscaler::upscaleByScale(const Image& image, double scale) {
    // Rejects NaN and factors at or below 0.01, returning the input.
    if (!(scale > 0.01))
        return image;
    return resample(image, scale);
}
