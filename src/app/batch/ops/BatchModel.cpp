/*
 * Holds the batch screen's published state and runs batches off the UI thread. runBatch checks the
 * folder and long edge, then snapshots the items, stack, long edge, prefix and editor settings
 * into a BatchProcessor and hands it to the WorkExecutor. Progress comes back through queued
 * calls, and the ending comes back through the returned delivery. Each run is stamped with run_,
 * so progress or an ending from an earlier run is dropped once a newer run or showFinishedRun has
 * bumped the counter. cancel_ is a flag the worker checks before each file.
 */
#include "app/batch/ops/BatchModel.h"

#include "app/batch/ops/BatchProcessor.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/WorkExecutor.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

// " 2 could not be read and were skipped: a.jpg, b.png." — at most three names.
QString skippedText(const std::vector<QString>& skipped) {
    if (skipped.empty()) return {};
    constexpr std::size_t kNamed = 3;
    QStringList names;
    for (std::size_t i = 0; i < skipped.size() && i < kNamed; ++i) names << skipped[i];
    QString text = skipped.size() == 1 ? QStringLiteral(" 1 file could not be read and was skipped: ")
                                       : QStringLiteral(" %1 files could not be read and were skipped: ").arg(skipped.size());
    text += names.join(QStringLiteral(", "));
    // With five skipped files, the first three are named and " and 2 more" follows.
    if (skipped.size() > kNamed) text += QStringLiteral(" and %1 more").arg(skipped.size() - kNamed);
    return text + QLatin1Char('.');
}

}  // namespace

// Completed and cancelled runs add both the renamed note and the skipped note; a failed run shows
// its failure and the skipped note, but no renamed note.
QString BatchModel::endingText(const BatchProcessor::Outcome& out) {
    const QString renamed =
        out.renamed > 0 ? QStringLiteral(" %1 renamed so no file was written over.").arg(out.renamed) : QString();
    const QString skipped = skippedText(out.skipped);
    switch (out.ending) {
    case BatchProcessor::Ending::completed:
        return QStringLiteral("Batch complete \u2014 %1 files.").arg(out.written) + renamed + skipped;
    case BatchProcessor::Ending::cancelled:
        return QStringLiteral("Batch cancelled \u2014 %1 files written.").arg(out.written) + renamed + skipped;
    case BatchProcessor::Ending::failed:
        break;
    }
    // After 3 written files, a failure reads as the failure text followed by " — 3 files written
    // before it."; with none written, it is the failure text alone.
    return (out.written > 0 ? QStringLiteral("%1 \u2014 %2 files written before it.").arg(out.failure).arg(out.written)
                            : out.failure) +
           skipped;
}

void BatchModel::showFinishedRun(const std::vector<BatchJobItem>& runItems, const std::vector<BatchStackItem>& runStack,
                                 double runLongEdge, const QString& runPrefix, const BatchProcessor::Outcome& out) {
    // Returning here keeps a live run's progress and ending from being replaced by the audit's
    // results.
    if (isRunning.get()) return;
    ++run_;  // a late delivery of an earlier run must not overwrite this one
    items = runItems;
    stack = runStack;
    longEdge = runLongEdge;
    prefix = runPrefix;
    // Cancelled and failed runs show zero progress, not the fraction they reached.
    progress = out.ending == BatchProcessor::Ending::completed ? 1.0 : 0.0;
    message = endingText(out);
}

BatchModel::BatchModel(ImageEditorViewModel& editor, WorkExecutor* executor, QObject* parent)
    : ObservableObject(parent), editor_(editor), executor_(executor ? *executor : WorkExecutor::standard()) {}

// Raising the flag makes a run under way stop before its next file; its delivery and queued
// progress find the QPointer cleared and do nothing.
BatchModel::~BatchModel() {
    if (cancel_) cancel_->store(true);
}

void BatchModel::addImages(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    items.mutate([&](std::vector<BatchJobItem>& list) {
        for (const QUrl& u : urls) list.emplace_back(u);
    });
}

