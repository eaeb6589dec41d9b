/*
 * Maps the painting blend modes to their table rows and menu groups, and turns a mode into an
 * image operation. composite picks a library operation for each mode, with several modes sharing
 * one. blend crops that result to the background, so a layer cannot grow the canvas.
 */
#include "app/editor/brush/BlendModeSupport.h"

#include "platform/imaging/Filters.h"

#include <iterator>

namespace {

// fromDisplayName compares against each row's title field; the last field is null in every row.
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
// The table must pass enumTableInOrder at compile time, so adding or reordering a mode means
// keeping that check true.
static_assert(enumTableInOrder(kPaintBlendMode));

}  // namespace

// A view over the static table, valid for the whole run.
std::span<const EnumCase<PaintBlendMode>> EnumTraits<PaintBlendMode>::cases() {
    return {std::begin(kPaintBlendMode), std::end(kPaintBlendMode)};
}

namespace PaintBlendModes {

// The match ignores case, so "soft light" finds Soft Light. A key such as "softLight", or "Linear
// Dodge" without "(Add)", falls back to normal.
PaintBlendMode fromDisplayName(const QString& name) {
    for (const auto& c : EnumTraits<PaintBlendMode>::cases())
        if (name.compare(QString::fromUtf8(c.title), Qt::CaseInsensitive) == 0) return c.value;
    return PaintBlendMode::normal;
}

// Built once on the first call and then shared; the five groups together hold all 22 modes, in the
// order listed.
const std::vector<std::vector<PaintBlendMode>>& menuGroups() {
    using M = PaintBlendMode;
    static const std::vector<std::vector<PaintBlendMode>> groups{
        {M::normal, M::darken, M::multiply, M::colorBurn, M::linearBurn},
        {M::lighten, M::screen, M::colorDodge, M::linearDodge},
        {M::overlay, M::softLight, M::hardLight, M::vividLight, M::pinLight, M::hardMix},
        {M::difference, M::exclusion, M::xor_},
        {M::hue, M::saturation, M::color, M::luminosity},
    };
    return groups;
}

imaging::Image composite(PaintBlendMode mode, const imaging::Image& top, const imaging::Image& background) {
    using B = imaging::BlendMode;
    // with binds both images, so each case names only the library mode.
    auto with = [&](B m) { return imaging::blend(m, top, background); };
    // Modes without their own library case share one: linear burn multiplies, pin light lightens,
    // vivid light and hard mix use hard light, and xor uses exclusion.
    switch (mode) {
    // Normal draws top over background, and linear dodge adds the two rather than calling blend.
    case PaintBlendMode::normal: return imaging::sourceOverCompositing(top, background);
    case PaintBlendMode::darken: return with(B::darken);
    case PaintBlendMode::multiply:
    case PaintBlendMode::linearBurn: return with(B::multiply);
    case PaintBlendMode::colorBurn: return with(B::colorBurn);
    case PaintBlendMode::lighten:
    case PaintBlendMode::pinLight: return with(B::lighten);
    case PaintBlendMode::screen: return with(B::screen);
    case PaintBlendMode::colorDodge: return with(B::colorDodge);
    case PaintBlendMode::linearDodge: return imaging::additionCompositing(top, background);
    case PaintBlendMode::overlay: return with(B::overlay);
    case PaintBlendMode::softLight: return with(B::softLight);
    case PaintBlendMode::hardLight:
    case PaintBlendMode::vividLight:
    case PaintBlendMode::hardMix: return with(B::hardLight);
    case PaintBlendMode::difference: return with(B::difference);
    case PaintBlendMode::exclusion:
    case PaintBlendMode::xor_: return with(B::exclusion);
    case PaintBlendMode::hue: return with(B::hue);
    case PaintBlendMode::saturation: return with(B::saturation);
    case PaintBlendMode::color: return with(B::color);
    case PaintBlendMode::luminosity: return with(B::luminosity);
    }
    // Reached only for a value outside the listed cases, such as one cast from an unchecked
    // integer; it draws top over background like normal.
    return imaging::sourceOverCompositing(top, background);
}

imaging::Image blend(PaintBlendMode mode, const imaging::Image& top, const imaging::Image& background) {
    // Cropping to the background keeps a layer larger than the canvas from widening the result.
    return composite(mode, top, background).cropped(background.extent());
}

}  // namespace PaintBlendModes
