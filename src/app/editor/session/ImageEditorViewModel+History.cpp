// The pixel commit, the pixel and adjustment histories, undo, redo and revert.

#include "app/core/AppSettings.h"
#include "app/editor/layers/LayerPlacement.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/JobQueue.h"

#include <stdexcept>
#include "app/editor/brush/BrushPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/figures/FiguresPart.h"

void ImageEditorViewModel::setWorking(const std::optional<imaging::Image>& image, const imaging::TiledImage& tiles) {
    ++pixelGeneration_;
    workingTiles_ = image ? tiles : imaging::TiledImage();
    workingCIImage = image ? OptionalImage(*image) : OptionalImage();
    if (image) {
        if (const ImageDocumentRef& doc = document.get()) doc->originalCIImage = *image;
    }
}

void ImageEditorViewModel::replaceWorkingImage(const imaging::Image& image, bool pushUndo,
                                               std::optional<imaging::Rect> changedRegion) {
    const imaging::Image bounded = ImageProcessingManager::boundedImage(image);
    // Materialise into shared-tile storage: recipe depth stays bounded, and a
    // commit confined to a region costs only the tiles it touches.
    imaging::TiledImage tiles;
    // A region commit (a dab, a fill) is rendered once: the brush engine's
    // context keeps no intermediates, which would otherwise pile up to the
    // preview cache's limit over a stroke and hold every dab's recipe alive.
    if (changedRegion && !workingTiles_.isEmpty() && workingTiles_.extent() == bounded.extent())
        tiles = workingTiles_.replacingRegion(bounded, *changedRegion, *brush().brushEngine.context());
    else
        tiles = imaging::TiledImage::materialize(bounded, *processor.context());

    commitTiles(tiles, pushUndo);
}

void ImageEditorViewModel::attachPlacementToLastImageStep(std::shared_ptr<const LayerPlacement> placement) {
    if (!history_.imageUndoStack.empty()) history_.imageUndoStack.back().placement = std::move(placement);
}

void ImageEditorViewModel::commitTiles(const imaging::TiledImage& tiles, bool pushUndo) {
    const std::optional<imaging::Image> previous = workingCIImage.get().optional();
    if (pushUndo && previous) {
        history_.pushImage(PixelHistoryEntry{*previous, workingTiles_, std::nullopt, nullptr}, AppSettings::maxUndoSteps());
    }
    setWorking(tiles.image(), tiles);
    if (pushUndo) history_.trimPixelHistoryToBytes(historyMemoryBudget_, workingTiles_);
    updateHistoryFlags();
    if (brush().isBrushStrokeActive.get())
        schedulePreviewUpdate();
    else
        renderPreviewImmediately();
}

void ImageEditorViewModel::pushImageUndoStep() {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    const imaging::TiledImage tiles = workingCIImage->has_value() ? workingTiles_ : imaging::TiledImage();
    history_.pushImage(PixelHistoryEntry{*source, tiles, std::nullopt, nullptr}, AppSettings::maxUndoSteps());
    history_.trimPixelHistoryToBytes(historyMemoryBudget_, workingTiles_);
    updateHistoryFlags();
}

void ImageEditorViewModel::resetAdjustmentsAfterCommit() {
    const ColorAdjustments& live = adjustments.get();
    if (live == ColorAdjustments::defaultValue()) return;
    if (!history_.imageUndoStack.empty() && !history_.imageUndoStack.back().adjustments)
        history_.imageUndoStack.back().adjustments = live;
    adjustments = ColorAdjustments::defaultValue();
}

void ImageEditorViewModel::restoreAdjustmentsFromHistory(const ColorAdjustments& value) {
    isRestoringHistory_ = true;
    adjustments = value;
    isRestoringHistory_ = false;
}

bool ImageEditorViewModel::undoLayerStroke() {
    const std::optional<LayerBrushSnapshot> snapshot = layers().layerBrushUndo.get();
    if (!snapshot) return false;
    // The snapshot shares its untouched tiles with the layer: restoring it
    // copies nothing and writes no file.
    if (!layers().commitImageLayerPixels(snapshot->pixels, snapshot->id))
        return false;  // the layer is gone: the snapshot stays, pixel history goes next
    layers().layerBrushUndo = std::nullopt;
    updateHistoryFlags();
    statusText = QStringLiteral("History step — layer paint undone");
    return true;
}

void ImageEditorViewModel::stepPixelHistory(std::vector<PixelHistoryEntry>& from,
                                            std::vector<PixelHistoryEntry>& to) {
    PixelHistoryEntry entry = std::move(from.back());
    from.pop_back();
    if (workingCIImage->has_value()) {
        // The step going the other way keeps the adjustments this one restores,
        // so stepping back again restores both too.
        std::optional<ColorAdjustments> live;
        if (entry.adjustments) live = adjustments.get();
        to.push_back(PixelHistoryEntry{*workingCIImage.get(), workingTiles_, live, nullptr});
        if (entry.placement)
            to.back().placement = std::make_shared<const LayerPlacement>(
                entry.placement->stack ? LayerPlacement::captureWithLayers(layers(), text(), figures())
                                       : LayerPlacement::capture(layers(), text(), figures()));
    }
    setWorking(entry.image, entry.tiles);
    if (entry.placement) entry.placement->apply(layers(), text(), figures());
    if (entry.adjustments) restoreAdjustmentsFromHistory(*entry.adjustments);
    updateHistoryFlags();
    renderPreviewImmediately();
}

