#pragma once
// The batch pipeline: one ordered list of operations over many image files,
// one output per decodable input, written into one folder. Runs on the
// caller's thread (a worker); each render spreads over the engine's pool.

#include "app/batch/model/BatchTypes.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/frames/PhotoFrameStyle.h"
#include "platform/imaging/Image.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace imaging {
class RenderContext;
}

class BatchProcessor {
public:
    BatchProcessor(ColorAdjustments adjustments, double longEdge, QString namePrefix,
                   PhotoFrameStyle frameStyle = PhotoFrameStyle::roundedSoft,
                   std::shared_ptr<imaging::RenderContext> context = {});

    enum class Ending { completed, cancelled, failed };
    struct Outcome {
        Ending ending = Ending::completed;
        int written = 0;
        int renamed = 0;       // outputs that took a "-2"… suffix
        QString failure;       // the reason, when failed
        std::vector<QString> outputs;
        std::vector<QString> skipped;  // names of the files that could not be read, in run order
    };
    // Called once after each file (written or skipped), from the running
    // thread, with files done / max(items, 1): a run that ends ends at 1.
    using Progress = std::function<void(double fraction)>;

    // Cancellation is noticed between files: the file under way is finished.
    // A file that does not decode is skipped and named in `skipped`; a failed write ends
    // the run and earlier outputs stay. Sources are never written over.
    Outcome process(const std::vector<BatchJobItem>& items, const std::vector<BatchStackItem>& stack,
                    const QUrl& destinationFolder, const Progress& progress = {},
                    const std::atomic<bool>* cancel = nullptr) const;
    // One enabled row per member, in declaration order.
    Outcome process(const std::vector<BatchJobItem>& items, const std::vector<BatchOperation>& operations,
                    const QUrl& destinationFolder, const Progress& progress = {},
                    const std::atomic<bool>* cancel = nullptr) const;

    // What the operations make of one decoded image; `png` and `renamed`
    // receive the format and naming flags.
    imaging::Image apply(const imaging::Image& image, const std::vector<BatchOperation>& operations, bool& png,
                         bool& renamed) const;

    // The refusal of a long edge that cannot scale (zero, negative, not a number), else empty.
    static QString longEdgeProblem(double longEdge);

private:
    ColorAdjustments adjustments_;
    double longEdge_;
    QString namePrefix_;
    PhotoFrameStyle frameStyle_;
    std::shared_ptr<imaging::RenderContext> context_;
};
