#include "platform/tasks/WorkExecutor.h"

#include "platform/system/ThreadPriority.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

WorkExecutor::Delivery runGuarded(const WorkExecutor::Job& job) {
    try {
        return job();
    } catch (const std::exception& e) {
        qWarning("A background job failed: %s", e.what());
    } catch (...) {
        qWarning("A background job failed");
    }
    return {};
}

// Delivers only while the context lives (a job started without one always delivers).
class Recipient {
public:
    explicit Recipient(QObject* context) : context_(context), hasContext_(context != nullptr) {}
    bool isGone() const { return hasContext_ && !context_; }

private:
    QPointer<QObject> context_;
    bool hasContext_;
};

class ThreadPoolExecutor final : public WorkExecutor {
public:
    // The continuation targets an object that lives as long as the process;
    // whether the caller's context still exists is checked on arrival.
    ThreadPoolExecutor() : hub_(new QObject) {
        if (QCoreApplication* app = QCoreApplication::instance()) hub_->moveToThread(app->thread());
    }

    void run(QObject* context, Job job) override {
        // Always posted, never attached as a continuation: a continuation on a
        // future that has already finished runs at once inside run().
        QtConcurrent::run(QThreadPool::globalInstance(),
                          [job = std::move(job), hub = hub_, recipient = Recipient(context)] {
                              ThreadPriority::becomeBackground();
                              Delivery deliver = runGuarded(job);
                              QMetaObject::invokeMethod(
                                  hub,
                                  [recipient, deliver = std::move(deliver)] {
                                      if (recipient.isGone() || !deliver) return;
                                      deliver();
                                  },
                                  Qt::QueuedConnection);
                          });
    }

private:
    QObject* hub_;
};

WorkExecutor*& installedStandard() {
    static WorkExecutor* executor = nullptr;
    return executor;
}

}  // namespace

WorkExecutor& WorkExecutor::threadPool() {
    static ThreadPoolExecutor* executor = new ThreadPoolExecutor;  // never destroyed: jobs may outlive main()
    return *executor;
}

WorkExecutor& WorkExecutor::standard() {
    WorkExecutor* installed = installedStandard();
    return installed ? *installed : threadPool();
}

void WorkExecutor::setStandard(WorkExecutor* executor) { installedStandard() = executor; }

void InlineWorkExecutor::run(QObject* context, Job job) {
    const Recipient recipient(context);
    const Delivery deliver = runGuarded(job);
    if (recipient.isGone() || !deliver) return;
    deliver();
}

struct ManualWorkExecutor::Pending {
    Recipient recipient;
    Job job;
};

ManualWorkExecutor::ManualWorkExecutor() = default;
ManualWorkExecutor::~ManualWorkExecutor() = default;

void ManualWorkExecutor::run(QObject* context, Job job) {
    pending_.push_back(std::make_unique<Pending>(Pending{Recipient(context), std::move(job)}));
}

void ManualWorkExecutor::finish(int index) {
    if (index < 0 || index >= int(pending_.size())) return;
    // Taken out first: the job or its delivery may start more work.
    const std::unique_ptr<Pending> pending = std::move(pending_[std::size_t(index)]);
    pending_.erase(pending_.begin() + index);
    const Delivery deliver = runGuarded(pending->job);
    if (pending->recipient.isGone() || !deliver) return;
    deliver();
}

void ManualWorkExecutor::finishAll() {
    while (!pending_.empty()) finish(0);
}
