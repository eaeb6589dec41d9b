/*
 * Drives brush strokes from the canvas: beginBrushStroke opens a stroke, applyBrush routes each
 * sample to an adjustment mask, the active image layer or the photo, and endBrushStroke closes it
 * and refreshes the preview. Photo dabs go through engineDab, which mirrors the point for symmetry
 * and calls runBrushEngine once per point; runBrushEngine resolves clone and patch offsets and
 * builds the engine call. BrushPart's strokeCommitted is the shared state: the first dab that
 * changes pixels sets it and pushes the undo step, and later dabs in the stroke replace the image
 * without pushing.
 */
#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>

#include "app/editor/brush/BrushStrokeRules.h"
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolRegistry.h"

// The canvas's entry points into painting: one stroke is one undo step, taken
// by the first dab that changes pixels, so strokes that paint only masks or
// selections leave the history (and its redo) alone.

StudioTool ImageEditorViewModel::optionalBrushTool() const {
    // An active studio effect overrides the selected brush kind.
    if (const auto& tool = brush().activeStudioEffect.get()) return *tool;
    return BrushStrokeRules::toolOf(brush().selectedBrush());
}

std::optional<imaging::Image> ImageEditorViewModel::historyBrushSourceImage() const {
    const ImageDocumentRef& doc = document.get();
    if (!doc) return std::nullopt;
    // The open stroke's own step is the image it started from: reveal the one before it.
    const auto& stack = history_.imageUndoStack;
    // E.g. a stack of 3 during a committed stroke: the stroke's own step is index 2, so index 1 is
    // returned; with no step to spare, the pristine image is.
    const std::size_t skip = brush().isBrushStrokeActive() && brush().strokeCommitted ? 1 : 0;
    if (stack.size() > skip) return stack[stack.size() - 1 - skip].image;
    return doc->pristineCIImage;
}

bool ImageEditorViewModel::takeStrokeUndoStep() {
    BrushPart& b = brush();
    // Returns true when the caller should push an undo step: always outside a stroke, and only
    // once inside one.
    if (!b.isBrushStrokeActive()) return true;
    if (b.strokeCommitted) return false;
    b.strokeCommitted = true;
    return true;
}

void ImageEditorViewModel::beginBrushStroke() {
    BrushPart& b = brush();
    // A second begin while a stroke is open is ignored, so the open stroke's state survives.
    if (b.isBrushStrokeActive()) return;
    const std::optional<CanvasImageLayer> layer = LayerOps::activeImageLayer(*this);
    if (!layer && !currentSourceImage()) return;
    b.paintBucketConsumed = false;
    b.brushStrokeLastPoint = std::nullopt;
    // An aligned clone keeps its offset across strokes; otherwise the next dab measures it again
    // from the source.
    if (!b.cloneAligned()) b.cloneStrokeOffset = std::nullopt;
    b.strokeCommitted = false;
    b.unshownDabBoxes.clear();
    // A layer stroke keeps the layer's pixels for undo (shared tiles: free
    // until painted); a photo stroke takes its step with its first dab.
    if (layer)
        layers().layerBrushUndo = LayerBrushSnapshot{layer->id, layer->pixels};
    else
        layers().layerBrushUndo = std::nullopt;
    updateHistoryFlags();
    b.isBrushStrokeActive = true;
}

void ImageEditorViewModel::applyBrush(QPointF at) {
    // While either adjustment mask is on, mask painting takes precedence over layers and the
    // photo.
    if (masks().filmMaskEnabled() || masks().colorMaskEnabled()) {
        MaskOps::paintAdjustmentMask(*this, at);
        return;
    }
    if (LayerOps::activeImageLayer(*this)) {
        // Layers take every dab, never the photo beneath them.
        applyBrushToActiveImageLayer(at);
        return;
    }
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    const StudioTool tool = optionalBrushTool();
    const ToolDescriptor* descriptor = ToolRegistry::shared().find(tool);
    const ToolDab dab = descriptor ? descriptor->dab : ToolDab{};
    // The registry decides per tool: no dab, a custom operation, or the brush engine; a tool it
    // does not know gets a default ToolDab.
    switch (dab.target) {
    case ToolDab::Target::none: return;
    case ToolDab::Target::operation:
        if (dab.operation) dab.operation(*this, at);
        return;
    // The point is shifted by the extent's origin into image coordinates: with an extent starting
    // at (-10, 5), (0, 0) becomes (-10, 5).
    case ToolDab::Target::engine: engineDab(*source, QPointF(at.x() + e.minX(), at.y() + e.minY()), tool); return;
    }
}

