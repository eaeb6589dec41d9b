/*
 * Supplies the tables behind the figure tools' enum traits and the scatter stamps' titles, and the
 * compiler checks each table against its enumeration. The traits' cases() hands out the figure
 * table as a span; title() indexes the stamp titles by raw value.
 */
#include "app/editor/brush/PaintToolModels.h"

#include <iterator>

namespace {
// The rows follow the enumeration's order, one row per case, each pairing the case with its
// strings.
constexpr EnumCase<FigureDrawTool> kFigureTools[] = {
    {FigureDrawTool::select, "select", "SELECT", "cursorarrow.and.square.on.square.dashed"},
    {FigureDrawTool::arrow, "arrow", "ARROW", "arrow.up.right"},
    {FigureDrawTool::line, "line", "LINE", "line.diagonal"},
    {FigureDrawTool::freehand, "freehand", "FREEHAND", "scribble.variable"},
    {FigureDrawTool::polygon, "polygon", "POLYGON", "pentagon"},
    {FigureDrawTool::rectOutline, "rectOutline", "RECT", "square"},
    {FigureDrawTool::rectFill, "rectFill", "RECT FILL", "square.fill"},
    {FigureDrawTool::roundOutline, "roundOutline", "ROUND", "rectangle.roundedtop"},
    {FigureDrawTool::roundFill, "roundFill", "ROUND FILL", "rectangle.roundedtop.fill"},
    {FigureDrawTool::circleOutline, "circleOutline", "CIRCLE", "circle"},
    {FigureDrawTool::circleFill, "circleFill", "CIRCLE FILL", "circle.fill"},
};
// The build stops if enumTableInOrder rejects the table, so a reordered or skipped case cannot
// ship.
static_assert(enumTableInOrder(kFigureTools));
}  // namespace

std::span<const EnumCase<FigureDrawTool>> EnumTraits<FigureDrawTool>::cases() { return kFigureTools; }

namespace {
constexpr const char* kScatterStampTitles[] = {
    "Line", "Star", "Circle", "Triangle", "Square", "Plus", "Heart", "Paw",
    "Confetti", "Splatter", "Leaf", "Snowflake", "Bokeh", "Diamond", "Petal", "Spark",
};
// One title per stamp shape, checked against the count of 16, so every valid raw value indexes
// inside the table.
static_assert(std::size(kScatterStampTitles) == IntEnumCount<ScatterStampShape>::value);
}  // namespace

QString title(ScatterStampShape shape) {
    // A case's raw value is its position, 0 to 15, which is also its title's position.
    return QString::fromLatin1(kScatterStampTitles[std::size_t(rawValue(shape))]);
}
