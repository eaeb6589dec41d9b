#pragma once
// Small value types of the paint and figure tools.

#include "app/core/EnumTable.h"
#include "app/core/RGBAColor.h"

#include <optional>
#include <type_traits>
#include <vector>

// ---- The paint pickers' enumerations ----------------------------------------
// Their raw values are integers equal to the case's position; pickers label
// them themselves (only the scatter stamps carry a title).

enum class PaintTipShape { circle, diagonalEllipse, square, verticalRect };

enum class ScatterStampShape {
    line, star, circle, triangle, square, plus, heart, paw,
    confetti, splatter, leaf, snowflake, bokeh, diamond, petal, spark,
};

enum class DrawTipTexture {
    hardRound, softRound, softerRound, cloudy, starburst, verticalSmudge, speckled, softSquare,
    texturedSmudge, grainy, chalk, charcoal, ink, watercolor, dryBrush,
};

enum class PaintFillKind { solid, pattern, multicolor, gradient };

enum class PaintGradientStyle { solidBar, radial, linearH, linearV };

// How many cases each has; raw values run from 0 to count - 1.
template <typename E>
struct IntEnumCount;
template <>
struct IntEnumCount<PaintTipShape> : std::integral_constant<int, 4> {};
template <>
struct IntEnumCount<ScatterStampShape> : std::integral_constant<int, 16> {};
template <>
struct IntEnumCount<DrawTipTexture> : std::integral_constant<int, 15> {};
template <>
struct IntEnumCount<PaintFillKind> : std::integral_constant<int, 4> {};
template <>
struct IntEnumCount<PaintGradientStyle> : std::integral_constant<int, 4> {};

template <typename E>
concept IntRawEnum = std::is_enum_v<E> && requires { IntEnumCount<E>::value; };

template <IntRawEnum E>
constexpr int rawValue(E e) {
    return static_cast<int>(e);
}

// Exactly 0 to count - 1; anything else is no case.
template <IntRawEnum E>
constexpr std::optional<E> fromRaw(int raw) {
    if (raw < 0 || raw >= IntEnumCount<E>::value) return std::nullopt;
    return static_cast<E>(raw);
}

template <IntRawEnum E>
const std::vector<E>& allCases() {
    static const std::vector<E> all = [] {
        std::vector<E> v;
        for (int i = 0; i < IntEnumCount<E>::value; ++i) v.push_back(static_cast<E>(i));
        return v;
    }();
    return all;
}

// "Line", "Star", … "Spark".
QString title(ScatterStampShape shape);

// ---- Fill settings ----------------------------------------------------------
// Every field counts for equality, including those the fill images ignore.

struct PaintPatternSettings {
    int category = 0;    // pattern family, taken modulo 8
    int index = 0;       // variant: pitch, mark size, light or dark background
    double rotate = 0;   // degrees
    double scale = 100;  // percent; below 15 acts as 15
    double offsetX = 0;  // percent of the filled width
    double offsetY = 0;  // percent of the filled height

    friend bool operator==(const PaintPatternSettings&, const PaintPatternSettings&) = default;
};

struct PaintMulticolorSettings {
    int index = 0;  // palette and layout
    double rotate = 32;
    double hue = 0;         // kept with the settings; the fill does not use it
    double saturation = 0;  // likewise
    double scale = 100;
    double offsetX = 0;
    double offsetY = 23;

    friend bool operator==(const PaintMulticolorSettings&, const PaintMulticolorSettings&) = default;
};

struct PaintGradientSettings {
    PaintGradientStyle style = PaintGradientStyle::radial;
    RGBAColor colorA{1.0, 0.35, 0.75, 1.0};
    RGBAColor colorB{1.0, 0.55, 0.15, 1.0};
    bool reverse = false;   // swaps the two colours
    double rotate = 0;      // degrees, linear styles
    double hue = 0;         // kept with the settings; the images do not use it
    double saturation = 0;  // likewise
    double scale = 100;     // length (linear) or radius (radial), percent
    double offsetX = 0;     // centre shift, percent of the width
    double offsetY = 0;     // centre shift, percent of the height
    int presetIndex = 0;    // the preset picked last; not read by the images

    friend bool operator==(const PaintGradientSettings&, const PaintGradientSettings&) = default;
};

// ---- Figures ----------------------------------------------------------------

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
