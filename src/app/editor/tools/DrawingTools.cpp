// Pencil, brushes, fills, erasers and the eyedropper.
#include "app/editor/brush/BrushDabKernels.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/tools/ToolFamilies.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace ToolFamilies {

namespace {

namespace K = BrushDabKernels;

// Forwards the dab's image, position, d.r, d.h and d.s unchanged, adding the adjustMode from the
// dab settings.
BrushDabResult adjustColorDab(const BrushDabInput& d) {
    return d.engine.adjustColor(d.image, d.at, d.r, d.h, d.s, d.settings.adjustMode);
}

}  // namespace

}  // namespace ToolFamilies

namespace ToolGestures {
namespace {

// Acts only on release and samples once at the release point. Nothing happens when there is no
// editor or when imagePoint yields no value.
class EyedropperDrag final : public CanvasDragHandler {
public:
    explicit EyedropperDrag(void (*sample)(const CanvasContext&, QPointF)) : sample_(sample) {}
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        if (!ctx.editor) return;
        if (const auto px = ctx.geometry.imagePoint(e.location)) sample_(ctx, *px);
    }

private:
    // A plain function pointer, so the handler carries no captured state.
    void (*sample_)(const CanvasContext&, QPointF);
};

class GradientFillDrag final : public CanvasDragHandler {
public:
    explicit GradientFillDrag(GradientOps ops) : ops_(ops) {}
    // If either end fails to map, the stored pair is left as it was, so it keeps the last pair
    // that did map.
    void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        if (!ctx.editor) return;
        const auto s = ctx.geometry.imagePoint(e.start);
        const auto t = ctx.geometry.imagePoint(e.location);
        if (!s || !t) return;
        ops_.setDrag(ctx, s, t);
    }
    void ended(const CanvasDragEvent& e, const CanvasContext& ctx) override {
        if (!ctx.editor) return;
        // The start written by changed() is preferred, with the mapped press point as the
        // fallback. When either end is still missing, the stored drag is cleared instead of
        // filling.
        std::optional<QPointF> s = ops_.dragStart(ctx);
        if (!s) s = ctx.geometry.imagePoint(e.start);
        const auto t = ctx.geometry.imagePoint(e.location);
        if (s && t) {
            ops_.fill(ctx, *s, *t);
        } else {
            ops_.setDrag(ctx, std::nullopt, std::nullopt);
        }
    }
    void cancelled(const CanvasContext& ctx) override {
        if (ctx.editor) ops_.setDrag(ctx, std::nullopt, std::nullopt);
    }

private:
    GradientOps ops_;
};

}  // namespace

// Each canvas drag gets a new EyedropperDrag that holds the same sample function.
ToolGesture eyedropper(void (*sample)(const CanvasContext& ctx, QPointF at)) {
    return {[sample](ImageCanvasView&) { return std::make_unique<EyedropperDrag>(sample); }, 0, false};
}

// A function-local static is built once, on the first call. The returned reference stays valid for
// the rest of the run, which matters because registration stores its address in the descriptor.
const ToolGesture& eyedropper() {
    static const ToolGesture gesture = eyedropper([](const CanvasContext& ctx, QPointF at) {
        if (ImageEditorViewModel* e = editorOf(ctx)) VisionOps::samplePaintColor(*e, at);
    });
    return gesture;
}

// `ops` is copied into every handler created for a drag.
ToolGesture gradientFill(GradientOps ops) {
    return {[ops](ImageCanvasView&) { return std::make_unique<GradientFillDrag>(ops); }, 2, true};
}

const ToolGesture& gradientFill() {
    // Default ops keep the drag's two ends in the tools part. dragStart reads the start back, and
    // fill applies the current gradientFillStyle. With no editor, setDrag and fill do nothing and
    // dragStart gives nullopt.
    static const ToolGesture gesture = gradientFill(GradientOps{
        [](const CanvasContext& ctx, std::optional<QPointF> start, std::optional<QPointF> end) {
            if (ImageEditorViewModel* e = editorOf(ctx)) {
                e->tools().gradientDragStartPixel = start;
                e->tools().gradientDragEndPixel = end;
            }
        },
        [](const CanvasContext& ctx) -> std::optional<QPointF> {
            ImageEditorViewModel* e = editorOf(ctx);
            return e ? e->tools().gradientDragStartPixel() : std::nullopt;
        },
        [](const CanvasContext& ctx, QPointF from, QPointF to) {
            if (ImageEditorViewModel* e = editorOf(ctx)) SelectionOps::applyGradientFill(*e, from, to, e->tools().gradientFillStyle());
        },
    });
    return gesture;
}

}  // namespace ToolGestures

