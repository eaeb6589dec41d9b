#pragma once
// The twelve collage layouts and their cells in unit coordinates (origin
// bottom left), in the order photos fill them.

#include "app/core/EnumTable.h"
#include "platform/imaging/Geometry.h"

#include <vector>

enum class CollageLayout {
    row1x2, col2x1, grid2x2, row3x1, col1x3, grid2x3, grid3x2, grid3x3,
    unevenLeftBig, unevenTopBig, unevenLShape, unevenQuads,
};

template <>
struct EnumTraits<CollageLayout> {
    static std::span<const EnumCase<CollageLayout>> cases();
    static constexpr bool hasSystemImage = false;
};

namespace CollageLayouts {
int columns(CollageLayout layout);  // 0 for the uneven layouts
int rows(CollageLayout layout);
int slotCount(CollageLayout layout);
std::vector<imaging::Rect> cellFrames(CollageLayout layout);
}  // namespace CollageLayouts
