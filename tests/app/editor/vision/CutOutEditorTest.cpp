// The editor's cut-outs, background removal and the paste of the cut-out buffer.
#include "VisionTestSupport.h"

#include "platform/tasks/WorkExecutor.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/VisionPart.h"

using namespace VisionTestSupport;

namespace {

// An instance source keeping the middle half of whatever it is given.
CutOutManager::MaskSources middleHalf() {
    // Starts from noMasks() so the instance source is the only one that returns a mask here.
    CutOutManager::MaskSources s = noMasks();
    s.instance = [](const QImage& bitmap) -> std::optional<QImage> {
        // Keeps a box a quarter in from each side and half as large. A 400 × 200 bitmap gives
        // QRect(100, 50, 200, 100), a 200 × 100 one gives QRect(50, 25, 100, 50).
        return boxMask(bitmap.width(), bitmap.height(),
                       QRect(bitmap.width() / 4, bitmap.height() / 4, bitmap.width() / 2, bitmap.height() / 2));
    };
    return s;
}

// Adds one helper to the shared editor fixture; the tests below call it after openPhoto.
class CutOutEditorTest : public VisionEditorTest {
protected:
    // Swaps the editor's cut-out engine for one whose instance stage always finds the middle half,
    // so the result does not depend on what the photo shows.
    void withSubjectInTheMiddle() { editor->vision().cutOut = CutOutManager(middleHalf()); }
};

}  // namespace

// Checks the Cut Out AI path end to end: one undo step, adjustments reset to their default, the
// buffer filled, no busy state left, and one undo restoring both photo and adjustments.
TEST_F(CutOutEditorTest, MagicCutOutCommitsResetsAndFillsTheBuffer) {
    openPhoto(400, 200);
    withSubjectInTheMiddle();
    // A non-default exposure, so the test can see the reset after the cut-out and the restore
    // after the undo.
    ColorAdjustments warm;
    warm.exposure = 0.5;
    editor->adjustments = warm;
    bool done = false;
    // `done` is read straight after the call, so with this fixture's executor the cut-out and its
    // completion both run before runCutOutAI returns.
    VisionOps::runCutOutAI(*editor, [&done] { done = true; });
    EXPECT_TRUE(done) << "the completion a macro replay waits for";
    EXPECT_EQ(editor->statusText(), QStringLiteral("Cut Out ready \u2014 Paste onto Photo or Export PNG"));
    // On 400 × 200 the kept box spans x 100…300 and y 50…150 from the top-left: (10, 10) lies
    // outside and turns transparent, (200, 100) lies inside and stays opaque.
    EXPECT_EQ(pixelTopLeft(10, 10)[3], 0);
    EXPECT_EQ(pixelTopLeft(200, 100)[3], 255);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    ASSERT_TRUE(editor->vision().lastCutOutImage().has_value());
    EXPECT_FALSE(editor->vision().isCutOutRunning());
    EXPECT_FALSE(editor->isProcessing());
    editor->undo();
    EXPECT_EQ(pixelTopLeft(10, 10)[3], 255) << "one undo brings the photo back";
    EXPECT_EQ(editor->adjustments.get(), warm) << "and the adjustments it had";
}

