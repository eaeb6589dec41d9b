#pragma once
// The modes the retouch brushes' option panels choose and the engine hands
// on to its kernels. Raw values are the case names.

#include "app/core/EnumTable.h"

// The colour operation of the adjust-colour brush (dodge and burn use it too).
enum class AdjustColorBrushMode {
    brighten, darken, deepen, vibrance, saturation, dodge, burn, vivid, grayscale, sepia, bandicoot, blackWhite,
};

// The blur of the local blur brush.
enum class BlurBrushMode { blur, lensBlur, median, bilateral };

// The warp of the liquify brush.
enum class LiquifyBrushMode { forwardWarp, reconstruct, bloat, pucker, twirlCW, twirlCCW };

template <>
struct EnumTraits<AdjustColorBrushMode> {
    static std::span<const EnumCase<AdjustColorBrushMode>> cases();
    static constexpr bool hasSystemImage = false;
};
template <>
struct EnumTraits<BlurBrushMode> {
    static std::span<const EnumCase<BlurBrushMode>> cases();
    static constexpr bool hasSystemImage = false;
};
template <>
struct EnumTraits<LiquifyBrushMode> {
    static std::span<const EnumCase<LiquifyBrushMode>> cases();
    static constexpr bool hasSystemImage = false;
};