void ImageEditorViewModel::engineDab(const imaging::Image& source, QPointF q, StudioTool tool) {
    BrushPart& b = brush();
    // Painting on the photo leaves quick-mask mode first.
    if (selection().isQuickMaskMode()) selection().isQuickMaskMode = false;
    const bool symmetric = b.symmetryPaintX() || b.symmetryPaintY();
    imaging::Image painted = source;
    // Each point's own box: mirrored dabs far apart commit their tiles, not all between them.
    std::vector<imaging::Rect> boxes;
    bool anyPainted = false;
    // Each mirrored point paints onto the result of the previous one, so all of them land in one
    // image.
    for (const QPointF& p : BrushStrokeRules::symmetryMirrorPoints(q, source.extent(), b.symmetryPaintX(),
                                                                   b.symmetryPaintY())) {
        const std::optional<BrushDabResult> r = runBrushEngine(painted, p, b.brushRadius());
        if (!r) continue;
        anyPainted = true;
        painted = r->image;
        if (!r->changedRect.isEmpty()) boxes.push_back(r->changedRect.integral());
    }
    // When every point was refused (bucket already used, clone source just set), the dab leaves no
    // trace, not even its last point.
    if (!anyPainted) return;
    b.brushStrokeLastPoint = q;
    statusText = title(tool) + (symmetric ? QStringLiteral(" \u00B7 symmetry paint") : QStringLiteral(" \u00B7 painting"));
    // A dab that changed nothing has nothing to commit, and so no undo step.
    if (boxes.empty()) return;
    const bool stroke = b.isBrushStrokeActive();
    // Only the first box of the first changing dab in a stroke pushes undo; outside a stroke each
    // dab pushes one.
    bool pushUndo = !stroke || !b.strokeCommitted;
    for (const imaging::Rect& box : boxes) {
        replaceWorkingImage(painted, pushUndo, box);
        pushUndo = false;
        // Capped at 1024 boxes until the canvas takes them.
        if (b.unshownDabBoxes.size() < 1024) b.unshownDabBoxes.push_back(box);
    }
    if (stroke) b.strokeCommitted = true;
    resetAdjustmentsAfterCommit();
}

std::optional<BrushDabResult> ImageEditorViewModel::runBrushEngine(const imaging::Image& on, QPointF at,
                                                                   double tipRadius) {
    using T = StudioTool;
    BrushPart& b = brush();
    const T tool = optionalBrushTool();
    // The bucket fills once per stroke: later samples are refused until beginBrushStroke clears
    // the flag.
    if (tool == T::paintBucket) {
        if (b.paintBucketConsumed()) return std::nullopt;
        b.paintBucketConsumed = true;
    }
    // The first clone click without a source only records it and paints nothing.
    if (tool == T::cloneStamp && !b.cloneSourcePoint()) {
        b.cloneSourcePoint = at;
        statusText = QStringLiteral("Clone source set \u2014 now drag to paint");
        return std::nullopt;
    }
    // Two tip radii to the left, e.g. radius 28 gives (-56, 0); a patch without a source uses no
    // offset.
    QPointF offset(-2 * tipRadius, 0);
    if (tool == T::cloneStamp || tool == T::patch) {
        const auto& sourcePoint = b.cloneSourcePoint.get();
        offset = sourcePoint ? *sourcePoint - at : (tool == T::cloneStamp ? offset : QPointF());
        if (tool == T::cloneStamp) {
            // The stroke's first clone dab fixes the offset and later dabs reuse it, so the source
            // moves with the brush.
            if (!b.cloneStrokeOffset()) b.cloneStrokeOffset = offset;
            offset = *b.cloneStrokeOffset();
        }
    }
    b.cloneSampleOffset = offset;
    const auto& last = b.brushStrokeLastPoint.get();
    // strokeDelta is the move since the last dab, zero on a stroke's first dab.
    const BrushStrokeRules::DabGeometry dab{at, tipRadius, offset, last ? at - *last : QPointF()};
    const BrushStrokeRules::EngineCall call = BrushStrokeRules::engineCall(
        b, tool, on, dab, tool == T::history ? historyBrushSourceImage() : std::nullopt);
    if (b.engineRunner) return b.engineRunner(call);
    return b.brushEngine.apply(call.tool, call.image, call.at, call.radius, call.hardness, call.strength,
                               call.settings);
}

