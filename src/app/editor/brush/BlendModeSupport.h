#pragma once
// The one vocabulary of blend modes in the editor: paint strokes, image
// layers and text name a mode of PaintBlendMode. Raw values are the case
// names (what image-layer records store); titles are what text records store.

#include "app/core/EnumTable.h"

#include <vector>

namespace imaging {
class Image;
}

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

namespace PaintBlendModes {

// The mode whose title equals `name` ignoring case (whole strings, no
// trimming); normal when none does. Text records store modes this way.
PaintBlendMode fromDisplayName(const QString& name);

// The picker's five groups; read in order they give every mode once, in
// declaration order.
const std::vector<std::vector<PaintBlendMode>>& menuGroups();

// `top` composited onto `background` with the mode's compositing, cropped to
// the background's extent. Five modes share a neighbour's compositing:
// linearBurn multiplies, vividLight and hardMix apply hard light, pinLight
// lightens, xor applies exclusion.
imaging::Image blend(PaintBlendMode mode, const imaging::Image& top, const imaging::Image& background);

// The compositing itself, uncropped: source-over for normal, addition for
// linearDodge, otherwise the engine's blend of the mode (with the
// substitutions above). The brush engine's blending shares it.
imaging::Image composite(PaintBlendMode mode, const imaging::Image& top, const imaging::Image& background);

}  // namespace PaintBlendModes
