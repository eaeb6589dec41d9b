// Whole-photo commits as jobs: rendered on a worker the test finishes by
// hand, cancelled, queued in order, dropped when stale, refused over budget.
#include "app/core/MemoryBudget.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Renders go to a ManualWorkExecutor, so every commit stays pending until the test calls
// finishAll, and the clock moves only when a test advances it.
class CommitJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<ImageEditorViewModel>(clock, work);
        // finishAll runs whatever creating the canvas queued, so no work is pending when a test
        // begins. The status is set to Ready so tests can tell whether a commit changed it.
        editor->createBlankCanvas(300, 200);
        work.finishAll();
        editor->statusText = QStringLiteral("Ready");
    }

    // An empty size stands for no working image.
    QSizeF size() const { return editor->workingCIImage->has_value() ? editor->imagePixelSize() : QSizeF(); }
    std::size_t undoSteps() const { return editor->history().imageUndoStack.size(); }

    ManualClock clock;
    ManualWorkExecutor work;
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace

// Adjustments are set before the commit to show that a cancel does not reset them. The cancel
// comes after kShowProgressAfterMs, once the progress display is up.
TEST_F(CommitJobsTest, ACancelledCommitLeavesPixelsHistoryAndAdjustmentsAsTheyWere) {
    const imaging::TiledImage before = editor->workingTiles();
    const std::size_t steps = undoSteps();
    ColorAdjustments warm = ColorAdjustments::defaultValue();
    warm.temperature = 5000;
    editor->adjustments = warm;

    GeometryOps::rotateRight(*editor);
    EXPECT_TRUE(editor->jobs().isRunning());
    clock.advance(JobQueue::kShowProgressAfterMs);
    EXPECT_TRUE(editor->jobs().showsProgress());
    // The cancel comes before finishAll, so the worker's result arrives for a job already
    // cancelled and is thrown away.
    editor->jobs().cancel();
    work.finishAll();

    EXPECT_EQ(editor->workingTiles(), before) << "the very same pixels";
    EXPECT_EQ(size(), QSizeF(300, 200));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(editor->canRedo());
    EXPECT_EQ(editor->adjustments.get(), warm) << "a cancelled commit resets nothing";
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(editor->jobs().isRunning());
}

// A second commit asked for while the first renders starts from its result:
// both land, in order, one undo step each.
TEST_F(CommitJobsTest, CommitsAskedForInARowApplyInOrderOneUndoStepEach) {
    const std::size_t steps = undoSteps();
    // The flip is queued behind the rotation instead of rendering from the unrotated pixels. Only
    // one render is pending, and once both finish the photo is 200 × 300 and two steps deep.
    GeometryOps::rotateRight(*editor);
    GeometryOps::flipHorizontal(*editor);
    EXPECT_EQ(size(), QSizeF(300, 200)) << "nothing installed before the worker finished";
    EXPECT_EQ(work.pendingCount(), 1) << "one render at a time";
    work.finishAll();
    EXPECT_EQ(size(), QSizeF(200, 300));
    EXPECT_EQ(undoSteps(), steps + 2);
    // Each commit is its own step: the first undo leaves the rotation in place, and the second
    // brings back 300 × 200.
    editor->undo();
    EXPECT_EQ(size(), QSizeF(200, 300)) << "undo takes back the flip alone";
    editor->undo();
    EXPECT_EQ(size(), QSizeF(300, 200));
}

TEST_F(CommitJobsTest, AResultThatArrivesAfterANewerEditIsDropped) {
    GeometryOps::rotateRight(*editor);
    // A newer edit lands while the turn renders.
    editor->replaceWorkingImage(imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(imaging::Rect(0, 0, 300, 200)));
    const imaging::TiledImage newer = editor->workingTiles();
    const std::size_t steps = undoSteps();
    work.finishAll();
    EXPECT_EQ(editor->workingTiles(), newer);
    EXPECT_EQ(undoSteps(), steps);
    // The dropped result leaves the newer pixels and the history alone, and the status names the
    // commit that was dropped.
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Rotate right dropped: the photo changed meanwhile"));
}

