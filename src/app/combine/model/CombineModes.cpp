/*
 * Holds the case tables for combine modes and fit modes, each checked at compile time for enum
 * order and count, and works out the shape of a tile grid.
 */
#include "app/combine/model/CombineModes.h"

#include <cmath>

namespace {
using M = CombineMode;
constexpr EnumCase<CombineMode> kCombineMode[] = {
    {M::vertical, "vertical", "Vertical", nullptr}, {M::horizontal, "horizontal", "Horizontal", nullptr},
    {M::tile, "tile", "Tile", nullptr},             {M::opacity, "opacity", "Opacity", nullptr},
    {M::multiply, "multiply", "Multiply", nullptr}, {M::screen, "screen", "Screen", nullptr},
    {M::overlay, "overlay", "Overlay", nullptr},
};
static_assert(enumTableInOrder(kCombineMode) && std::size(kCombineMode) == 7);
using F = CombineFitMode;
constexpr EnumCase<CombineFitMode> kCombineFitMode[] = {
    {F::fitWidth, "fitWidth", "Fit Width", nullptr},
    {F::original, "original", "Original", nullptr},
    {F::matchFirstHeight, "matchFirstHeight", "Match First Height", nullptr},
};
static_assert(enumTableInOrder(kCombineFitMode) && std::size(kCombineFitMode) == 3);
}  // namespace

std::span<const EnumCase<CombineMode>> EnumTraits<CombineMode>::cases() { return kCombineMode; }
std::span<const EnumCase<CombineFitMode>> EnumTraits<CombineFitMode>::cases() { return kCombineFitMode; }

// ceil(sqrt(n)) columns and enough rows to hold n; e.g. 5 photos give 3 columns and (5 + 2) / 3 =
// 2 rows. A count of zero or less gives a 0 by 0 grid.
TileGrid tileGrid(int count) {
    if (count <= 0) return {};
    const int c = int(std::ceil(std::sqrt(double(count))));
    return {c, (count + c - 1) / c};
}
