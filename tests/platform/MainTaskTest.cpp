#include "platform/tasks/Clock.h"
#include "platform/tasks/MainTask.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

TEST(ManualClock, RunsDueCallsInTimeOrderAndOnlyWhenAdvanced) {
    ManualClock clock;
    std::vector<int> order;
    clock.callAfter(300, nullptr, [&] { order.push_back(3); });
    clock.callAfter(100, nullptr, [&] { order.push_back(1); });
    const auto dropped = clock.callAfter(200, nullptr, [&] { order.push_back(2); });
    clock.cancel(dropped);
    EXPECT_TRUE(order.empty());
    clock.advance(99);
    EXPECT_TRUE(order.empty());
    clock.advance(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    clock.advance(1000);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(clock.nowMs(), 1100);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ManualClock, SkipsCallsWhoseContextIsGone) {
    ManualClock clock;
    int calls = 0;
    auto* ctx = new QObject;
    clock.callAfter(10, ctx, [&] { ++calls; });
    delete ctx;
    clock.advance(10);
    EXPECT_EQ(calls, 0);
}

TEST(MainTask, RepeatedWaitsRunOnScheduleAndCancelEndsAWaitEarly) {
    ManualClock clock;
    auto task = MainTask::create(clock, nullptr);
    std::vector<std::pair<qint64, bool>> steps;
    std::function<void()> loop = [&] {
        task->sleep(45000, [&](bool early) {
            steps.emplace_back(clock.nowMs(), early);
            if (!task->isCancelled()) loop();
        });
    };
    loop();
    clock.advance(44999);
    EXPECT_TRUE(steps.empty());
    clock.advance(1);
    clock.advance(45000);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], std::make_pair(qint64(90000), false));

    clock.advance(1000);
    task->cancel();
    EXPECT_EQ(steps.size(), 2u) << "the cut-short step never runs inside cancel()";
    clock.advance(0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2], std::make_pair(qint64(91000), true));
    clock.advance(1000000);
    EXPECT_EQ(steps.size(), 3u);
}

TEST(MainTask, DestroyingTheTaskOrItsContextDropsThePendingStep) {
    ManualClock clock;
    int ran = 0;
    {
        auto task = MainTask::create(clock, nullptr);
        task->sleep(10, [&](bool) { ++ran; });
    }
    auto* ctx = new QObject;
    auto task = MainTask::create(clock, ctx);
    task->sleep(10, [&](bool) { ++ran; });
    delete ctx;
    clock.advance(100);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(MainTask, SystemClockWaitDoesNotBlockTheEventLoop) {
    auto task = MainTask::create(Clock::system(), nullptr);
    bool done = false;
    task->sleep(1, [&](bool early) {
        EXPECT_FALSE(early);
        done = true;
    });
    EXPECT_FALSE(done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(done);
}
