/*
 * Keeps one row per quick-tone preset, pairing its enum case (raw value and title) with nine tone
 * values, and answers both the enum's case list and each preset's adjustment record from that one
 * table. kCases is copied out of the table at compile time. The static_assert holds each row at
 * the index of its enum value, so adjustments() can index kRows with a preset's integer directly.
 */
#include "app/editor/looks/FilterPreset.h"

#include <array>
#include <iterator>

namespace {

using F = FilterPreset;

// The nine values a preset sets, in the order the table rows list them: exposure, contrast,
// saturation, temperature, tint, highlights, shadows, sharpness, vignette.
struct Tones {
    double exposure, contrast, saturation, temperature, tint, highlights, shadows, sharpness, vignette;
};

struct Row {
    EnumCase<FilterPreset> c;
    Tones tones;
};

constexpr Row kRows[] = {
    {{F::original, "original", "Original", nullptr}, {0, 1.0, 1.0, 6500, 0, 0, 0, 0, 0}},
    {{F::vivid, "vivid", "Vivid", nullptr}, {0, 1.12, 1.45, 6500, 0, 0, 0, 0.35, 0}},
    {{F::mono, "mono", "Mono", nullptr}, {0, 1.1, 0.0, 6500, 0, 0, 0, 0, 0}},
    {{F::fade, "fade", "Fade", nullptr}, {0.15, 0.85, 0.85, 6500, 0, 0, 0, 0, 0}},
    {{F::cool, "cool", "Cool", nullptr}, {0, 1.0, 1.1, 5200, 10, 0, 0, 0, 0}},
    {{F::warm, "warm", "Warm", nullptr}, {0.05, 1.0, 1.15, 7800, 0, 0, 0, 0, 0}},
    {{F::drama, "drama", "Drama", nullptr}, {0, 1.35, 1.0, 6500, 0, 0.35, -0.2, 0, 0.8}},
    {{F::film, "film", "Film", nullptr}, {0, 1.15, 0.9, 6200, 0, 0, 0, 0, 0.45}},
    {{F::chrome, "chrome", "Chrome", nullptr}, {0, 1.25, 1.2, 6500, 0, 0, 0, 0.6, 0}},
    {{F::noir, "noir", "Noir", nullptr}, {0, 1.4, 0.0, 6500, 0, 0.2, 0, 0, 1.2}},
};

constexpr auto kCases = [] {
    std::array<EnumCase<FilterPreset>, std::size(kRows)> cases{};
    for (std::size_t i = 0; i < std::size(kRows); ++i) cases[i] = kRows[i].c;
    return cases;
}();

// Checked at compile time: a row inserted or moved out of step with the enum declaration fails the
// build instead of making adjustments() read another preset's tones.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].c.value) != i) return false;
    return true;
}
static_assert(rowsInOrder());

}  // namespace

std::span<const EnumCase<FilterPreset>> EnumTraits<FilterPreset>::cases() { return kCases; }

namespace FilterPresets {

ColorAdjustments adjustments(FilterPreset preset) {
    // Indexing by the enum's integer rests on rowsInOrder; e.g. FilterPreset::fade is 3, the row
    // with exposure 0.15 and contrast 0.85.
    const Tones& t = kRows[static_cast<std::size_t>(preset)].tones;
    ColorAdjustments a = ColorAdjustments::defaultValue();
    a.exposure = t.exposure;
    a.contrast = t.contrast;
    a.saturation = t.saturation;
    a.temperature = t.temperature;
    a.tint = t.tint;
    a.highlights = t.highlights;
    a.shadows = t.shadows;
    a.sharpness = t.sharpness;
    a.vignette = t.vignette;
    return a;
}

}  // namespace FilterPresets