namespace ToolFamilies {

// Each descriptor uses designated initializers, which C++ requires in the fields' declaration
// order. A new field must therefore be placed in that order.
void registerDrawingTools(ToolRegistry& r) {
    using T = StudioTool;
    using B = EditorBrushTool;
    using P = BrushPreset;
    using S = ToolStatusLine;

    // The Draw tool is the only one here that uses a hardness preset.
    r.add({.tool = T::draw,
           .brush = B::draw,
           .presets = {P::setHardness(100)},
           .dab = ToolDab::engine(K::draw),
           .optionsPanel = makeDrawToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::paint,
           .brush = B::paint,
           .helpKeywords = {"paint"},
           .help = "Paint draws color strokes on the photo. Adjust tip, size, hardness, and opacity on the right. "
                   "Use Brush\u2212 to erase paint. Show Mask (S) outlines the brush tip.",
           .dab = ToolDab::engine(K::paint),
           .optionsPanel = makePaintToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::mixerBrush,
           .brush = B::paint,
           .dab = ToolDab::engine(K::mixerBrush),
           .optionsPanel = makeMixerBrushToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::scatter,
           .brush = B::scatter,
           .dab = ToolDab::engine(K::scatter),
           .optionsPanel = makeScatterToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::paintBucket,
           .brush = B::paint,
           .presets = {P::raiseRadius(24)},
           .helpKeywords = {"paint bucket"},
           .help = "Paint Bucket flood-fills a contiguous region near the click with the current color and tolerance.",
           .dab = ToolDab::engine(K::paintBucket),
           .optionsPanel = makePaintBucketToolPanel,
           .settingsPart = ToolSettings::brush});
    // Color Replacement, Magic Eraser and the Eyedropper use ToolDab::own with ToolDabs::retouch
    // rather than an engine kernel.
    r.add({.tool = T::colorReplacement,
           .brush = B::paint,
           .presets = {P::raiseRadius(32), P::raiseStrength(85)},
           .status = S::fixed("Color Replacement \u2014 paint with current color"),
           .dab = ToolDab::own(ToolDabs::retouch),
           .optionsPanel = makeColorReplacementToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::eraser,
           .brush = B::eraser,
           .helpKeywords = {"eraser"},
           .help = "Eraser restores toward the original / clears painted pixels depending on mode. Useful after "
                   "overpainting.",
           .dab = ToolDab::engine(K::eraser),
           .optionsPanel = makeEraserToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::magicEraser,
           .brush = B::eraser,
           .presets = {P::raiseRadius(28)},
           .status = S::fixed("Magic Eraser \u2014 click to erase similar colors"),
           .dab = ToolDab::own(ToolDabs::retouch),
           .optionsPanel = makeMagicEraserToolPanel,
           .settingsPart = ToolSettings::brush});
    r.add({.tool = T::adjustColor,
           .brush = B::paint,
           .helpKeywords = {"adjust color"},
           .help = "Adjust Color brightens, darkens, or shifts color under the brush without a global filter.",
           .dab = ToolDab::engine(&adjustColorDab),
           .optionsPanel = makeAdjustColorToolPanel,
           .settingsPart = ToolSettings::brush});
    // The Eyedropper and Gradient Fill are the two entries here with a gesture. Each points at a
    // static gesture, so the pointer never dangles.
    r.add({.tool = T::eyedropper,
           .brush = B::paint,
           .status = S::fixed("Eyedropper \u2014 click the photo to sample paint color"),
           .dab = ToolDab::own(ToolDabs::retouch),
           .gesture = &ToolGestures::eyedropper(),
           .optionsPanel = makeEyedropperToolPanel,
           .settingsPart = ToolSettings::brush});
    // Gradient Fill is the only tool here whose settings part is `tools`, which is where its fill
    // style and drag ends are kept.
    r.add({.tool = T::gradientFill,
           .brush = B::paint,
           .status = S::fixed("Gradient Fill \u2014 drag on photo (selection or full image)"),
           .dab = ToolDab::engine(K::gradientFill),
           .gesture = &ToolGestures::gradientFill(),
           .optionsPanel = makeGradientFillToolPanel,
           .settingsPart = ToolSettings::tools});
}

}  // namespace ToolFamilies
