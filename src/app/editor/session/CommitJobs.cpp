/*
 * Runs a commit as a queued job. At begin, a recipe builds the result image from the current
 * source, and the job is refused with a status line when the result's estimated size exceeds the
 * memory budget. Otherwise the queue gets a work step that renders tiles, either the whole result
 * or only a changed region over the working tiles. That step returns an install that calls
 * commitTiles, and isCurrent ties the install to the work token taken at begin. When the outcome
 * arrives, committed runs only after an install, and whenDone runs every time.
 */
#include "app/editor/session/CommitJobs.h"

#include "app/core/MemoryBudget.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/JobQueue.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

std::size_t CommitJobs::committedBytes(const imaging::Rect& extent) {
    const imaging::Rect r = extent.integral();
    if (!r.isFinite() || r.isEmpty()) return 0;
    // Four half floats per pixel, and a twelfth more for the reduced levels.
    const double bytes = r.width * r.height * 8.0 * 13.0 / 12.0;
    // A size past size_t's range saturates at its maximum, so the budget check refuses it instead
    // of overflowing.
    return bytes >= double(std::numeric_limits<std::size_t>::max()) ? std::numeric_limits<std::size_t>::max()
                                                                   : std::size_t(bytes);
}

std::optional<QString> CommitJobs::refusalOverBudget(const QString& name, const imaging::Rect& extent,
                                                     std::size_t budget) {
    const std::size_t need = committedBytes(extent);
    if (need <= budget) return std::nullopt;
    return name + QStringLiteral(" not applied: the result would need ") + MemoryBudget::sizeText(need) +
           QStringLiteral(", more than the memory budget of ") + MemoryBudget::sizeText(budget);
}

imaging::TiledImage CommitJobs::renderCommitTiles(const imaging::Image& bounded, const imaging::RenderContext& context,
                                                  JobProgress& progress) {
    const imaging::TiledImage tiles = imaging::TiledImage::materialize(
        bounded, context, imaging::TiledImage::Keep::workingValues, progress.tileWatch());
    progress.checkCancelled();
    if (tiles.isEmpty()) throw std::runtime_error("the result is empty");
    return tiles;
}

void CommitJobs::start(ImageEditorViewModel& editor, CommitJob commit) {
    // The commit is shared because both the begin and the finished closures use it.
    auto shared = std::make_shared<CommitJob>(std::move(commit));
    JobQueue::Job job;
    job.name = shared->name;
    job.text = QStringLiteral("Applying ") + shared->name + QChar(0x2026);
    job.begin = [&editor, shared]() -> std::optional<JobQueue::Started> {
        const std::optional<imaging::Image> source = editor.currentSourceImage();
        // No source, an empty source or no recipe at all ends the job at begin with no result.
        if (!source || source->isEmpty() || (!shared->recipe && !shared->regionRecipe)) return std::nullopt;
        std::optional<CommitJob::Made> made;
        // When both recipes are set, regionRecipe is used.
        if (shared->regionRecipe)
            made = shared->regionRecipe(*source);
        else if (std::optional<imaging::Image> image = shared->recipe(*source))
            made = CommitJob::Made{*image, std::nullopt};
        if (!made) return std::nullopt;
        const imaging::Image bounded = ImageProcessingManager::boundedImage(made->image);
        if (const std::optional<QString> refusal =
                refusalOverBudget(shared->name, bounded.extent(), MemoryBudget::bytes())) {
            editor.statusText = *refusal;
            return std::nullopt;
        }
        const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
        const std::shared_ptr<imaging::RenderContext> context = editor.processor.context();
        JobQueue::Started started;
        // The install runs on the main thread, and only while the queue (owned
        // by the editor) still exists.
        // A region commit renders only the tiles it touches over the photo's own.
        const imaging::TiledImage base = editor.workingTiles();
        // The region path is taken only when the working tiles cover exactly the result's extent;
        // any mismatch renders the whole result.
        const std::optional<imaging::Rect> region =
            made->changedRegion && !base.isEmpty() && base.extent() == bounded.extent() ? made->changedRegion
                                                                                       : std::nullopt;
        started.work = [bounded, context, base, region, &editor](JobProgress& progress) -> JobQueue::Install {
            imaging::TiledImage tiles;
            if (region) {
                tiles = base.replacingRegion(bounded, *region, *context);
                progress.checkCancelled();
                // A region render that comes out empty fails the same way as a full render.
                if (tiles.isEmpty()) throw std::runtime_error("the result is empty");
            } else {
                tiles = renderCommitTiles(bounded, *context, progress);
            }
            return [&editor, tiles] { editor.commitTiles(tiles, true); };
        };
        started.isCurrent = [&editor, token] { return editor.isUnchanged(token); };
        return started;
    };
    job.finished = [shared](JobQueue::Outcome outcome) {
        // committed needs an installed outcome, while whenDone runs for cancelled or failed jobs
        // as well.
        if (outcome == JobQueue::Outcome::installed && shared->committed) shared->committed();
        if (shared->whenDone) shared->whenDone();
    };
    editor.jobs().enqueue(std::move(job));
}
