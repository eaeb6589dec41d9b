#pragma once
#include "app/core/EnumTable.h"
#include "platform/imaging/Image.h"

#include <QString>
#include <optional>
#include <stdexcept>

// Enlarges (or fits) an image with the Lanczos scale transform, then restores
// edge crispness with a mild unsharp mask. Builds recipes only; nothing renders here.
class ImageUpscaler {
public:
    // Raw values are also the editor's effect names.
    enum class Preset { twoX, enhance4K, enhance8K };

    static std::optional<double> scaleFactor(Preset preset);
    static std::optional<int> targetLongEdge(Preset preset);

    // Thrown instead of producing a side above the largest the editor keeps
    // (such an image would collapse to one pixel when committed); what() is
    // the status text.
    class TooLarge : public std::runtime_error {
    public:
        TooLarge();
    };
    static constexpr double maxSide = 30000;

    static imaging::Image apply(Preset preset, const imaging::Image& image);
    // Scales so the long edge of the whole-pixel extent equals the target (up or down).
    static imaging::Image upscaleToLongEdge(const imaging::Image& image, int targetLongEdge);
    static imaging::Image upscaleByScale(const imaging::Image& image, double scale);

    // The factor a fit applies, or nothing when the input is left alone
    // (long edge ≤ 1, target ≤ 0, or a factor ≤ 0.01). 1 means sharpen only.
    static std::optional<double> fitScale(double longEdge, int targetLongEdge);
};

template <>
struct EnumTraits<ImageUpscaler::Preset> {
    static std::span<const EnumCase<ImageUpscaler::Preset>> cases();
    static constexpr bool hasSystemImage = false;
};
