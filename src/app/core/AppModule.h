#pragma once
// The shared vocabulary: modules, editor categories, canvas fit, the studio
// tools and the option sets of the brush, gradient and marquee tools.
// Raw values, titles and symbols come from the tables in AppModule.cpp;
// use allCases<E>(), rawValue(), fromRaw<E>(), title() and systemImage().

#include "app/core/EnumTable.h"

enum class AppModule {
    viewer, editor, design, studio3D, formats, cutOut, batch,
    collage, combine, gifCreator, printLab, toolsHome, grabPhotos, library,
};

enum class EditorCategory {
    edit, color, film, light, frame, sticker, image, text, figure, magnifier, filter, tools,
};

enum class CanvasViewMode { fit, fill, actual };

enum class GradientFillStyle { linear, radial };

enum class MarqueeSelectionShape { rectangular, elliptical };

enum class EditorBrushTool { healingAI, clone, paint, mosaic, eraser, scatter, draw };

enum class StudioTool {
    draw, paint, eraser, magicEraser, scatter, paintBucket, adjustColor, colorReplacement,
    eyedropper, sharpen, softenSkin, blur, bloom, mosaic, removeStain, spotHealing,
    healingBrush, cloneStamp, patch, contentAwareMove, redEye, mixerBrush, liquify,
    removeTool, marquee, lasso, polygonalLasso, magneticLasso, magicWand, quickSelection,
    objectSelect, quickMask, dodge, burn, gradientFill, smudge, sponge, history,
    artHistory, perspectiveCrop, handTool, zoomTool,
};

#define QUILMAR_ENUM_TABLE(E, symbols)                       \
    template <>                                              \
    struct EnumTraits<E> {                                   \
        static std::span<const EnumCase<E>> cases();         \
        static constexpr bool hasSystemImage = symbols;      \
    };
QUILMAR_ENUM_TABLE(AppModule, true)
QUILMAR_ENUM_TABLE(EditorCategory, true)
QUILMAR_ENUM_TABLE(CanvasViewMode, false)
QUILMAR_ENUM_TABLE(GradientFillStyle, false)
QUILMAR_ENUM_TABLE(MarqueeSelectionShape, false)
QUILMAR_ENUM_TABLE(EditorBrushTool, true)
QUILMAR_ENUM_TABLE(StudioTool, true)
#undef QUILMAR_ENUM_TABLE

// Categories that insert something over the photo (sticker through filter).
bool isInsertFamily(EditorCategory category);

// Whether the tool paints strokes with the brush.
bool usesBrushStroke(StudioTool tool);

// The tools palette's groups, in on-screen order; together they hold every tool once.
namespace StudioToolSections {
std::span<const StudioTool> sectionDrawing();
std::span<const StudioTool> sectionSelect();
std::span<const StudioTool> sectionFocus();
std::span<const StudioTool> sectionRetouch();
std::span<const StudioTool> sectionNavigate();
}  // namespace StudioToolSections
