/*
 * Runs one paint-bucket click as background work. On the main thread it checks the per-stroke and
 * running flags, builds the engine call from the brush state, and captures a work token. A worker
 * then applies the studio brush engine and stores only the changed box into a copy of the working
 * tiles, or materializes the whole bounded image. Back on the main thread, the delivery clears the
 * running flag, drops the result if the token no longer matches, and otherwise commits it, records
 * its box and resets the adjustments.
 */
#include "app/editor/brush/PaintBucketJob.h"

#include "app/core/AppModule.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/BrushStrokeRules.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/TiledImage.h"

#include <vector>

namespace PaintBucketJob {

void start(ImageEditorViewModel& editor, const imaging::Image& source, QPointF at) {
    BrushPart& b = editor.brush();
    // The consumed flag is set below before the work starts, so any further calls in the same
    // stroke return here even while the fill is still pending.
    if (b.paintBucketConsumed()) return;  // once per stroke
    if (b.paintBucketRunning) {
        editor.statusText = QStringLiteral("Paint Bucket \u2014 still filling") + QChar(0x2026);
        return;
    }
    // Set only after both refusals, so a click refused because a fill is running does not use up
    // the stroke's one fill.
    b.paintBucketConsumed = true;
    const StudioTool tool = StudioTool::paintBucket;
    const bool symmetric = b.symmetryPaintX() || b.symmetryPaintY();
    // One fill, at the clicked point only, with symmetry on as well.
    const auto& last = b.brushStrokeLastPoint.get();
    // Two radii to the left of the click, e.g. radius 20 gives (-40, 0), kept on the brush as the
    // clone sample offset.
    const QPointF offset(-2 * b.brushRadius(), 0);
    b.cloneSampleOffset = offset;
    // The movement since the previous point; it is zero when no earlier point exists.
    const BrushStrokeRules::DabGeometry dab{at, b.brushRadius(), offset, last ? at - *last : QPointF()};
    BrushStrokeRules::EngineCall call = BrushStrokeRules::engineCall(b, tool, source, dab, std::nullopt);
    b.brushStrokeLastPoint = at;
    editor.statusText = title(tool) + (symmetric ? QStringLiteral(" \u00B7 symmetry paint") : QStringLiteral(" \u00B7 painting"));
    b.paintBucketRunning = true;
    // Taken before the work starts so the delivery can tell whether the photo changed while the
    // worker ran.
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    // The working tiles and both contexts are captured into the closure for the worker; the editor
    // is reached through a pointer on both threads.
    editor.startWork([ed = &editor, call = std::move(call), tiles = editor.workingTiles(),
                      context = b.brushEngine.context(), whole = editor.processor.context(),
                      token, inStroke = b.isBrushStrokeActive()]() mutable -> WorkExecutor::Delivery {
        const BrushDabResult r = StudioBrushEngine(context).apply(call.tool, call.image, call.at, call.radius,
                                                                  call.hardness, call.strength, call.settings);
        const imaging::Image painted = r.image;
        std::vector<imaging::Rect> boxes;
        // An empty changed rectangle leaves no boxes, which makes the result empty and skips the
        // commit.
        if (!r.changedRect.isEmpty()) boxes.push_back(r.changedRect.integral());
        // Stored as the commit of each box would store it: only the boxes' tiles anew.
        std::optional<imaging::TiledImage> result;
        if (!boxes.empty()) {
            const imaging::Image bounded = ImageProcessingManager::boundedImage(painted);
            // Tiles are reused only when they cover exactly the bounded image's extent; otherwise
            // the whole image is stored anew.
            if (!tiles.isEmpty() && tiles.extent() == bounded.extent()) {
                for (const imaging::Rect& box : boxes) tiles = tiles.replacingRegion(bounded, box, *context);
                result = tiles;
            } else {
                result = imaging::TiledImage::materialize(bounded, *whole);
            }
        }
        return [ed, result = std::move(result), boxes = std::move(boxes), token, inStroke] {
            ImageEditorViewModel& editor = *ed;
            BrushPart& b = editor.brush();
            // Cleared before any early return, so a dropped or empty result still frees the next
            // click.
            b.paintBucketRunning = false;
            if (!editor.isUnchanged(token)) {
                editor.statusText = QStringLiteral("Paint Bucket dropped \u2014 the photo changed meanwhile");
                return;
            }
            // A fill that changed nothing has nothing to commit, and so no undo step.
            if (!result) return;
            const bool stroke = b.isBrushStrokeActive();
            // The flag is true outside a stroke, and within a stroke only until its first fill has
            // been committed.
            editor.commitTiles(*result, !stroke || !b.strokeCommitted);
            for (const imaging::Rect& box : boxes)
                if (b.unshownDabBoxes.size() < 1024) b.unshownDabBoxes.push_back(box);
            if (stroke)
                b.strokeCommitted = true;
            else if (inStroke)  // the stroke ended before the fill landed: its closing status comes now
                editor.statusText = title(StudioTool::paintBucket) + QStringLiteral(" stroke applied \u2014 Undo available");
            // Done after the commit, so the committed pixels are the ones painted before the
            // reset.
            editor.resetAdjustmentsAfterCommit();
        };
    });
}

}  // namespace PaintBucketJob
