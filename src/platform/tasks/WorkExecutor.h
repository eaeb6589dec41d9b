#pragma once
#include <functional>
#include <memory>
#include <vector>

class QObject;

// Runs work off the main thread and hands its result back to it. A job runs
// on a worker and returns its delivery; the delivery runs on the main thread,
// and only while `context` still exists. Jobs work on snapshots and never
// touch state objects; deliveries install results.
//
// The program uses the global thread pool. Tests use InlineWorkExecutor
// (job and delivery both done before run() returns) or ManualWorkExecutor
// (jobs wait until the test finishes them), so they stay deterministic.
class WorkExecutor {
public:
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery()>;

    virtual ~WorkExecutor() = default;

    // Jobs turn their failures into deliveries; an exception that still
    // escapes one is logged and its delivery dropped.
    virtual void run(QObject* context, Job job) = 0;

    // What state objects use unless they are handed an executor: the thread
    // pool, unless a test program installed another one.
    static WorkExecutor& standard();
    // For test programs, before any state object exists; null restores the pool.
    static void setStandard(WorkExecutor* executor);
    // QtConcurrent::run on the global pool, delivered through QFuture::then(context, …).
    static WorkExecutor& threadPool();
};

// Runs the job and then its delivery on the calling thread, inside run().
class InlineWorkExecutor final : public WorkExecutor {
public:
    void run(QObject* context, Job job) override;
};

// Keeps jobs until the test finishes them, one at a time and in any order:
// a test can let a later job finish before an earlier one.
class ManualWorkExecutor final : public WorkExecutor {
public:
    ManualWorkExecutor();
    ~ManualWorkExecutor() override;

    void run(QObject* context, Job job) override;

    int pendingCount() const { return int(pending_.size()); }
    // Runs the job at `index` (0 = the oldest) and delivers its result.
    void finish(int index = 0);
    // Finishes jobs oldest first until none is left, also those that
    // deliveries start.
    void finishAll();

private:
    struct Pending;
    std::vector<std::unique_ptr<Pending>> pending_;
};
