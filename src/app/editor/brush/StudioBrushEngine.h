#pragma once
// The per-dab brush engine and the modes its option panels choose.

#include "app/core/EnumTable.h"

// The colour operation of the adjust-colour brush (dodge and burn use it too).
enum class AdjustColorBrushMode {
    brighten, darken, deepen, vibrance, saturation, dodge, burn, vivid, grayscale, sepia, bandicoot, blackWhite,
};

template <>
struct EnumTraits<AdjustColorBrushMode> {
    static std::span<const EnumCase<AdjustColorBrushMode>> cases();
    static constexpr bool hasSystemImage = false;
};
