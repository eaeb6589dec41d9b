#include "platform/tasks/JobQueue.h"

#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace {

// A queue over a manual executor and clock, recording statuses and every
// fraction the bar was told.
struct QueueFixture {
    ManualWorkExecutor executor;
    ManualClock clock;
    QStringList statuses;
    JobQueue queue{executor, clock, [this](const QString& s) { statuses << s; }};
    std::vector<double> fractions;
    QStringList log;

    QueueFixture() {
        QObject::connect(&queue, &ObservableObject::changed, [this] {
            if (fractions.empty() || fractions.back() != queue.fraction()) fractions.push_back(queue.fraction());
        });
    }

    // A job named `name` whose work reports halfway and whose result appends to the log.
    JobQueue::Job job(const QString& name, std::function<bool()> isCurrent = {}) {
        JobQueue::Job j;
        j.name = name;
        j.text = name + QStringLiteral("…");
        j.begin = [this, name, isCurrent]() -> std::optional<JobQueue::Started> {
            log << QStringLiteral("begin ") + name;
            return JobQueue::Started{[this, name](JobProgress& p) -> JobQueue::Install {
                                         p.step(0.5);
                                         return [this, name] { log << QStringLiteral("install ") + name; };
                                     },
                                     isCurrent, QString()};
        };
        j.finished = [this, name](JobQueue::Outcome o) { log << QStringLiteral("finished ") + name + QString::number(int(o)); };
        return j;
    }

    int timesAtOne() const { return int(std::count(fractions.begin(), fractions.end(), 1.0)); }
};

constexpr int kInstalled = int(JobQueue::Outcome::installed), kCancelled = int(JobQueue::Outcome::cancelled),
              kStale = int(JobQueue::Outcome::stale), kFailed = int(JobQueue::Outcome::failed);

}  // namespace

TEST(JobQueue, ShowsProgressAfter300MsAndReachesOneExactlyOnceWhenInstalled) {
    QueueFixture f;
    f.queue.enqueue(f.job("Upscale"));
    EXPECT_TRUE(f.queue.isRunning());
    EXPECT_EQ(f.queue.text(), QStringLiteral("Upscale…"));
    f.clock.advance(JobQueue::kShowProgressAfterMs - 1);
    EXPECT_FALSE(f.queue.showsProgress()) << "short jobs show no bar";
    f.clock.advance(1);
    EXPECT_TRUE(f.queue.showsProgress());
    f.executor.finishAll();
    EXPECT_EQ(f.timesAtOne(), 1);
    EXPECT_FALSE(f.queue.isRunning());
    EXPECT_FALSE(f.queue.showsProgress());
    EXPECT_EQ(f.log, (QStringList{"begin Upscale", "install Upscale", "finished Upscale" + QString::number(kInstalled)}));
    EXPECT_TRUE(f.statuses.isEmpty()) << "the owner writes its own success status";
    EXPECT_EQ(f.clock.pendingCount(), 0) << "no poll left behind";
}

// Jobs queue up in order; the second begins (takes its snapshot) only once
// the first has installed its result.
TEST(JobQueue, RunsJobsOneAtATimeInOrderAndEachBeginsAfterThePreviousInstalled) {
    QueueFixture f;
    f.queue.enqueue(f.job("A"));
    f.queue.enqueue(f.job("B"));
    EXPECT_EQ(f.log, QStringList{"begin A"});
    EXPECT_EQ(f.executor.pendingCount(), 1);
    f.executor.finishAll();
    EXPECT_EQ(f.log, (QStringList{"begin A", "install A", "finished A0", "begin B", "install B", "finished B0"}));
    EXPECT_EQ(f.timesAtOne(), 2) << "once per job";
}

TEST(JobQueue, CancelInstallsNothingDropsWaitingJobsAndSaysCancelled) {
    QueueFixture f;
    f.queue.enqueue(f.job("A"));
    f.queue.enqueue(f.job("B"));
    f.clock.advance(400);
    f.queue.cancel();
    EXPECT_TRUE(f.queue.isCancelling());
    f.executor.finishAll();  // the work stops at its first step
    EXPECT_EQ(f.log, (QStringList{"begin A", "finished B" + QString::number(kCancelled),
                                  "finished A" + QString::number(kCancelled)}));
    EXPECT_EQ(f.statuses, QStringList{"Cancelled"});
    EXPECT_EQ(f.timesAtOne(), 0);
    EXPECT_FALSE(f.queue.isRunning());
    EXPECT_FALSE(f.queue.showsProgress());

    // A cancel that comes after the work ended but before its delivery still wins.
    QueueFixture g;
    JobQueue::Job j = g.job("C");
    g.queue.enqueue(j);
    g.queue.cancel();
    g.executor.finishAll();
    EXPECT_FALSE(g.log.contains("install C"));
}

