#include "platform/tasks/WorkExecutor.h"

#include "platform/imaging/detail/ThreadPool.h"
#include "platform/system/ThreadPriority.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Runs the event loop until `done` or a generous deadline; the deadline only
// keeps a broken executor from hanging the test run.
bool spinUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace

TEST(InlineWorkExecutor, FinishesJobAndDeliveryInsideRunUnlessTheContextDiesOnTheWay) {
    InlineWorkExecutor executor;
    QObject context;
    std::vector<int> steps;
    executor.run(&context, [&]() -> WorkExecutor::Delivery {
        steps.push_back(1);
        return [&] { steps.push_back(2); };
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));

    auto* doomed = new QObject;
    bool delivered = false;
    executor.run(doomed, [&]() -> WorkExecutor::Delivery {
        delete doomed;  // the owner goes away while the job runs
        return [&] { delivered = true; };
    });
    EXPECT_FALSE(delivered);

    // A job that throws is dropped; nothing escapes run().
    EXPECT_NO_THROW(executor.run(&context, []() -> WorkExecutor::Delivery { throw std::runtime_error("boom"); }));
}

TEST(ManualWorkExecutor, JobsWaitForTheTestAndFinishInAnyOrder) {
    ManualWorkExecutor executor;
    QObject context;
    std::vector<int> delivered;
    for (int i = 1; i <= 3; ++i)
        executor.run(&context, [&delivered, i]() -> WorkExecutor::Delivery { return [&delivered, i] { delivered.push_back(i); }; });
    EXPECT_TRUE(delivered.empty());
    ASSERT_EQ(executor.pendingCount(), 3);

    executor.finish(2);  // the newest first
    executor.finish(0);
    EXPECT_EQ(delivered, (std::vector<int>{3, 1}));
    EXPECT_EQ(executor.pendingCount(), 1);

    // finishAll also finishes what deliveries start.
    executor.run(&context, [&]() -> WorkExecutor::Delivery {
        return [&] {
            executor.run(&context, [&]() -> WorkExecutor::Delivery { return [&] { delivered.push_back(5); }; });
        };
    });
    executor.finishAll();
    EXPECT_EQ(delivered, (std::vector<int>{3, 1, 2, 5}));
    EXPECT_EQ(executor.pendingCount(), 0);

    // A job whose context is gone still runs, but delivers nothing.
    bool ran = false, late = false;
    {
        QObject shortLived;
        executor.run(&shortLived, [&]() -> WorkExecutor::Delivery {
            ran = true;
            return [&] { late = true; };
        });
    }
    executor.finish();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(late);
}

TEST(ThreadPoolWorkExecutor, RunsJobsOffTheMainThreadAndDeliversOnALaterTurn) {
    WorkExecutor& executor = WorkExecutor::threadPool();
    QObject context;
    std::atomic<QThread*> jobThread{nullptr};
    QThread* deliveryThread = nullptr;
    bool delivered = false;
    executor.run(&context, [&]() -> WorkExecutor::Delivery {
        jobThread = QThread::currentThread();
        return [&] {
            deliveryThread = QThread::currentThread();
            delivered = true;
        };
    });
    EXPECT_FALSE(delivered) << "never inside run()";
    ASSERT_TRUE(spinUntil([&] { return delivered; }));
    EXPECT_NE(jobThread.load(), QThread::currentThread());
    EXPECT_EQ(deliveryThread, QThread::currentThread());

    // The context is destroyed while the job runs: its delivery is dropped,
    // and a later job still arrives.
    std::atomic<bool> release{false};
    bool lateDelivery = false;
    auto* doomed = new QObject;
    executor.run(doomed, [&]() -> WorkExecutor::Delivery {
        while (!release) QThread::yieldCurrentThread();
        return [&] { lateDelivery = true; };
    });
    delete doomed;
    release = true;
    bool after = false;
    executor.run(&context, []() -> WorkExecutor::Delivery { return {}; });
    executor.run(&context, [&]() -> WorkExecutor::Delivery { return [&] { after = true; }; });
    ASSERT_TRUE(spinUntil([&] { return after; }));
    // Every job has ended and posted what it had to deliver; let that arrive.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(lateDelivery);
}

namespace {
int niceOfThisThread() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}
}  // namespace

// When workers outnumber the processors, the main thread must still get its
// turn: background jobs and the engine's shared workers run below it, the
// main thread and the engine's interactive helpers at its own priority.
TEST(ThreadPoolExecutor, BackgroundWorkRunsBelowTheMainThreadWhichKeepsItsPriority) {
    const int mainNice = niceOfThisThread();
    std::atomic<int> jobNice{1000};
    WorkExecutor::threadPool().run(nullptr, [&]() -> WorkExecutor::Delivery {
        ThreadPriority::becomeBackground();  // a second call must not lower it further
        jobNice = niceOfThisThread();
        return {};
    });
    ASSERT_TRUE(spinUntil([&] { return jobNice.load() != 1000; }));
    EXPECT_EQ(jobNice.load(), std::min(mainNice + ThreadPriority::kBackgroundNice, 19));
    EXPECT_EQ(niceOfThisThread(), mainNice);

    // The engine: a parallel loop's items on the shared pool's workers run
    // lowered; the calling thread itself is never lowered.
    std::mutex m;
    std::set<int> sharedNices, interactiveNices;
    const auto record = [&](std::set<int>& into) {
        return [&m, &into](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // spread the items over the workers
            std::lock_guard lk(m);
            into.insert(niceOfThisThread());
        };
    };
    imaging::detail::ThreadPool::shared().parallelFor(64, record(sharedNices));
    imaging::detail::ThreadPool::interactive().parallelFor(64, record(interactiveNices));
    EXPECT_EQ(niceOfThisThread(), mainNice);
    EXPECT_TRUE(interactiveNices == std::set<int>{mainNice});
    if (imaging::detail::ThreadPool::shared().threadCount() > 1)
        EXPECT_TRUE(sharedNices.count(std::min(mainNice + ThreadPriority::kBackgroundNice, 19)));
}
