/*
 * Holds the tables that give each enum case its raw value, title and, for some enums, a symbol
 * name, plus tool groupings. EnumTraits<E>::cases hands out a span over each table, and the
 * header's allCases, rawValue, title and systemImage read through those spans. Every table is
 * checked at compile time for order and length. The file also holds the list of tools that don't
 * paint strokes and the five palette sections.
 */
#include "app/core/AppModule.h"

#include <algorithm>
#include <iterator>

namespace {

// Each row is the case, its raw value, its title and its symbol name. The title can differ from
// the raw value: studio3D shows as "3D Studio", and gifCreator as "Create GIF".
constexpr EnumCase<AppModule> kAppModule[] = {
    {AppModule::viewer, "viewer", "Viewer", "photo.on.rectangle"},
    {AppModule::editor, "editor", "Editor", "slider.horizontal.3"},
    {AppModule::design, "design", "Design", "square.and.pencil"},
    {AppModule::studio3D, "studio3D", "3D Studio", "cube"},
    {AppModule::formats, "formats", "Formats", "arrow.triangle.2.circlepath"},
    {AppModule::cutOut, "cutOut", "Cut Out", "scissors"},
    {AppModule::batch, "batch", "Batch", "square.stack.3d.up"},
    {AppModule::collage, "collage", "Collage", "rectangle.grid.2x2"},
    {AppModule::combine, "combine", "Combine", "rectangle.on.rectangle.angled"},
    {AppModule::gifCreator, "gifCreator", "Create GIF", "film"},
    {AppModule::printLab, "printLab", "Print", "printer"},
    {AppModule::toolsHome, "toolsHome", "Tools", "wrench.and.screwdriver"},
    {AppModule::grabPhotos, "grabPhotos", "Grab Photos", "globe"},
    {AppModule::library, "library", "Library", "books.vertical"},
};

// Titles are upper case here; sticker through filter form the range that isInsertFamily tests.
constexpr EnumCase<EditorCategory> kEditorCategory[] = {
    {EditorCategory::edit, "edit", "EDIT", "slider.horizontal.3"},
    {EditorCategory::color, "color", "COLOR", "paintpalette"},
    {EditorCategory::film, "film", "FILM", "film"},
    {EditorCategory::light, "light", "LIGHT", "sun.max"},
    {EditorCategory::frame, "frame", "FRAME", "rectangle.inset.filled"},
    {EditorCategory::sticker, "sticker", "STICKER", "face.smiling"},
    {EditorCategory::image, "image", "IMAGE", "photo"},
    {EditorCategory::text, "text", "TEXT", "textformat"},
    {EditorCategory::figure, "figure", "FIGURE", "pencil.tip"},
    {EditorCategory::magnifier, "magnifier", "MAGNIFIER", "plus.magnifyingglass"},
    {EditorCategory::filter, "filter", "FILTER", "camera.filters"},
    {EditorCategory::tools, "tools", "TOOLS", "paintbrush.pointed"},
};

// These rows have no symbol, matching hasSystemImage = false for this enum in the header. The same
// holds for the gradient and marquee tables below.
constexpr EnumCase<CanvasViewMode> kCanvasViewMode[] = {
    {CanvasViewMode::fit, "fit", "Fit", nullptr},
    {CanvasViewMode::fill, "fill", "Fill", nullptr},
    {CanvasViewMode::actual, "actual", "1:1", nullptr},
};

constexpr EnumCase<GradientFillStyle> kGradientFillStyle[] = {
    {GradientFillStyle::linear, "linear", "Linear", nullptr},
    {GradientFillStyle::radial, "radial", "Radial", nullptr},
};

constexpr EnumCase<MarqueeSelectionShape> kMarqueeSelectionShape[] = {
    {MarqueeSelectionShape::rectangular, "rectangular", "Rectangular", nullptr},
    {MarqueeSelectionShape::elliptical, "elliptical", "Elliptical", nullptr},
};

// The same raw value can show a different title in another enum: this draw is titled "Draw", while
// StudioTool::draw below is titled "Pencil".
constexpr EnumCase<EditorBrushTool> kEditorBrushTool[] = {
    {EditorBrushTool::healingAI, "healingAI", "Healing", "bandage"},
    {EditorBrushTool::clone, "clone", "Clone", "seal"},
    {EditorBrushTool::paint, "paint", "Paint", "paintbrush.fill"},
    {EditorBrushTool::mosaic, "mosaic", "Mosaic", "squareshape.split.3x3"},
    {EditorBrushTool::eraser, "eraser", "Eraser", "eraser"},
    {EditorBrushTool::scatter, "scatter", "Scatter", "sparkles"},
    {EditorBrushTool::draw, "draw", "Draw", "pencil.and.outline"},
};

using T = StudioTool;
// T abbreviates StudioTool for the rows and section lists that follow. Many titles differ from the
// raw value, e.g. paint is "Brush" and removeStain is "Remove Stain (Mole)".
constexpr EnumCase<StudioTool> kStudioTool[] = {
    {T::draw, "draw", "Pencil", "pencil.and.outline"},
    {T::paint, "paint", "Brush", "paintbrush.fill"},
    {T::eraser, "eraser", "Eraser", "eraser"},
    {T::magicEraser, "magicEraser", "Magic Eraser", "eraser.fill"},
    {T::scatter, "scatter", "Scatter", "sparkles"},
    {T::paintBucket, "paintBucket", "Paint Bucket", "drop.fill"},
    {T::adjustColor, "adjustColor", "Adjust Color", "eyedropper.halffull"},
    {T::colorReplacement, "colorReplacement", "Color Replacement", "paintbrush.pointed.fill"},
    {T::eyedropper, "eyedropper", "Eyedropper", "eyedropper"},
    {T::sharpen, "sharpen", "Sharpen", "diamond"},
    {T::softenSkin, "softenSkin", "Soften Skin", "face.smiling"},
    {T::blur, "blur", "Blur", "drop"},
    {T::bloom, "bloom", "Bloom", "sparkle"},
    {T::mosaic, "mosaic", "Mosaic", "squareshape.split.3x3"},
    {T::removeStain, "removeStain", "Remove Stain (Mole)", "circle.lefthalf.filled"},
    {T::spotHealing, "spotHealing", "Spot Healing Brush", "bandage"},
    {T::healingBrush, "healingBrush", "Healing Brush", "cross.case.fill"},
    {T::cloneStamp, "cloneStamp", "Clone Stamp", "seal"},
    {T::patch, "patch", "Patch", "rectangle.dashed"},
    {T::contentAwareMove, "contentAwareMove", "Content-Aware Move", "arrow.up.and.down.and.arrow.left.and.right"},
    {T::redEye, "redEye", "Fix Red Eye", "eye"},
    {T::mixerBrush, "mixerBrush", "Mixer Brush", "paintpalette.fill"},
    {T::liquify, "liquify", "Liquify", "water.waves"},
    {T::removeTool, "removeTool", "Remove", "wand.and.rays"},
    {T::marquee, "marquee", "Marquee", "selection.rectangle"},
    {T::lasso, "lasso", "Lasso", "lasso"},
    {T::polygonalLasso, "polygonalLasso", "Polygonal Lasso", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::magneticLasso, "magneticLasso", "Magnetic Lasso", "lasso.badge.sparkles"},
    {T::magicWand, "magicWand", "Magic Wand", "wand.and.stars"},
    {T::quickSelection, "quickSelection", "Quick Selection", "paintbrush.pointed"},
    {T::objectSelect, "objectSelect", "Object Selection", "person.crop.rectangle"},
    {T::quickMask, "quickMask", "Quick Mask", "circle.dashed.rectangle"},
    {T::dodge, "dodge", "Dodge", "sun.max.fill"},
    {T::burn, "burn", "Burn", "flame.fill"},
    {T::gradientFill, "gradientFill", "Gradient Fill", "rectangle.lefthalf.filled"},
    {T::smudge, "smudge", "Smudge", "hand.draw.fill"},
    {T::sponge, "sponge", "Sponge", "drop.triangle.fill"},
    {T::history, "history", "History Brush", "clock.arrow.circlepath"},
    {T::artHistory, "artHistory", "Art History Brush", "paintpalette"},
    {T::perspectiveCrop, "perspectiveCrop", "Perspective Crop", "crop.rotate"},
    {T::handTool, "handTool", "Hand", "hand.raised.fill"},
    {T::zoomTool, "zoomTool", "Zoom", "plus.magnifyingglass"},
};

// The enumTableInOrder check and the literal count are both evaluated at compile time. Each count
// equals today's number of enum cases (42 for StudioTool), so a row added or dropped without
// updating the number stops the build.
static_assert(enumTableInOrder(kAppModule) && std::size(kAppModule) == 14);
static_assert(enumTableInOrder(kEditorCategory) && std::size(kEditorCategory) == 12);
static_assert(enumTableInOrder(kCanvasViewMode) && std::size(kCanvasViewMode) == 3);
static_assert(enumTableInOrder(kGradientFillStyle) && std::size(kGradientFillStyle) == 2);
static_assert(enumTableInOrder(kMarqueeSelectionShape) && std::size(kMarqueeSelectionShape) == 2);
static_assert(enumTableInOrder(kEditorBrushTool) && std::size(kEditorBrushTool) == 7);
static_assert(enumTableInOrder(kStudioTool) && std::size(kStudioTool) == 42);

// Tools that act by click, drag or selection instead of painting strokes.
constexpr StudioTool kNoStroke[] = {
    T::eyedropper, T::contentAwareMove, T::marquee, T::lasso, T::polygonalLasso,
    T::magneticLasso, T::magicWand, T::objectSelect, T::gradientFill,
    T::perspectiveCrop, T::handTool, T::zoomTool,
};

// The sections list tools in display order, not enum order: mixerBrush sits third here although it
// comes late in the enum. The five sections hold 11, 8, 4, 16 and 3 tools, 42 in all, each
// StudioTool exactly once. A new tool needs a place in one of them.
constexpr StudioTool kSectionDrawing[] = {
    T::draw, T::paint, T::mixerBrush, T::scatter, T::paintBucket, T::colorReplacement,
    T::eraser, T::magicEraser, T::adjustColor, T::eyedropper, T::gradientFill,
};
constexpr StudioTool kSectionSelect[] = {
    T::marquee, T::lasso, T::polygonalLasso, T::magneticLasso,
    T::magicWand, T::quickSelection, T::objectSelect, T::quickMask,
};
constexpr StudioTool kSectionFocus[] = {T::sharpen, T::blur, T::softenSkin, T::bloom};
constexpr StudioTool kSectionRetouch[] = {
    T::spotHealing, T::healingBrush, T::removeTool, T::cloneStamp, T::patch,
    T::contentAwareMove, T::removeStain, T::redEye, T::liquify, T::mosaic,
    T::dodge, T::burn, T::smudge, T::sponge, T::history, T::artHistory,
};
// perspectiveCrop is grouped with navigation, even though it sits with the drawing-free tools in
// kNoStroke too.
constexpr StudioTool kSectionNavigate[] = {T::handTool, T::zoomTool, T::perspectiveCrop};

}  // namespace

