/*
 * Checks how PreviewScheduler times and orders preview renders, with a ManualClock so time moves
 * only when a test advances it. A burst of schedule() calls is coalesced into one render that
 * fires kDebounceMs after the last call. cancelPending() drops a waiting render, and so does
 * destroying the context object. beginRender() hands out generation numbers, so a render whose
 * number is no longer current can be recognised as stale and its result dropped.
 */
#include "app/editor/session/PreviewScheduler.h"
#include "platform/tasks/Clock.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The render callback records the manual clock's time for each render it is given. The scheduler
// is declared last, so it is built after the clock and context it uses.
struct Counter {
    ManualClock clock;
    QObject context;
    std::vector<qint64> renderTimes;
    PreviewScheduler scheduler{&context, clock, [this] { renderTimes.push_back(clock.nowMs()); }};
};

}  // namespace

TEST(PreviewScheduler, BurstOfRequestsCoalescesIntoOneRenderAfterTheLast) {
    Counter c;
    for (int i = 0; i < 20; ++i) {
        c.scheduler.schedule();
        c.clock.advance(10);
    }
    // The 20 requests come 10 ms apart, always closer than kDebounceMs, so each one pushes the
    // render back again.
    EXPECT_TRUE(c.renderTimes.empty()) << "no render while requests keep coming less than 40 ms apart";
    EXPECT_TRUE(c.scheduler.hasPending());
    c.clock.advance(100);
    ASSERT_EQ(c.renderTimes.size(), 1u);
    // The last request came at 190 ms, so the one render falls at 230 ms.
    EXPECT_EQ(c.renderTimes.front(), 190 + PreviewScheduler::kDebounceMs);
    EXPECT_FALSE(c.scheduler.hasPending());
}

TEST(PreviewScheduler, CancelledRequestNeverRendersAndDestroyedContextDropsIt) {
    Counter c;
    c.scheduler.schedule();
    c.scheduler.cancelPending();
    c.clock.advance(1000);
    EXPECT_TRUE(c.renderTimes.empty());

    ManualClock clock;
    int renders = 0;
    auto context = std::make_unique<QObject>();
    // The scheduler is kept alive past the context on purpose. This shows that the context going
    // away, not the scheduler's destruction, is what drops the render still waiting.
    auto* scheduler = new PreviewScheduler(context.get(), clock, [&] { ++renders; });
    scheduler->schedule();
    context.reset();  // the owner is gone before the delay ends
    clock.advance(100);
    EXPECT_EQ(renders, 0);
    delete scheduler;
}

TEST(PreviewScheduler, RenderThatFinishesAfterANewerOneStartedIsStale) {
    Counter c;
    // Each beginRender() returns a new generation, and only the latest one counts as current.
    const quint64 first = c.scheduler.beginRender();
    EXPECT_TRUE(c.scheduler.isCurrent(first));
    const quint64 second = c.scheduler.beginRender();
    EXPECT_FALSE(c.scheduler.isCurrent(first)) << "the older result must be dropped";
    EXPECT_TRUE(c.scheduler.isCurrent(second));
    EXPECT_EQ(c.scheduler.generation(), second);
}