void BatchModel::clear() { items = {}; }

void BatchModel::setEnabled(int row, bool enabled) {
    // An out-of-range row or an unchanged value returns before mutate is called.
    if (row < 0 || row >= int(stack.get().size()) || stack.get()[row].enabled == enabled) return;
    stack.mutate([&](std::vector<BatchStackItem>& s) { s[row].enabled = enabled; });
}

void BatchModel::moveRow(int from, int to) {
    const int n = int(stack.get().size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    stack.mutate([&](std::vector<BatchStackItem>& s) {
        // The row is copied before erase, because erase would invalidate a reference to it; moving
        // row 0 to 2 in [A,B,C] gives [B,C,A].
        BatchStackItem row = s[from];
        s.erase(s.begin() + from);
        s.insert(s.begin() + to, row);
    });
}

bool BatchModel::canRun() const {
    return !items.get().empty() && !isRunning.get() &&
           std::any_of(stack.get().begin(), stack.get().end(), [](const BatchStackItem& r) { return r.enabled; });
}

void BatchModel::runBatch(const std::optional<QUrl>& folder) {
    if (isRunning.get()) return;
    if (!folder) {
        message = QStringLiteral("Choose an output folder to continue.");
        return;
    }
    // The long edge is checked only when an enabled resize row will use it, so a bad value with
    // resize turned off still runs.
    const bool resizes = std::any_of(stack.get().begin(), stack.get().end(), [](const BatchStackItem& r) {
        return r.enabled && r.operation == BatchOperation::resizeLongEdge;
    });
    if (const QString problem = BatchProcessor::longEdgeProblem(longEdge.get()); resizes && !problem.isEmpty()) {
        message = problem;
        return;
    }
    // Bumping run_ makes deliveries from any earlier run stale.
    const quint64 run = ++run_;
    // Each run gets a fresh flag, which the worker holds by its own shared_ptr, so the flag
    // outlives the model if needed.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    isRunning = true;
    progress = 0;
    message = QStringLiteral("Running") + QChar(0x2026);
    // The processor takes the adjustments, long edge, prefix and frame by value now, so edits made
    // during the run do not reach it.
    auto processor = std::make_shared<const BatchProcessor>(editor_.adjustments.get(), longEdge.get(), prefix.get(),
                                                            editor_.looks().selectedFrame.get());
    QPointer<BatchModel> self(this);
    // Items and stack are captured as copies, so the worker never reads the Published values while
    // the screen changes them.
    executor_.run(this, [self, run, processor, items = items.get(), stack = stack.get(), folder = *folder,
                         cancel = cancel_]() -> WorkExecutor::Delivery {
        const BatchProcessor::Outcome out = processor->process(
            items, stack, folder,
            [self, run](double fraction) {
                // Each file's progress reaches the screen through the event loop.
                QMetaObject::invokeMethod(
                    self.data(), [self, run, fraction] { if (self) self->progressed(run, fraction); },
                    Qt::QueuedConnection);
            },
            cancel.get());
        // The delivery touches state only if the model still exists and this run is still the
        // current one.
        return [self, run, out] {
            if (!self || run != self->run_) return;
            // A cancelled or failed run keeps the last fraction reported.
            if (out.ending == BatchProcessor::Ending::completed) self->progress = 1.0;
            self->message = endingText(out);
            self->isRunning = false;
            // Dropping the flag turns cancel() into a no-op until the next run starts.
            self->cancel_.reset();
        };
    });
}

void BatchModel::progressed(quint64 run, double fraction) {
    // Stale runs are ignored, and progress only rises, so a queued fraction that arrives late
    // cannot move the bar backwards.
    if (run != run_) return;
    if (fraction > progress.get()) progress = fraction;
}

void BatchModel::cancel() {
    if (!isRunning.get() || !cancel_) return;
    cancel_->store(true);
    // The run keeps going until the worker reaches its next check of the flag.
    message = QStringLiteral("Cancelling after the file under way") + QChar(0x2026);
}