// Both entry points check for a photo before anything else and leave the editor idle.
TEST_F(CutOutEditorTest, FailuresAndNoPhoto) {
    VisionOps::runMagicCutOut(*editor, 42);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Open an image first"));
    EXPECT_FALSE(editor->isProcessing());
    VisionOps::runRemoveBackground(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Open an image first"));
    openPhoto(100, 100);  // plain white: the border flood takes everything
    VisionOps::runMagicCutOut(*editor, 42);
    EXPECT_EQ(editor->statusText(), QStringLiteral("No subject detected."));
    // A failed cut-out adds no undo step and leaves the buffer empty.
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(editor->vision().lastCutOutImage().has_value());
    // With an empty buffer the paste only sets a status and changes nothing.
    VisionOps::pasteCutOutOntoCurrent(*editor, QPointF(0.5, 0.5), 0.5);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Run Cut Out AI first, then paste"));
}

// A photo wider than 4096 pixels: detection works on a reduced bitmap but the mask is applied at
// the photo's full extent.
TEST_F(CutOutEditorTest, LargePhotosKeepTheirSize) {
    openPhoto(6000, 1200);
    withSubjectInTheMiddle();
    int seenWidth = 0;
    CutOutManager::MaskSources s = middleHalf();
    // The original source is copied into the wrapper's capture, so the wrapper calls it and not
    // itself.
    const auto instance = s.instance;
    s.instance = [&seenWidth, instance](const QImage& b) {
        seenWidth = b.width();
        return instance(b);
    };
    // This engine, with the width-recording source, replaces the one set by
    // withSubjectInTheMiddle.
    editor->vision().cutOut = CutOutManager(s);
    VisionOps::runMagicCutOut(*editor, 42);
    EXPECT_EQ(seenWidth, 4096) << "detection reads the 4096-pixel bitmap";
    EXPECT_EQ(extent(), imaging::Rect(0, 0, 6000, 1200)) << "the mask is applied at full size";
    // The middle half of 6000 × 1200 is x 1500…4500 and y 300…900, so (100, 100) is cleared and
    // (3000, 600) is kept.
    EXPECT_EQ(pixelTopLeft(100, 100)[3], 0);
    EXPECT_EQ(pixelTopLeft(3000, 600)[3], 255);
}

// A manual executor runs queued jobs only when the test finishes them, so the cut-out's pending
// state can be watched.
TEST_F(CutOutEditorTest, ASecondCutOutWhileOneRunsIsRefusedAndPreviewsKeepItBusy) {
    ManualWorkExecutor work;
    editor = std::make_unique<ImageEditorViewModel>(clock, work);
    editor->vision().cutOut = CutOutManager(middleHalf());
    openPhoto(200, 100);
    // Runs the jobs queued by opening the photo, so only jobs queued after this point are pending.
    work.finishAll();
    // The cut-out is only queued here, so the editor reports it as running.
    VisionOps::runMagicCutOut(*editor, 42);
    EXPECT_TRUE(editor->isProcessing());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Running Magic Eraser\u2026"));
    // A second request while one is pending is turned away with a status and queues nothing.
    VisionOps::runRemoveBackground(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("A cut-out is already running"));
    // A preview render finishing meanwhile leaves the cut-out's busy state.
    editor->renderPreviewImmediately();
    // Finishes the job at index 1, the preview render queued behind the cut-out; the cut-out's
    // busy state has to outlast it.
    work.finish(1);
    EXPECT_TRUE(editor->isProcessing());
    work.finishAll();
    EXPECT_FALSE(editor->isProcessing());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Cut Out ready \u2014 Paste onto Photo or Export PNG"));
}

// The flip changes the photo while background removal waits, so the removal's result has to be
// thrown away.
TEST_F(CutOutEditorTest, AResultForAChangedPhotoIsDropped) {
    ManualWorkExecutor work;
    editor = std::make_unique<ImageEditorViewModel>(clock, work);
    editor->vision().cutOut = CutOutManager(middleHalf());
    openPhoto(200, 100);
    work.finishAll();
    VisionOps::runRemoveBackground(*editor);
    GeometryOps::flipHorizontal(*editor);
    work.finish(work.pendingCount() - 1);  // the flip's render lands first
    work.finishAll();
    EXPECT_EQ(editor->statusText(), QStringLiteral("Background removal dropped \u2014 the photo changed meanwhile"));
    EXPECT_EQ(undoSteps(), 1u) << "only the flip";
    // A dropped result also leaves the cut-out buffer empty.
    EXPECT_FALSE(editor->vision().lastCutOutImage().has_value());
}

// The solid fill replaces the background with an opaque colour; the transparent fill clears it.
TEST_F(CutOutEditorTest, BackgroundRemovalFills) {
    openPhoto(200, 100);
    withSubjectInTheMiddle();
    VisionPart& v = editor->vision();
    v.removeBackgroundUseSolidFill = true;
    // Green 0.85 comes out near 217 in 8 bits, which is why the check below is "over 200"; the 0.2
    // alpha is ignored by the fill.
    v.removeBackgroundFillColor = RGBAColor{0, 0.85, 0.35, 0.2};
    VisionOps::runRemoveBackground(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Background replaced with solid color \u2014 Export PNG"));
    const auto corner = pixelTopLeft(5, 5);
    EXPECT_EQ(corner[3], 255) << "opaque whatever the colour's alpha";
    EXPECT_EQ(corner[0], 0);
    EXPECT_GT(corner[1], 200);
    EXPECT_TRUE(v.lastCutOutImage().has_value());
    // Undo restores the original photo so the second removal starts from the same pixels.
    editor->undo();
    v.removeBackgroundUseSolidFill = false;
    VisionOps::runRemoveBackground(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Background removed (transparent) \u2014 Export PNG"));
    EXPECT_EQ(pixelTopLeft(5, 5)[3], 0);
}

// The fill setting is captured when the removal is queued: turning on solid fill before the job
// runs does not change its result.
TEST_F(CutOutEditorTest, SettingsAreReadWhenTheRemovalStarts) {
    ManualWorkExecutor work;
    editor = std::make_unique<ImageEditorViewModel>(clock, work);
    editor->vision().cutOut = CutOutManager(middleHalf());
    openPhoto(200, 100);
    work.finishAll();
    VisionOps::runRemoveBackground(*editor);
    editor->vision().removeBackgroundUseSolidFill = true;
    work.finishAll();
    EXPECT_EQ(editor->statusText(), QStringLiteral("Background removed (transparent) \u2014 Export PNG"));
    EXPECT_EQ(pixelTopLeft(5, 5)[3], 0);
}

// Copying fills the buffer only: no undo step, and the photo keeps its pixels.
TEST_F(CutOutEditorTest, CopyToBufferLeavesThePhotoAndPastesElsewhere) {
    openPhoto(400, 200);
    withSubjectInTheMiddle();
    VisionOps::copyCutOutToBuffer(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Cutout copied \u2014 open a photo and Paste Cutout"));
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(pixelTopLeft(5, 5)[3], 255);
    // The buffer outlives the photo: paste onto another one.
    openPhoto(2000, 1000, [](QPainter& p) { p.fillRect(QRect(0, 0, 2000, 1000), Qt::black); });
    // Opening another photo leaves the buffer in place.
    ASSERT_TRUE(editor->vision().lastCutOutImage().has_value());
    VisionOps::pasteCutOutOntoCurrent(*editor, QPointF(0.5, 0.55), 0.45);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Cutout pasted onto photo"));
    EXPECT_EQ(undoSteps(), 1u);
    // 900 × 450 (the buffer 400 wide → ×2.25), centred at x 1000, 550 up from the
    // bottom (450 down): its white middle half spans x 775…1225 and 337.5…562.5 down.
    EXPECT_GT(pixelTopLeft(1000, 1000 - 550)[0], 250);
    // The edges of the pasted white box are at x 775…1225 and y 337.5…562.5 from the top: 780 and
    // 340 fall just inside it, 770, 335 and 565 just outside, where the photo's black shows.
    EXPECT_GT(pixelTopLeft(780, 450)[0], 250);
    EXPECT_LT(pixelTopLeft(770, 450)[0], 5);
    EXPECT_GT(pixelTopLeft(1000, 340)[0], 250);
    EXPECT_LT(pixelTopLeft(1000, 335)[0], 5);
    EXPECT_LT(pixelTopLeft(1000, 565)[0], 5);
    EXPECT_TRUE(editor->vision().lastCutOutImage().has_value()) << "the buffer stays for more pastes";
}

// The left half is white and the right half blue; the seed (0.1, 0.5) falls on the white, and
// tolerance 10 keeps the flood from crossing into the blue.
TEST_F(CutOutEditorTest, FloodCutOut) {
    openPhoto(100, 100, [](QPainter& p) { p.fillRect(QRect(50, 0, 50, 100), Qt::blue); });
    VisionOps::runFloodCutOut(*editor, QPointF(0.1, 0.5), 10);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Flood erase applied"));
    EXPECT_EQ(pixelTopLeft(10, 50)[3], 0);
    EXPECT_EQ(pixelTopLeft(80, 50)[3], 255);
    EXPECT_EQ(undoSteps(), 1u);
}

// An empty stroke list is refused with a status and adds no undo step.
TEST_F(CutOutEditorTest, PaintedMaskCutOut) {
    openPhoto(1000, 800);
    VisionOps::applyCutOutPaintMask(*editor, {}, 0.05);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Paint a mask first"));
    EXPECT_EQ(undoSteps(), 0u);
    // One point with radius 0.001 paints a disc of radius 2 (the least), not 0.8.
    VisionOps::applyCutOutPaintMask(*editor, {{QPointF(0.5, 0.5)}}, 0.001);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Mask cut applied"));
    // The disc is centred on pixel (500, 400) with radius 2: (499, 399) is fully inside, (501,
    // 400) sits on the soft rim (alpha over half), and (503, 400) is outside.
    EXPECT_EQ(pixelTopLeft(500, 400)[3], 255);
    EXPECT_EQ(pixelTopLeft(499, 399)[3], 255);
    EXPECT_GT(pixelTopLeft(501, 400)[3], 128);
    EXPECT_EQ(pixelTopLeft(503, 400)[3], 0);
    EXPECT_EQ(extent(), imaging::Rect(0, 0, 1000, 800)) << "full size";
    // A stroke keeps a band along its path (top-left normalized points).
    editor->undo();
    // Radius 0.02 with points at y 0.1: the band runs along y 80 from the top, so (500, 80) is
    // kept while (500, 720), where a bottom-left reading would put it, is cleared.
    VisionOps::applyCutOutPaintMask(*editor, {{QPointF(0.1, 0.1), QPointF(0.9, 0.1)}}, 0.02);
    EXPECT_EQ(pixelTopLeft(500, 80)[3], 255);
    EXPECT_EQ(pixelTopLeft(500, 720)[3], 0);
}
