#pragma once
// Small value types of the paint and figure tools.

#include "app/core/EnumTable.h"

// The figure tools; every kind but `select` is also the kind of a figure
// stroke and is stored in project files by its raw value.
enum class FigureDrawTool {
    select, arrow, line, freehand, polygon, rectOutline, rectFill, roundOutline, roundFill, circleOutline, circleFill,
};

template <>
struct EnumTraits<FigureDrawTool> {
    static std::span<const EnumCase<FigureDrawTool>> cases();
    static constexpr bool hasSystemImage = true;
};
