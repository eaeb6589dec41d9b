#pragma once
// How photos are combined (three stitches, four blends) and how they are
// brought to a common size first.

#include "app/core/EnumTable.h"

enum class CombineMode { vertical, horizontal, tile, opacity, multiply, screen, overlay };
enum class CombineFitMode { fitWidth, original, matchFirstHeight };

template <>
struct EnumTraits<CombineMode> {
    static std::span<const EnumCase<CombineMode>> cases();
    static constexpr bool hasSystemImage = false;
};
template <>
struct EnumTraits<CombineFitMode> {
    static std::span<const EnumCase<CombineFitMode>> cases();
    static constexpr bool hasSystemImage = false;
};

inline bool isStitch(CombineMode m) { return m == CombineMode::vertical || m == CombineMode::horizontal || m == CombineMode::tile; }

// Columns and rows of a tile grid of n photos: ceil(sqrt(n)) columns.
struct TileGrid {
    int columns = 0;
    int rows = 0;
};
TileGrid tileGrid(int count);