// Both the callback and the "applied" status wait for finishAll; until then the status still reads
// Ready from SetUp.
TEST_F(CommitJobsTest, AnEffectSaysAppliedAndCallsBackOnlyOnceItLanded) {
    int done = 0;
    EffectOps::applyEditEffect(*editor, QStringLiteral("Sepia"), [&] { ++done; });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Ready"));
    work.finishAll();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Sepia applied"));
    EXPECT_TRUE(editor->canUndo());
}

// The budget check runs before any render: no job reaches the worker.
TEST_F(CommitJobsTest, AResultOverTheMemoryBudgetIsRefusedUpFrontNamingTheSize) {
    // Under committedBytes' rule, an 8000 × 6000 result costs 8000 · 6000 · 8 · 13 / 12 =
    // 416,000,000 bytes, about 397 MB, which is over the 256 MB budget.
    MemoryBudget::setMegabytes(256);
    editor->createBlankCanvas(4000, 3000);
    work.finishAll();
    const imaging::TiledImage before = editor->workingTiles();
    const std::size_t steps = undoSteps();
    int done = 0;
    EffectOps::applyEditEffect(*editor, QStringLiteral("Upscale 2x"), [&] { ++done; });
    EXPECT_EQ(work.pendingCount(), 0) << "nothing rendered";
    // The refused effect still calls its callback once, with nothing queued and no job running.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(editor->statusText.get(),
              QStringLiteral("Upscale 2x not applied: the result would need 397 MB, more than the memory budget of 256 MB"));
    EXPECT_EQ(editor->workingTiles(), before);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(editor->jobs().isRunning());
}

TEST(CommitJobsBudget, SizesAreNamedInMegabytesOrGigabytes) {
    // Sizes from 1 GB up are written in gigabytes with one decimal: 3 << 29 bytes is 1536 MB,
    // shown as 1.5 GB.
    EXPECT_EQ(MemoryBudget::sizeText(std::size_t(640) << 20), QStringLiteral("640 MB"));
    EXPECT_EQ(MemoryBudget::sizeText(std::size_t(3) << 29), QStringLiteral("1.5 GB"));
    // A committed result is counted at 8 bytes per pixel plus a twelfth: 1200 × 1000 × 8 × 13 / 12
    // = 10,400,000 bytes.
    EXPECT_EQ(CommitJobs::committedBytes(imaging::Rect(0, 0, 1200, 1000)), std::size_t(1200 * 1000 * 8 * 13 / 12));
    // A request below the floor is raised to 256 MB.
    MemoryBudget::setMegabytes(1);
    EXPECT_EQ(MemoryBudget::bytes(), std::size_t(256) << 20) << "never below 256 MB";
}

// An undone whole-photo step is let go when keeping it for redo would pass
// the history's budget; within the budget redo keeps it.
TEST_F(CommitJobsTest, UndoLetsGoOfWhatItReplacedWhenRedoWouldPassTheHistoryBudget) {
    const imaging::Image red = imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(imaging::Rect(0, 0, 300, 200));
    for (const bool tight : {false, true}) {
        SCOPED_TRACE(tight ? "tight budget" : "roomy budget");
        // A budget of 1 byte stands for one that no undone step fits in; 1 << 30 bytes stands for
        // one that every step fits in.
        editor->setHistoryMemoryBudget(tight ? 1 : std::size_t(1) << 30);
        editor->replaceWorkingImage(red);
        editor->undo();
        // Under the tight budget the undone image is let go, so redo is unavailable and the redo
        // stack is empty.
        EXPECT_EQ(editor->canRedo(), !tight);
        EXPECT_EQ(editor->history().imageRedoStack.empty(), tight);
    }
}
