// Compare's unedited photo renders on a worker: the canvas asks, shows the
// preview meanwhile, and is told once when it lands for the same photo.
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ComparePristineRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The editor gets the manual clock and executor, so nothing runs until the test calls
        // finish.
        editor = std::make_unique<ImageEditorViewModel>(clock, work);
        editor->createBlankCanvas(300, 200);
        // Drains the work the blank canvas queued, so the tests' pending counts start from zero.
        work.finishAll();
        bridge = std::make_unique<CanvasEditorBridge>(editor.get());
        // Counts each arrival notice; the tests expect exactly one per landed render for the open
        // photo.
        bridge->setPristineArrived([this] { ++arrivals; });
    }

    ManualClock clock;
    ManualWorkExecutor work;
    std::unique_ptr<ImageEditorViewModel> editor;
    std::unique_ptr<CanvasEditorBridge> bridge;
    int arrivals = 0;
};

TEST_F(ComparePristineRender, RendersOnAWorkerOnceAndSaysWhenItLanded) {
    EXPECT_TRUE(bridge->pristinePreviewImage().isNull()) << "nothing is rendered on the asking thread";
    // The first ask queues exactly one job and returns a null image meanwhile.
    EXPECT_EQ(work.pendingCount(), 1);
    EXPECT_TRUE(bridge->pristinePreviewImage().isNull());
    EXPECT_EQ(work.pendingCount(), 1) << "asking again while it renders starts no second render";
    work.finishAll();
    EXPECT_EQ(arrivals, 1);
    const QImage shown = bridge->pristinePreviewImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(300, 200));
    EXPECT_EQ(work.pendingCount(), 0) << "the landed render is kept for the photo";
}

TEST_F(ComparePristineRender, ARenderForAPhotoNoLongerOpenIsDropped) {
    (void)bridge->pristinePreviewImage();
    editor->createBlankCanvas(40, 30);  // another photo before the render lands
    // Runs only the oldest job, the render for the replaced photo. It lands for a photo no longer
    // open, so no arrival is announced.
    work.finish(0);
    EXPECT_EQ(arrivals, 0);
    work.finishAll();
    // The ask after the drop finds nothing kept and queues a render for the 40 × 30 photo.
    EXPECT_TRUE(bridge->pristinePreviewImage().isNull()) << "the new photo's own render is asked for";
    work.finishAll();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(bridge->pristinePreviewImage().size(), QSize(40, 30));
}

TEST_F(ComparePristineRender, ACanvasClosedBeforeTheRenderLandsIsNotCalled) {
    (void)bridge->pristinePreviewImage();
    // The canvas's bridge is gone before its job runs, and the later finish must not call back
    // into it.
    bridge.reset();
    work.finishAll();
    EXPECT_EQ(arrivals, 0);
}

}  // namespace
