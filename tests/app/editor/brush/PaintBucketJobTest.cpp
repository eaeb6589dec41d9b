// The paint bucket's fill on a worker: the pixels of filling on the main
// thread, only the flood's tiles stored anew, one undo step, a second click
// refused while a fill runs, and a fill whose photo changed meanwhile dropped.
#include "../selection/SelectionTestSupport.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/BrushStrokeRules.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/WorkExecutor.h"

#include <vector>

using namespace selectiontest;

namespace {

// Columns of blue steps beside a yellow square on grey: floods that stop at
// edges or, with a wide tolerance, run across them.
imaging::Image scene(int w, int h) {
    return selectiontest::photo(w, h, [](int x, int y) {
        if (x >= 40 && x < 100 && y >= 30 && y < 90) return qRgb(230, 200, 40);
        if (x >= 150) return qRgb(30, 60, 120 + (x / 25) * 10);
        return qRgb(128, 128, 128);
    });
}

class PaintBucketJobTest : public ::testing::Test {
protected:
    void start(ImageEditorViewModel& ed, const imaging::Image& image) {
        ed.replaceDocument(std::make_shared<ImageDocument>(image), true);
        work.finishAll();
        ed.brush().activeStudioEffect = StudioTool::paintBucket;
        ed.brush().paintColor = RGBAColor{0.9, 0.1, 0.3, 1};
    }
    static PixelBuffer pixels(const ImageEditorViewModel& ed) {
        const imaging::Image w = *ed.currentSourceImage();
        return ed.processor.context()->render(w, w.extent());
    }
    static void click(ImageEditorViewModel& ed, QPointF at) {
        BrushOps::beginBrushStroke(ed);
        BrushOps::applyBrush(ed, at);
        BrushOps::endBrushStroke(ed);
    }

    ManualClock clock;
    ManualWorkExecutor work;
};

}  // namespace

TEST_F(PaintBucketJobTest, AFillLandsThePixelsOfFillingOnTheMainThread) {
    struct Case {
        const char* name;
        double tolerance;
        bool contiguous, antiAlias;
        QPointF at;  // y up
    } cases[] = {
        {"the square, soft edge", 10, true, true, {70, 140}},
        {"the square, hard edge", 10, true, false, {70, 140}},
        {"every grey pixel", 10, false, true, {10, 10}},
        {"across the steps", 12, true, true, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditorViewModel before(clock), now(clock, work);
        for (ImageEditorViewModel* ed : {&before, &now}) {
            start(*ed, scene(300, 200));
            ed->brush().paintBucketTolerance = c.tolerance;
            ed->brush().paintBucketContiguous = c.contiguous;
            ed->brush().paintBucketAntiAlias = c.antiAlias;
        }
        // The main-thread fill, as it was: the engine runs inside the dab.
        before.brush().engineRunner = [&before](const BrushStrokeRules::EngineCall& call) {
            return before.brush().brushEngine.apply(call.tool, call.image, call.at, call.radius, call.hardness,
                                                    call.strength, call.settings);
        };
        const PixelBuffer original = pixels(now);
        const imaging::TiledImage tilesBefore = now.workingTiles();
        click(before, c.at);
        click(now, c.at);
        EXPECT_EQ(pixels(now).data, original.data) << "nothing lands before the worker runs";
        work.finishAll();
        EXPECT_EQ(pixels(now).data, pixels(before).data);
        EXPECT_NE(pixels(now).data, original.data);
        EXPECT_EQ(now.history().imageUndoStack.size(), 1u);
        EXPECT_EQ(now.statusText(), QStringLiteral("Paint Bucket stroke applied \u2014 Undo available"));
        if (c.contiguous && c.at.x() < 100)  // the square's tiles only (the 128-pixel grid meets it in two)
            EXPECT_EQ(now.workingTiles().sharedTileCount(tilesBefore), tilesBefore.tileCount() - 2);
        now.undo();
        work.finishAll();
        EXPECT_EQ(pixels(now).data, original.data);
    }
}

TEST_F(PaintBucketJobTest, AClickWhileAFillRunsIsRefusedAndAStaleFillIsDropped) {
    ImageEditorViewModel ed(clock, work);
    start(ed, scene(300, 200));
    const PixelBuffer original = pixels(ed);
    click(ed, {70, 140});
    click(ed, {10, 10});
    EXPECT_EQ(ed.statusText(), QStringLiteral("Paint Bucket \u2014 still filling\u2026"));
    work.finishAll();
    const PixelBuffer filled = pixels(ed);
    EXPECT_NE(filled.data, original.data);
    EXPECT_EQ(ed.history().imageUndoStack.size(), 1u) << "the refused click added nothing";

    // Another edit lands while the next fill runs: the fill is dropped.
    click(ed, {10, 10});
    const imaging::Image other = flatPhoto(300, 200, qRgb(20, 200, 20));
    ed.replaceWorkingImage(other.cropped(ed.currentSourceImage()->extent()), true);
    const PixelBuffer edited = pixels(ed);
    work.finishAll();
    EXPECT_EQ(pixels(ed).data, edited.data);
    EXPECT_EQ(ed.statusText(), QStringLiteral("Paint Bucket dropped \u2014 the photo changed meanwhile"));
    EXPECT_EQ(ed.history().imageUndoStack.size(), 2u);
    ed.undo();
    work.finishAll();
    EXPECT_EQ(pixels(ed).data, filled.data);
}
