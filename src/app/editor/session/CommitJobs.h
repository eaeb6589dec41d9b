#pragma once
#include "platform/imaging/Image.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

class ImageEditorViewModel;
class JobProgress;
namespace imaging {
class RenderContext;
class TiledImage;
}  // namespace imaging

// A whole-photo commit rendered on a worker through editor.jobs(): the
// recipe is built from the photo as it is when the job's turn comes (so
// commits asked for in a row apply in order), its tiles render with progress
// and stop on cancel, and the result becomes one undo step only while the
// photo is unchanged. A result over the memory budget is refused before
// anything renders.
struct CommitJob {
    // "Sepia", "Rotate Left": names it in statuses.
    QString name;
    // Main thread, on the job's turn: the new image made from the current
    // one. Nothing: no commit (the recipe wrote the status if it refused).
    std::function<std::optional<imaging::Image>(const imaging::Image& source)> recipe;
    // Instead of `recipe`, for a result that differs from the photo only
    // inside `changedRegion` (a text's box): the undo step then shares every
    // tile outside it.
    struct Made {
        imaging::Image image;
        std::optional<imaging::Rect> changedRegion;
    };
    std::function<std::optional<Made>(const imaging::Image& source)> regionRecipe;
    // Main thread, right after the commit landed (status, adjustments reset…).
    std::function<void()> committed;
    // Main thread, always last, whether it committed or not.
    std::function<void()> whenDone;
};

namespace CommitJobs {

// Queues the commit; with no photo open only whenDone runs.
void start(ImageEditorViewModel& editor, CommitJob job);

// Worker: `bounded` (a boundedImage) rendered into the tiles a commit
// installs, reporting progress and stopping on cancel. Throws JobCancelled
// when cancelled and std::runtime_error when nothing renders.
imaging::TiledImage renderCommitTiles(const imaging::Image& bounded, const imaging::RenderContext& context,
                                      JobProgress& progress);

// Bytes the committed tiles of an image of this extent take (working values
// in half floats, with the reduced levels).
std::size_t committedBytes(const imaging::Rect& extent);

// Null when a result of `extent` fits the memory budget, else the status
// that refuses `name`, naming the size.
std::optional<QString> refusalOverBudget(const QString& name, const imaging::Rect& extent, std::size_t budget);

}  // namespace CommitJobs