void ImageEditorViewModel::stepAdjustmentHistory(std::vector<ColorAdjustments>& from,
                                                 std::vector<ColorAdjustments>& to) {
    const ColorAdjustments value = from.back();
    from.pop_back();
    if (const ImageDocumentRef& doc = document.get()) to.push_back(doc->adjustments);
    restoreAdjustmentsFromHistory(value);
    updateHistoryFlags();
    renderPreviewImmediately();
}

void ImageEditorViewModel::undo() {
    if (undoLayerStroke()) return;
    if (!history_.imageUndoStack.empty()) {
        stepPixelHistory(history_.imageUndoStack, history_.imageRedoStack);
        // What the undo replaced is let go when keeping it for redo would pass
        // the history's budget (an undone upscale holds its whole size).
        while (!history_.imageRedoStack.empty() &&
               history_.pixelHistoryBytes(workingTiles_) > historyMemoryBudget_)
            history_.imageRedoStack.erase(history_.imageRedoStack.begin());
        updateHistoryFlags();
        statusText = QStringLiteral("History step — undo (%1 remaining)").arg(history_.imageUndoStack.size());
    } else if (!history_.adjustmentUndoStack.empty()) {
        stepAdjustmentHistory(history_.adjustmentUndoStack, history_.adjustmentRedoStack);
        statusText = QStringLiteral("History step — adjustment undone");
    }
}

void ImageEditorViewModel::redo() {
    // Redo appends to the undo stacks without trimming them to the cap.
    if (!history_.imageRedoStack.empty()) {
        stepPixelHistory(history_.imageRedoStack, history_.imageUndoStack);
        statusText = QStringLiteral("History step — redo");
    } else if (!history_.adjustmentRedoStack.empty()) {
        stepAdjustmentHistory(history_.adjustmentRedoStack, history_.adjustmentUndoStack);
        statusText = QStringLiteral("History step — redo adjustment");
    }
}

void ImageEditorViewModel::revertToPristine() {
    if (!document.get()) return;
    // Queued like every whole-photo commit, so it lands after those asked for before it.
    JobQueue::Job job;
    job.name = QStringLiteral("Revert");
    job.text = QStringLiteral("Reverting to original photo") + QChar(0x2026);
    job.begin = [this]() -> std::optional<JobQueue::Started> {
        const ImageDocumentRef doc = document.get();
        if (!doc) return std::nullopt;
        // The opened pixels are usually in tile storage already: nothing to render then.
        const imaging::TiledImage ready = pristineTiles_;
        const imaging::Image pristine = ImageProcessingManager::boundedImage(doc->pristineCIImage);
        const std::shared_ptr<imaging::RenderContext> context = processor.context();
        const WorkToken token = currentWorkToken();
        JobQueue::Started started;
        started.work = [ready, pristine, context, this](JobProgress& progress) -> JobQueue::Install {
            const imaging::TiledImage tiles =
                !ready.isEmpty() ? ready
                                 : imaging::TiledImage::materialize(pristine, *context,
                                                                    imaging::TiledImage::Keep::workingValues,
                                                                    progress.tileWatch());
            progress.checkCancelled();
            if (tiles.isEmpty()) throw std::runtime_error("the original photo is empty");
            return [this, tiles] { commitTiles(tiles, true); };
        };
        started.isCurrent = [this, token] { return isUnchanged(token); };
        return started;
    };
    job.finished = [this](JobQueue::Outcome outcome) {
        if (outcome != JobQueue::Outcome::installed) return;
        // Undoing the revert brings the edited pixels back with their adjustments and text layers.
        resetAdjustmentsAfterCommit();
        attachPlacementToLastImageStep(
            std::make_shared<const LayerPlacement>(LayerPlacement::captureWithLayers(layers(), text(), figures())));
        text().textLayers = {};
        text().activeTextLayer = std::nullopt;
        text().textLayerSelected = false;
        // Image layers (stickers, renders) are not the photo and stay: the line says so.
        const std::size_t kept = layers().imageLayers->size();
        statusText = QStringLiteral("Reverted to original photo") +
                     (kept == 0 ? QString()
                      : kept == 1 ? QStringLiteral(" \u00B7 1 image layer kept")
                                  : QStringLiteral(" \u00B7 %1 image layers kept").arg(kept));
    };
    jobs_->enqueue(std::move(job));
}

void ImageEditorViewModel::commitToolApply(const QString& name) {
    // Without a photo nothing was applied; the panels keep Apply enabled, so say why.
    if (!document()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    // The look as it is when the job's turn comes.
    CommitJob job;
    job.name = name;
    job.recipe = [this](const imaging::Image&) { return renderedCIImageWithoutFigures(); };
    job.committed = [this, name] {
        // The look is now in the pixels; undo restores the unbaked pixels and the look.
        resetAdjustmentsAfterCommit();
        renderPreviewImmediately();
        statusText = name + QStringLiteral(" applied to photo");
    };
    CommitJobs::start(*this, std::move(job));
}

void ImageEditorViewModel::pushAdjustmentHistory() {
    const ImageDocumentRef& doc = document.get();
    if (!doc || isRestoringHistory_) return;
    history_.pushAdjustments(doc->adjustments, AppSettings::maxUndoSteps());
    updateHistoryFlags();
}

void ImageEditorViewModel::clearHistory() {
    history_.clear();
    updateHistoryFlags();
}

void ImageEditorViewModel::updateHistoryFlags() {
    canUndo = layers().layerBrushUndo->has_value() || history_.hasUndo();
    canRedo = history_.hasRedo();
}
