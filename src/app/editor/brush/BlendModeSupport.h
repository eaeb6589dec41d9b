#pragma once
// The one vocabulary of blend modes in the editor: paint strokes, image
// layers and text name a mode of PaintBlendMode. Raw values are the case
// names (what image-layer records store); titles are what text records store.

#include "app/core/EnumTable.h"

enum class PaintBlendMode {
    normal, darken, multiply, colorBurn, linearBurn,
    lighten, screen, colorDodge, linearDodge,
    overlay, softLight, hardLight, vividLight, pinLight, hardMix,
    difference, exclusion, xor_, hue, saturation, color, luminosity,
};

template <>
struct EnumTraits<PaintBlendMode> {
    static std::span<const EnumCase<PaintBlendMode>> cases();
    static constexpr bool hasSystemImage = false;
};
