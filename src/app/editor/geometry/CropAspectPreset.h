#pragma once
#include "app/core/EnumTable.h"

#include <optional>

// The aspect ratios offered for the interactive crop. Raw values are the
// case names; titles are what the chips and status texts show.
enum class CropAspectPreset { free, square, fourThree, sixteenNine, threeTwo };

template <>
struct EnumTraits<CropAspectPreset> {
    static std::span<const EnumCase<CropAspectPreset>> cases();
    static constexpr bool hasSystemImage = false;
};

// A width-to-height ratio, landscape (width first).
struct CropAspectRatio {
    double width = 1;
    double height = 1;
    friend bool operator==(const CropAspectRatio&, const CropAspectRatio&) = default;
};

// The preset's ratio; none for `free`, which leaves the rectangle unconstrained.
std::optional<CropAspectRatio> ratio(CropAspectPreset preset);