void ImageEditorViewModel::endBrushStroke() {
    BrushPart& b = brush();
    const bool committed = b.isBrushStrokeActive() && b.strokeCommitted;
    const bool layerStroke = committed && layers().layerBrushUndo->has_value();
    // Stroke state is cleared before the image check, so a stroke ends even when there is no
    // image.
    b.isBrushStrokeActive = false;
    b.brushStrokeLastPoint = std::nullopt;
    b.strokeCommitted = false;
    if (!hasImage()) return;
    // The canvas draws layers itself: a layer stroke needs no preview render.
    if ((committed && !layerStroke) || hasPendingPreviewUpdate()) renderPreviewImmediately();
    if (!committed) return;  // the last dab's own status stays
    const QString name = b.activeStudioEffect() ? title(*b.activeStudioEffect()) : title(b.selectedBrush());
    statusText = name + QStringLiteral(" stroke applied \u2014 Undo available");
}

void ImageEditorViewModel::resetCloneSource() {
    brush().cloneSourcePoint = std::nullopt;
    brush().cloneStrokeOffset = std::nullopt;
    statusText = QStringLiteral("Clone source cleared \u2014 click to set");
}

void ImageEditorViewModel::applyPatchSelection() {
    const auto& r = selection().selectionNormalized.get();
    // Refused when there is no selection or either side is under 0.002 of the normalized image.
    if (!r || !(r->width() > 0.002) || !(r->height() > 0.002)) {
        statusText = QStringLiteral("Patch \u2014 make a marquee selection first, or drag with the Patch brush");
        return;
    }
    SelectionOps::contentAwareFillSelection(*this);
    const QString& said = statusText.get();
    // Rewritten only when the fill's message mentions Content-aware or fill; any other message
    // stays as the fill set it.
    if (said.contains(QLatin1String("Content-aware")) || said.contains(QLatin1String("fill")))
        statusText = QStringLiteral("Patch applied to selection (source blend)");
}

void ImageEditorViewModel::clearLayerSelection() {
    layers().selectedLayerIDs = QSet<QUuid>();
    text().textLayerSelected = false;
    layers().activeImageLayerID = std::nullopt;
}

bool ImageEditorViewModel::applyBrushToActiveImageLayer(QPointF at) {
    const std::optional<CanvasImageLayer> found = LayerOps::activeImageLayer(*this);
    const std::optional<imaging::Image> photo = currentSourceImage();
    if (!found || !photo || found->pixels.isEmpty()) return false;
    const CanvasImageLayer& layer = *found;
    BrushPart& b = brush();
    const imaging::Rect canvas = photo->extent();
    const imaging::Image picture = layer.pixels.image();
    const imaging::Rect extent = picture.extent();
    // The canvas point is mapped into the layer's pixels, and the radius is scaled by the layer's
    // ratio to the canvas to match.
    const imaging::Point p = layer.canvasPointToLayerCI(imaging::Point{at.x(), at.y()}, canvas.width, canvas.height, extent);
    const QPointF onLayer(p.x, p.y);
    const double radius = b.brushRadius() * layer.brushRadiusScale(canvas.width, extent);
    const std::optional<BrushDabResult> r = runBrushEngine(picture, onLayer, radius);
    if (!r) return false;
    // Recorded in layer coordinates, so the next dab's strokeDelta is measured there too.
    b.brushStrokeLastPoint = onLayer;
    statusText = title(optionalBrushTool()) + QStringLiteral(" \u00B7 layer");
    if (r->changedRect.isEmpty()) return true;
    // A dab outside a stroke is its own undo step.
    if (!b.isBrushStrokeActive()) {
        layers().layerBrushUndo = LayerBrushSnapshot{layer.id, layer.pixels};
        updateHistoryFlags();
    }
    const imaging::TiledImage painted =
        layer.pixels.replacingRegion(r->image, r->changedRect.integral(), *processor.context());
    layers().commitImageLayerPixels(painted, layer.id);
    if (b.isBrushStrokeActive()) b.strokeCommitted = true;
    return true;
}