TEST(JobQueue, StaleAndFailedResultsAreDroppedWithAStatusAndTheNextJobStillRuns) {
    struct Case {
        const char* what;
        std::function<JobQueue::Job(QueueFixture&)> make;
        QString status;
        int outcome;
    };
    const std::vector<Case> cases = {
        {"stale", [](QueueFixture& f) { return f.job("Sepia", [] { return false; }); },
         "Sepia dropped: the photo changed meanwhile", kStale},
        {"out of memory",
         [](QueueFixture& f) {
             JobQueue::Job j = f.job("Upscale");
             j.begin = [] {
                 return std::optional<JobQueue::Started>(JobQueue::Started{
                     [](JobProgress&) -> JobQueue::Install { throw std::bad_alloc(); }, {}, {}});
             };
             return j;
         },
         "Upscale failed: not enough memory", kFailed},
        {"error",
         [](QueueFixture& f) {
             JobQueue::Job j = f.job("Emboss");
             j.begin = [] {
                 return std::optional<JobQueue::Started>(JobQueue::Started{
                     [](JobProgress&) -> JobQueue::Install { throw std::runtime_error("bad recipe"); }, {}, {}});
             };
             return j;
         },
         "Emboss failed: bad recipe", kFailed},
    };
    for (const Case& c : cases) {
        QueueFixture f;
        const JobQueue::Job j = c.make(f);
        f.queue.enqueue(j);
        f.queue.enqueue(f.job("Next"));
        f.executor.finishAll();
        EXPECT_EQ(f.statuses, QStringList{c.status}) << c.what;
        EXPECT_TRUE(f.log.contains("finished " + j.name + QString::number(c.outcome))) << c.what;
        EXPECT_FALSE(f.log.contains("install " + j.name)) << c.what;
        EXPECT_TRUE(f.log.contains("install Next")) << c.what;
        EXPECT_EQ(f.timesAtOne(), 1) << c.what << ": only the job that installed";
    }
}

TEST(JobQueue, ProgressOnlyMovesForwardAndStaysBelowOneWhileRunning) {
    JobProgress p;
    p.report(0.4);
    p.report(0.2);
    EXPECT_DOUBLE_EQ(p.fraction(), 0.4);
    p.report(1.0);
    EXPECT_LT(p.fraction(), 1.0);
    p.report(std::nan(""));
    EXPECT_LT(p.fraction(), 1.0);
    p.cancel();
    EXPECT_THROW(p.step(0.9), JobCancelled);
}

// The render of a long job reports each tile and stops at a cancel, keeping nothing.
TEST(JobQueue, TileWatchReportsEveryTileAndACancelStopsTheRenderEmpty) {
    const imaging::Image photo = imaging::Image::constantColor(imaging::Color(0.2f, 0.4f, 0.6f, 1)).cropped(imaging::Rect(0, 0, 700, 300));
    const imaging::RenderContext context(imaging::RenderOptions{false, true, 2});
    std::atomic<int> calls{0};
    std::atomic<double> last{0};
    const imaging::TiledImage whole = imaging::TiledImage::materialize(
        photo, context, imaging::TiledImage::Keep::workingValues, [&](double done) {
            ++calls;
            double seen = last.load();
            while (done > seen && !last.compare_exchange_weak(seen, done)) {
            }
            return true;
        });
    EXPECT_EQ(std::size_t(calls.load()), whole.tileCount());
    EXPECT_DOUBLE_EQ(last.load(), 1.0);

    JobProgress progress;
    progress.cancel();
    const imaging::TiledImage stopped =
        imaging::TiledImage::materialize(photo, context, imaging::TiledImage::Keep::workingValues, progress.tileWatch());
    EXPECT_TRUE(stopped.isEmpty());
}
