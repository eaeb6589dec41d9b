#include "app/editor/brush/BrushOperations.h"

#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/editor/brush/BrushStrokeRules.h"
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/brush/PaintBucketJob.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolRegistry.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

// The canvas's entry points into painting: one stroke is one undo step, taken
// by the first dab that changes pixels, so strokes that paint only masks or
// selections leave the history (and its redo) alone.

namespace BrushOps {

// A dab on an image layer: where it is on the canvas image (extent origin
// included) and how canvas image points land in the layer's pixels.
struct LayerDab {
    QPointF canvasPoint;
    std::function<QPointF(QPointF)> toLayer;
};

static void engineDab(ImageEditorViewModel& editor, const imaging::Image& source, QPointF q, StudioTool tool);
static std::optional<BrushDabResult> runBrushEngine(ImageEditorViewModel& editor, const imaging::Image& on, QPointF at,
                                                    double tipRadius, const LayerDab* layerDab = nullptr);
static bool applyBrushToActiveImageLayer(ImageEditorViewModel& editor, QPointF at);

StudioTool optionalBrushTool(const ImageEditorViewModel& editor) {
    if (const auto& tool = editor.brush().activeStudioEffect.get()) return *tool;
    return BrushStrokeRules::toolOf(editor.brush().selectedBrush());
}

std::optional<imaging::Image> historyBrushSourceImage(const ImageEditorViewModel& editor) {
    const ImageDocumentRef& doc = editor.document.get();
    if (!doc) return std::nullopt;
    // The open stroke's own step is the image it started from: reveal the one before it.
    const auto& stack = editor.history().imageUndoStack;
    const std::size_t skip = editor.brush().isBrushStrokeActive() && editor.brush().strokeCommitted ? 1 : 0;
    if (stack.size() > skip) return stack[stack.size() - 1 - skip].image;
    return doc->pristineCIImage;
}

bool takeStrokeUndoStep(ImageEditorViewModel& editor) {
    BrushPart& b = editor.brush();
    if (!b.isBrushStrokeActive()) return true;
    if (b.strokeCommitted) return false;
    b.strokeCommitted = true;
    return true;
}

void beginBrushStroke(ImageEditorViewModel& editor) {
    BrushPart& b = editor.brush();
    if (b.isBrushStrokeActive()) return;
    const std::optional<CanvasImageLayer> layer = LayerOps::activeImageLayer(editor);
    if (!layer && !editor.currentSourceImage()) return;
    b.paintBucketConsumed = false;
    b.brushStrokeLastPoint = std::nullopt;
    if (!b.cloneAligned()) b.cloneStrokeOffset = std::nullopt;
    b.strokeCommitted = false;
    b.cloneSourceSetInStroke = false;
    b.strokeErasesToClear = std::nullopt;
    b.strokeOnLayer = layer.has_value();
    b.unshownDabBoxes.clear();
    // A layer stroke keeps the layer's pixels for undo (shared tiles: free
    // until painted); a photo stroke takes its step with its first dab and
    // leaves an earlier layer stroke's undo in place.
    if (layer) editor.layers().layerBrushUndo = LayerBrushSnapshot{layer->id, layer->pixels};
    editor.updateHistoryFlags();
    b.isBrushStrokeActive = true;
}

void applyBrush(ImageEditorViewModel& editor, QPointF at) {
    if (editor.masks().filmMaskEnabled() || editor.masks().colorMaskEnabled()) {
        MaskOps::paintAdjustmentMask(editor, at);
        return;
    }
    if (LayerOps::activeImageLayer(editor)) {
        // Layers take every dab, never the photo beneath them.
        applyBrushToActiveImageLayer(editor, at);
        return;
    }
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    const StudioTool tool = optionalBrushTool(editor);
    const ToolDescriptor* descriptor = ToolRegistry::shared().find(tool);
    const ToolDab dab = descriptor ? descriptor->dab : ToolDab{};
    switch (dab.target) {
    case ToolDab::Target::none: return;
    case ToolDab::Target::operation:
        if (dab.operation) dab.operation(editor, at);
        return;
    case ToolDab::Target::engine: engineDab(editor, *source, QPointF(at.x() + e.minX(), at.y() + e.minY()), tool); return;
    }
}

static void engineDab(ImageEditorViewModel& editor, const imaging::Image& source, QPointF q, StudioTool tool) {
    BrushPart& b = editor.brush();
    if (editor.selection().isQuickMaskMode()) editor.selection().isQuickMaskMode = false;
    // The bucket floods and fills on a worker (a test's recorder runs here).
    if (tool == StudioTool::paintBucket && !b.engineRunner) {
        PaintBucketJob::start(editor, source, q);
        return;
    }
    const bool symmetric = b.symmetryPaintX() || b.symmetryPaintY();
    imaging::Image painted = source;
    // Each point's own box: mirrored dabs far apart commit their tiles, not all between them.
    std::vector<imaging::Rect> boxes;
    bool anyPainted = false;
    for (const QPointF& p : BrushStrokeRules::symmetryMirrorPoints(q, source.extent(), b.symmetryPaintX(),
                                                                   b.symmetryPaintY())) {
        const std::optional<BrushDabResult> r = runBrushEngine(editor, painted, p, b.brushRadius());
        if (!r) continue;
        anyPainted = true;
        painted = r->image;
        if (!r->changedRect.isEmpty()) boxes.push_back(r->changedRect.integral());
    }
    if (!anyPainted) return;
    b.brushStrokeLastPoint = q;
    editor.statusText = title(tool) + (symmetric ? QStringLiteral(" \u00B7 symmetry paint") : QStringLiteral(" \u00B7 painting"));
    // A dab that changed nothing has nothing to commit, and so no undo step.
    if (boxes.empty()) return;
    const bool stroke = b.isBrushStrokeActive();
    bool pushUndo = !stroke || !b.strokeCommitted;
    for (const imaging::Rect& box : boxes) {
        editor.replaceWorkingImage(painted, pushUndo, box);
        pushUndo = false;
        if (b.unshownDabBoxes.size() < 1024) b.unshownDabBoxes.push_back(box);
    }
    if (stroke) b.strokeCommitted = true;
    editor.resetAdjustmentsAfterCommit();
}

// Sets the clone source at `canvasPoint`; the rest of the stroke (the
// click's release) paints nothing, so the source is not cloned onto itself.
static void setCloneSource(ImageEditorViewModel& editor, QPointF canvasPoint) {
    BrushPart& b = editor.brush();
    b.cloneSourcePoint = canvasPoint;
    if (b.isBrushStrokeActive()) b.cloneSourceSetInStroke = true;
    editor.statusText = QStringLiteral("Clone source set \u2014 now drag to paint");
}

// Some pixel of the picture is not opaque: its mean alpha is below one.
static bool hasTransparency(const imaging::Image& picture, const imaging::RenderContext& context) {
    const imaging::Rect extent = picture.extent();
    if (extent.isEmpty() || !extent.isFinite()) return false;
    const imaging::Image mean = imaging::areaAverage(picture, extent);
    if (mean.isEmpty()) return false;
    const imaging::Rect px = mean.extent();
    return context.readPixel(mean, {px.midX(), px.midY()})[3] < 0.9995f;
}

static std::optional<BrushDabResult> runBrushEngine(ImageEditorViewModel& editor, const imaging::Image& on, QPointF at,
                                             double tipRadius, const LayerDab* layerDab) {
    using T = StudioTool;
    BrushPart& b = editor.brush();
    const T tool = optionalBrushTool(editor);
    if (tool == T::cloneStamp && b.isBrushStrokeActive() && b.cloneSourceSetInStroke) return std::nullopt;
    if (tool == T::paintBucket) {
        if (b.paintBucketConsumed()) return std::nullopt;
        b.paintBucketConsumed = true;
    }
    if (tool == T::cloneStamp && !b.cloneSourcePoint() && !layerDab) {
        setCloneSource(editor, at);
        return std::nullopt;
    }
    QPointF offset(-2 * tipRadius, 0);
    if (tool == T::cloneStamp || tool == T::patch) {
        const auto& sourcePoint = b.cloneSourcePoint.get();
        // The source is a canvas point: on a layer both ends are carried into
        // its pixels, so the offset follows the layer's scale, turn and flips.
        if (sourcePoint && layerDab)
            offset = layerDab->toLayer(*sourcePoint) - layerDab->toLayer(layerDab->canvasPoint);
        else
            offset = sourcePoint ? *sourcePoint - at : (tool == T::cloneStamp ? offset : QPointF());
        if (tool == T::cloneStamp) {
            if (!b.cloneStrokeOffset()) b.cloneStrokeOffset = offset;
            offset = *b.cloneStrokeOffset();
        }
    }
    b.cloneSampleOffset = offset;
    const auto& last = b.brushStrokeLastPoint.get();
    const BrushStrokeRules::DabGeometry dab{at, tipRadius, offset, last ? at - *last : QPointF()};
    BrushStrokeRules::EngineCall call = BrushStrokeRules::engineCall(
        b, tool, on, dab, tool == T::history ? historyBrushSourceImage(editor) : std::nullopt);
    if (call.tool == T::eraser) {
        // Once a stroke: the whole picture's mean alpha is read.
        if (!b.isBrushStrokeActive() || !b.strokeErasesToClear)
            b.strokeErasesToClear = hasTransparency(on, *editor.processor.context());
        call.settings.eraseToTransparent = *b.strokeErasesToClear;
    }
    if (b.engineRunner) return b.engineRunner(call);
    return b.brushEngine.apply(call.tool, call.image, call.at, call.radius, call.hardness, call.strength,
                               call.settings);
}

void endBrushStroke(ImageEditorViewModel& editor) {
    BrushPart& b = editor.brush();
    const bool committed = b.isBrushStrokeActive() && b.strokeCommitted;
    const bool layerStroke = committed && b.strokeOnLayer;
    b.isBrushStrokeActive = false;
    b.cloneSourceSetInStroke = false;
    b.strokeErasesToClear = std::nullopt;
    b.strokeOnLayer = false;
    b.brushStrokeLastPoint = std::nullopt;
    b.strokeCommitted = false;
    if (!editor.hasImage()) return;
    // The canvas draws layers itself: a layer stroke needs no preview render.
    if ((committed && !layerStroke) || editor.hasPendingPreviewUpdate()) editor.renderPreviewImmediately();
    if (!committed) return;  // the last dab's own status stays
    const QString name = b.activeStudioEffect() ? title(*b.activeStudioEffect()) : title(b.selectedBrush());
    editor.statusText = name + QStringLiteral(" stroke applied \u2014 Undo available");
}

void resetCloneSource(ImageEditorViewModel& editor) {
    editor.brush().cloneSourcePoint = std::nullopt;
    editor.brush().cloneStrokeOffset = std::nullopt;
    editor.statusText = QStringLiteral("Clone source cleared \u2014 click to set");
}

static bool applyBrushToActiveImageLayer(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<CanvasImageLayer> found = LayerOps::activeImageLayer(editor);
    const std::optional<imaging::Image> photo = editor.currentSourceImage();
    if (!found || !photo || found->pixels.isEmpty()) return false;
    const CanvasImageLayer& layer = *found;
    BrushPart& b = editor.brush();
    const imaging::Rect canvas = photo->extent();
    const imaging::Image picture = layer.pixels.image();
    const imaging::Rect extent = picture.extent();
    const imaging::Point p = layer.canvasPointToLayerCI(imaging::Point{at.x(), at.y()}, canvas.width, canvas.height, extent);
    const QPointF onLayer(p.x, p.y);
    // The dab on the canvas image, origin included: where clone sources live.
    const QPointF onCanvas(at.x() + canvas.minX(), at.y() + canvas.minY());
    if (optionalBrushTool(editor) == StudioTool::cloneStamp && !b.cloneSourcePoint()) {
        setCloneSource(editor, onCanvas);
        return true;
    }
    // A tiny picture drawn very large still paints a brush of some size.
    const double radius = b.brushRadius() * std::max(0.05, layer.brushRadiusScale(canvas.width, extent));
    const LayerDab layerDab{onCanvas, [layer, canvas, extent](QPointF c) {
                                const imaging::Point l = layer.canvasPointToLayerCI(
                                    imaging::Point{c.x() - canvas.minX(), c.y() - canvas.minY()}, canvas.width,
                                    canvas.height, extent);
                                return QPointF(l.x, l.y);
                            }};
    const std::optional<BrushDabResult> r = runBrushEngine(editor, picture, onLayer, radius, &layerDab);
    if (!r) return false;
    b.brushStrokeLastPoint = onLayer;
    editor.statusText = title(optionalBrushTool(editor)) + QStringLiteral(" \u00B7 layer");
    if (r->changedRect.isEmpty()) return true;
    // A dab outside a stroke is its own undo step.
    if (!b.isBrushStrokeActive()) {
        editor.layers().layerBrushUndo = LayerBrushSnapshot{layer.id, layer.pixels};
        editor.updateHistoryFlags();
    }
    const imaging::TiledImage painted =
        layer.pixels.replacingRegion(r->image, r->changedRect.integral(), *editor.processor.context());
    editor.layers().commitImageLayerPixels(painted, layer.id);
    if (b.isBrushStrokeActive()) b.strokeCommitted = true;
    return true;
}

}  // namespace BrushOps
