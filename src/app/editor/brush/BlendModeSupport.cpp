#include "app/editor/brush/BlendModeSupport.h"

#include <iterator>

namespace {

constexpr EnumCase<PaintBlendMode> kPaintBlendMode[] = {
    {PaintBlendMode::normal, "normal", "Normal", nullptr},
    {PaintBlendMode::darken, "darken", "Darken", nullptr},
    {PaintBlendMode::multiply, "multiply", "Multiply", nullptr},
    {PaintBlendMode::colorBurn, "colorBurn", "Color Burn", nullptr},
    {PaintBlendMode::linearBurn, "linearBurn", "Linear Burn", nullptr},
    {PaintBlendMode::lighten, "lighten", "Lighten", nullptr},
    {PaintBlendMode::screen, "screen", "Screen", nullptr},
    {PaintBlendMode::colorDodge, "colorDodge", "Color Dodge", nullptr},
    {PaintBlendMode::linearDodge, "linearDodge", "Linear Dodge (Add)", nullptr},
    {PaintBlendMode::overlay, "overlay", "Overlay", nullptr},
    {PaintBlendMode::softLight, "softLight", "Soft Light", nullptr},
    {PaintBlendMode::hardLight, "hardLight", "Hard Light", nullptr},
    {PaintBlendMode::vividLight, "vividLight", "Vivid Light", nullptr},
    {PaintBlendMode::pinLight, "pinLight", "Pin Light", nullptr},
    {PaintBlendMode::hardMix, "hardMix", "Hard Mix", nullptr},
    {PaintBlendMode::difference, "difference", "Difference", nullptr},
    {PaintBlendMode::exclusion, "exclusion", "Exclusion", nullptr},
    {PaintBlendMode::xor_, "xor", "Xor", nullptr},
    {PaintBlendMode::hue, "hue", "Hue", nullptr},
    {PaintBlendMode::saturation, "saturation", "Saturation", nullptr},
    {PaintBlendMode::color, "color", "Color", nullptr},
    {PaintBlendMode::luminosity, "luminosity", "Luminosity", nullptr},
};
static_assert(enumTableInOrder(kPaintBlendMode));

}  // namespace

std::span<const EnumCase<PaintBlendMode>> EnumTraits<PaintBlendMode>::cases() {
    return {std::begin(kPaintBlendMode), std::end(kPaintBlendMode)};
}
