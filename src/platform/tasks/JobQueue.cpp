#include "platform/tasks/JobQueue.h"

#include <QPointer>

#include <new>

struct JobQueue::Running {
    Job job;
    Started started;
    std::shared_ptr<JobProgress> progress = std::make_shared<JobProgress>();
    quint64 serial = 0;
    Clock::CallId showCall = 0;
    Clock::CallId pollCall = 0;
};

JobQueue::JobQueue(WorkExecutor& executor, Clock& clock, std::function<void(const QString&)> showStatus,
                   QObject* parent)
    : ObservableObject(parent), executor_(executor), clock_(&clock), showStatus_(std::move(showStatus)) {}

JobQueue::~JobQueue() {
    // The worker stops at its next check; its result is never delivered.
    if (running_) running_->progress->cancel();
}

QString JobQueue::runningName() const { return running_ ? running_->job.name : QString(); }

void JobQueue::enqueue(Job job) {
    waiting_.push_back(std::move(job));
    startNext();
}

void JobQueue::cancel() {
    std::deque<Job> dropped;
    dropped.swap(waiting_);
    for (Job& job : dropped)
        if (job.finished) job.finished(Outcome::cancelled);
    if (running_) {
        running_->progress->cancel();
        isCancelling = true;
        text = QStringLiteral("Cancelling") + QChar(0x2026);
    } else if (!dropped.empty()) {
        if (showStatus_) showStatus_(QStringLiteral("Cancelled"));
    }
}

void JobQueue::startNext() {
    // A job finishing inside run() (an inline executor) starts the next one
    // itself; this loop then only picks up what is left.
    if (starting_) return;
    starting_ = true;
    while (!running_ && !waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        std::optional<Started> started = job.begin ? job.begin() : std::nullopt;
        if (!started || !started->work) {
            if (job.finished) job.finished(Outcome::skipped);
            continue;
        }
        auto run = std::make_shared<Running>();
        run->job = std::move(job);
        run->started = std::move(*started);
        run->serial = ++serial_;
        running_ = run;
        isCancelling = false;
        fraction = 0.0;
        text = run->job.text;
        showsProgress = false;
        isRunning = true;
        const quint64 serial = run->serial;
        run->showCall = clock_->callAfter(kShowProgressAfterMs, this, [this, serial] {
            if (running_ && running_->serial == serial) showsProgress = true;
        });
        run->pollCall = clock_->callAfter(kPollMs, this, [this, serial] { poll(serial); });

        QPointer<JobQueue> self(this);
        executor_.run(this, [work = run->started.work, progress = run->progress, self, serial]() -> WorkExecutor::Delivery {
            Install install;
            QString failure;
            try {
                progress->checkCancelled();
                install = work(*progress);
            } catch (const JobCancelled&) {
            } catch (const std::bad_alloc&) {
                failure = QStringLiteral("not enough memory");
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            return [self, serial, install = std::move(install), failure] {
                if (self) self->deliver(serial, install, failure);
            };
        });
        // Delivered inside run(): running_ is already clear and the loop goes on.
    }
    starting_ = false;
}

void JobQueue::poll(quint64 serial) {
    if (!running_ || running_->serial != serial) return;
    fraction = running_->progress->fraction();
    if (!running_->progress->isCancelled()) {
        const QString own = running_->progress->text();
        text = own.isEmpty() ? running_->job.text : own;
    }
    running_->pollCall = clock_->callAfter(kPollMs, this, [this, serial] { poll(serial); });
}

void JobQueue::endRunning() {
    if (!running_) return;
    clock_->cancel(running_->showCall);
    clock_->cancel(running_->pollCall);
    running_.reset();
}

void JobQueue::deliver(quint64 serial, Install install, QString failure) {
    if (!running_ || running_->serial != serial) return;
    const std::shared_ptr<Running> run = running_;
    endRunning();
    Outcome outcome = Outcome::installed;
    QString status;
    if (run->progress->isCancelled()) {
        outcome = Outcome::cancelled;
        status = QStringLiteral("Cancelled");
    } else if (!failure.isEmpty()) {
        outcome = Outcome::failed;
        status = run->job.name + QStringLiteral(" failed: ") + failure;
    } else if (run->started.isCurrent && !run->started.isCurrent()) {
        outcome = Outcome::stale;
        status = run->started.staleStatus.isEmpty()
                     ? run->job.name + QStringLiteral(" dropped: the photo changed meanwhile")
                     : run->started.staleStatus;
    }
    if (outcome == Outcome::installed) {
        fraction = 1.0;
        if (install) install();
    } else if (showStatus_) {
        showStatus_(status);
    }
    showsProgress = false;
    isCancelling = false;
    isRunning = false;
    fraction = 0.0;
    text = QString();
    if (run->job.finished) run->job.finished(outcome);
    startNext();
}