// The spans point at namespace-scope constexpr arrays with static storage, so they stay valid for
// the whole run.
std::span<const EnumCase<AppModule>> EnumTraits<AppModule>::cases() { return kAppModule; }
std::span<const EnumCase<EditorCategory>> EnumTraits<EditorCategory>::cases() { return kEditorCategory; }
std::span<const EnumCase<CanvasViewMode>> EnumTraits<CanvasViewMode>::cases() { return kCanvasViewMode; }
std::span<const EnumCase<GradientFillStyle>> EnumTraits<GradientFillStyle>::cases() { return kGradientFillStyle; }
std::span<const EnumCase<MarqueeSelectionShape>> EnumTraits<MarqueeSelectionShape>::cases() {
    return kMarqueeSelectionShape;
}
std::span<const EnumCase<EditorBrushTool>> EnumTraits<EditorBrushTool>::cases() { return kEditorBrushTool; }
std::span<const EnumCase<StudioTool>> EnumTraits<StudioTool>::cases() { return kStudioTool; }

// This depends on the enum's declaration order. sticker, image, text, figure, magnifier and filter
// count, while edit through frame and tools do not. Reordering the enum changes the answer.
bool isInsertFamily(EditorCategory category) {
    return category >= EditorCategory::sticker && category <= EditorCategory::filter;
}

// The search is linear over kNoStroke's 12 entries, and any tool not listed counts as a stroke
// tool. So quickSelection gives true and marquee gives false, and a newly added tool paints
// strokes unless it is listed.
bool usesBrushStroke(StudioTool tool) {
    return std::find(std::begin(kNoStroke), std::end(kNoStroke), tool) == std::end(kNoStroke);
}

namespace StudioToolSections {
// Each section returns a span over its static list. Callers walk the sections in this order to
// build the palette.
std::span<const StudioTool> sectionDrawing() { return kSectionDrawing; }
std::span<const StudioTool> sectionSelect() { return kSectionSelect; }
std::span<const StudioTool> sectionFocus() { return kSectionFocus; }
std::span<const StudioTool> sectionRetouch() { return kSectionRetouch; }
std::span<const StudioTool> sectionNavigate() { return kSectionNavigate; }
}  // namespace StudioToolSections
