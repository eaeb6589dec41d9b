#pragma once
// The quick tones: one-click looks, each a complete adjustment record that
// replaces the editor's adjustments when applied.

#include "app/core/EnumTable.h"
#include "app/editor/adjustments/ColorAdjustments.h"

enum class FilterPreset { original, vivid, mono, fade, cool, warm, drama, film, chrome, noir };

template <>
struct EnumTraits<FilterPreset> {
    static std::span<const EnumCase<FilterPreset>> cases();
    static constexpr bool hasSystemImage = false;
};

namespace FilterPresets {

// The default record with the preset's nine tone values; everything else
// (film look, grain, light overlay, blur, colour panel) is at its default.
ColorAdjustments adjustments(FilterPreset preset);

}  // namespace FilterPresets
