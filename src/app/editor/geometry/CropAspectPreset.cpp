/*
 * Lists the crop presets in enum order for EnumTraits and maps each one to width-to-height terms,
 * with free mapping to no ratio.
 */
#include "app/editor/geometry/CropAspectPreset.h"

namespace {

using P = CropAspectPreset;

constexpr EnumCase<P> kPresets[] = {
    {P::free, "free", "Free", nullptr},
    {P::square, "square", "1:1", nullptr},
    {P::fourThree, "fourThree", "4:3", nullptr},
    {P::sixteenNine, "sixteenNine", "16:9", nullptr},
    {P::threeTwo, "threeTwo", "3:2", nullptr},
};
// The count of five ties the table to the enum's five cases.
static_assert(enumTableInOrder(kPresets) && std::size(kPresets) == 5);

}  // namespace

std::span<const EnumCase<CropAspectPreset>> EnumTraits<CropAspectPreset>::cases() { return kPresets; }

std::optional<CropAspectRatio> ratio(CropAspectPreset preset) {
    switch (preset) {
    case P::free: return std::nullopt;
    case P::square: return CropAspectRatio{1, 1};
    case P::fourThree: return CropAspectRatio{4, 3};
    case P::sixteenNine: return CropAspectRatio{16, 9};
    case P::threeTwo: return CropAspectRatio{3, 2};
    }
    // Reached only for a value outside the named cases, which then behaves like free.
    return std::nullopt;
}
