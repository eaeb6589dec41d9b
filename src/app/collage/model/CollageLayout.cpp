/*
 * Gives each collage layout its table entry, grid shape, slot count and unit cells. The eight grid
 * layouts derive their cells from columns and rows; gridOf returns zero columns for the four
 * uneven layouts, which the functions test to switch to fixed cell lists.
 */
#include "app/collage/model/CollageLayout.h"

#include <algorithm>

namespace {
using L = CollageLayout;
constexpr EnumCase<CollageLayout> kCollageLayout[] = {
    {L::row1x2, "row1x2", "1\u00d72", nullptr},       {L::col2x1, "col2x1", "2\u00d71", nullptr},
    {L::grid2x2, "grid2x2", "2\u00d72", nullptr},     {L::row3x1, "row3x1", "3\u00d71", nullptr},
    {L::col1x3, "col1x3", "1\u00d73", nullptr},       {L::grid2x3, "grid2x3", "2\u00d73", nullptr},
    {L::grid3x2, "grid3x2", "3\u00d72", nullptr},     {L::grid3x3, "grid3x3", "3\u00d73", nullptr},
    {L::unevenLeftBig, "unevenLeftBig", "Left Big", nullptr}, {L::unevenTopBig, "unevenTopBig", "Top Big", nullptr},
    {L::unevenLShape, "unevenLShape", "L Shape", nullptr},   {L::unevenQuads, "unevenQuads", "Quads+", nullptr},
};
// The table must list the layouts in enum order, one row each, so adding a layout without a
// matching row fails to compile.
static_assert(enumTableInOrder(kCollageLayout) && std::size(kCollageLayout) == 12);

struct Grid {
    int columns, rows;
};
Grid gridOf(L layout) {
    switch (layout) {
    case L::row1x2: return {2, 1};
    case L::col2x1: return {1, 2};
    case L::grid2x2: return {2, 2};
    case L::row3x1: return {3, 1};
    case L::col1x3: return {1, 3};
    case L::grid2x3: return {2, 3};
    case L::grid3x2: return {3, 2};
    case L::grid3x3: return {3, 3};
    // Zero columns marks an uneven layout; every caller tests columns > 0 before using the grid.
    default: return {0, 0};
    }
}
}  // namespace

std::span<const EnumCase<CollageLayout>> EnumTraits<CollageLayout>::cases() { return kCollageLayout; }

int CollageLayouts::columns(CollageLayout layout) { return gridOf(layout).columns; }
int CollageLayouts::rows(CollageLayout layout) { return gridOf(layout).rows; }

int CollageLayouts::slotCount(CollageLayout layout) {
    const Grid g = gridOf(layout);
    if (g.columns > 0) return std::max(1, g.columns * g.rows);
    // These counts match the lengths of the fixed lists in cellFrames: five cells for unevenQuads,
    // three for the others.
    return layout == L::unevenQuads ? 5 : 3;
}

std::vector<imaging::Rect> CollageLayouts::cellFrames(CollageLayout layout) {
    const Grid g = gridOf(layout);
    std::vector<imaging::Rect> cells;
    if (g.columns > 0) {
        for (int i = 0; i < g.columns * g.rows; ++i) {
            // Cells fill row by row from the top left, and y is flipped because the origin is
            // bottom left: in grid2x3 (2 columns, 3 rows) cell 0 sits at x 0, y 2/3.
            const int c = i % g.columns, r = i / g.columns;  // row 0 on top
            cells.push_back({double(c) / g.columns, double(g.rows - 1 - r) / g.rows, 1.0 / g.columns, 1.0 / g.rows});
        }
        return cells;
    }
    switch (layout) {
    case L::unevenLeftBig: return {{0, 0, 0.62, 1}, {0.62, 0.5, 0.38, 0.5}, {0.62, 0, 0.38, 0.5}};
    case L::unevenTopBig: return {{0, 0.38, 1, 0.62}, {0, 0, 0.5, 0.38}, {0.5, 0, 0.5, 0.38}};
    case L::unevenLShape: return {{0, 0.35, 0.65, 0.65}, {0.65, 0.35, 0.35, 0.65}, {0, 0, 1, 0.35}};
    case L::unevenQuads:
        // Two halves on top, three thirds below; the middle third is 0.34 wide so the bottom row
        // spans exactly 1.
        return {{0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}, {0, 0, 0.33, 0.5}, {0.33, 0, 0.34, 0.5}, {0.67, 0, 0.33, 0.5}};
    default: return cells;
    }
}
