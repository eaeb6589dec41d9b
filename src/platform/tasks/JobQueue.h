#pragma once
#include "platform/observation/Published.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobProgress.h"
#include "platform/tasks/WorkExecutor.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Long work the user waits for, one job at a time and in the order asked for.
// A job's turn begins on the main thread (it takes its snapshot then, so a
// job queued behind another starts from that one's result), its work runs
// on the executor with a JobProgress, and its result is installed on the
// main thread only while the snapshot is still current and nobody cancelled.
// The fields below drive the status line's progress bar; a module's state
// object owns one queue and shows it (the editor's is editor.jobs()).
class JobQueue : public ObservableObject {
    Q_OBJECT
public:
    using Install = std::function<void()>;
    // Runs on a worker. Throws JobCancelled (through JobProgress) when
    // cancelled; any other exception fails the job with its text.
    using Work = std::function<Install(JobProgress&)>;

    // What a job's turn starts: the work over its snapshot, and whether that
    // snapshot still holds when the result arrives (e.g. a work token check).
    struct Started {
        Work work;
        std::function<bool()> isCurrent;
        // Status when the result arrives stale; "<name> dropped: the photo changed meanwhile" if empty.
        QString staleStatus;
    };
    enum class Outcome { installed, cancelled, stale, failed, skipped };
    struct Job {
        // Names the operation in statuses ("Upscale 2x failed: …").
        QString name;
        // The status line's text while it runs ("Applying Upscale 2x…").
        QString text;
        // Main thread, when the job's turn comes; nothing: skip it (it has
        // said why in the status itself).
        std::function<std::optional<Started>()> begin;
        // Main thread, exactly once per job, whatever became of it.
        std::function<void(Outcome)> finished;
    };

    // `showStatus` writes the owner's status line (cancelled, failed, stale).
    JobQueue(WorkExecutor& executor, Clock& clock, std::function<void(const QString&)> showStatus,
             QObject* parent = nullptr);
    ~JobQueue() override;

    // Starts the job now when nothing runs, else after those before it.
    void enqueue(Job job);
    // Cancels the running job and drops the waiting ones; the status then
    // says "Cancelled" and nothing they would have installed is.
    void cancel();
    bool isBusy() const { return running_ != nullptr || !waiting_.empty(); }
    int waitingCount() const { return int(waiting_.size()); }
    // The running job's name (empty when none).
    QString runningName() const;

    void setClock(Clock& clock) { clock_ = &clock; }

    static constexpr qint64 kShowProgressAfterMs = 300;
    static constexpr qint64 kPollMs = 50;

    // A job runs (or is being cancelled).
    Published<bool> isRunning{this, false};
    // True from 300 ms into a job until it ends: short jobs show nothing.
    Published<bool> showsProgress{this, false};
    // 0…1; reaches 1 exactly once per installed job, never for others.
    Published<double> fraction{this, 0.0};
    Published<QString> text{this, QString()};
    Published<bool> isCancelling{this, false};

private:
    struct Running;
    void startNext();
    void deliver(quint64 serial, Install install, QString failure);
    void poll(quint64 serial);
    void endRunning();

    WorkExecutor& executor_;
    Clock* clock_;
    std::function<void(const QString&)> showStatus_;
    std::deque<Job> waiting_;
    std::shared_ptr<Running> running_;
    quint64 serial_ = 0;
    bool starting_ = false;
};
