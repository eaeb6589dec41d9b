// Pencil, brushes, fills, erasers and the eyedropper.
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

namespace ToolFamilies {

void registerDrawingTools(ToolRegistry& r) {
    using T = StudioTool;
    using B = EditorBrushTool;
    using P = BrushPreset;
    using S = ToolStatusLine;
    using D = CanvasGestureRouter::Drag;

    r.add({.tool = T::draw,
           .brush = B::draw,
           .presets = {P::setHardness(100)},
           .optionsPanel = makeDrawToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::paint,
           .brush = B::paint,
           .helpKeywords = {"paint"},
           .help = "Paint draws color strokes on the photo. Adjust tip, size, hardness, and opacity on the right. "
                   "Use Brush\u2212 to erase paint. Show Mask (S) outlines the brush tip.",
           .optionsPanel = makePaintToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::mixerBrush, .brush = B::paint, .settingsPart = ToolSettings::brush});
    r.add({.tool = T::scatter,
           .brush = B::scatter,
           .optionsPanel = makeScatterToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::paintBucket,
           .brush = B::paint,
           .presets = {P::raiseRadius(24)},
           .helpKeywords = {"paint bucket"},
           .help = "Paint Bucket flood-fills a contiguous region near the click with the current color and tolerance.",
           .optionsPanel = makePaintBucketToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::colorReplacement,
           .brush = B::paint,
           .presets = {P::raiseRadius(32), P::raiseStrength(85)},
           .status = S::fixed("Color Replacement \u2014 paint with current color"),
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::eraser,
           .brush = B::eraser,
           .helpKeywords = {"eraser"},
           .help = "Eraser restores toward the original / clears painted pixels depending on mode. Useful after "
                   "overpainting.",
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::magicEraser,
           .brush = B::eraser,
           .presets = {P::raiseRadius(28)},
           .status = S::fixed("Magic Eraser \u2014 click to erase similar colors"),
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::adjustColor,
           .brush = B::paint,
           .helpKeywords = {"adjust color"},
           .help = "Adjust Color brightens, darkens, or shifts color under the brush without a global filter.",
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::eyedropper,
           .brush = B::paint,
           .status = S::fixed("Eyedropper \u2014 click the photo to sample paint color"),
           .gesture = D::eyedropper,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::gradientFill,
           .brush = B::paint,
           .status = S::fixed("Gradient Fill \u2014 drag on photo (selection or full image)"),
           .gesture = D::gradientFill,
           .settingsPart = ToolSettings::tools});
}

}  // namespace ToolFamilies
