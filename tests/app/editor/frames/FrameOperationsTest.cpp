/*
 * Exercises FrameOps on an editor through the EditorLooksTest fixture. applySelectedFrame bakes
 * the live look and adjustments into the pixels and commits the frame as one pixel-history step.
 * refreshFrameLivePreview only fills frameLivePreviewImage and the status, leaving history and the
 * working image alone. The cases cover a missing photo or style, stacked frames and undo, scaled
 * previews of long photos with a reused scaled source, and a size limit refused by name. With a
 * manual clock and work executor, they also cover previews rendered on a worker, where only the
 * newest request for the unchanged photo lands.
 */
#include "../looks/EditorLooksTestFixture.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LooksPart.h"
#include "platform/tasks/WorkExecutor.h"

// Polaroid is selected while no photo is open, so the photo check must come before the style
// check; neither refusal adds a step.
TEST_F(EditorLooksTest, FramesNeedAPhotoAndAStyle) {
    editor->looks().selectedFrame = PhotoFrameStyle::polaroid;
    FrameOps::applySelectedFrame(*editor);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Open a photo first"));
    openFlat(100, 80);
    editor->looks().selectedFrame = PhotoFrameStyle::none;
    FrameOps::applySelectedFrame(*editor);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Pick a frame style first"));
    EXPECT_EQ(pixelSteps(), 0u);
}

TEST_F(EditorLooksTest, AppliedFrameBakesTheLookAndAppliesAgainOverTheFramedPhoto) {
    openFlat(100, 80, 100, 100, 100);
    LookOps::applyFilterPreset(*editor, FilterPreset::warm);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    editor->looks().selectedFrame = PhotoFrameStyle::thinWhite;
    FrameOps::refreshFrameLivePreview(*editor);
    ASSERT_TRUE(editor->frameLivePreviewImage->has_value());

    FrameOps::applySelectedFrame(*editor);
    // White Border adds 12 pixels a side here: 100 × 80 becomes 124 × 104, and the second frame
    // adds 24 more each way, giving 148 × 128.
    EXPECT_EQ(workingExtent(), imaging::Rect(0, 0, 124, 104));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Frame applied: White Border"));
    // The look and exposure are reset once they are in the pixels.
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::original);
    EXPECT_FALSE(editor->frameLivePreviewImage->has_value());
    EXPECT_GT(workingPixel(50, 40)[0], 130);                        // the look is in the pixels
    // The corner shows the frame's 247 grey, not the photo's 100.
    EXPECT_EQ(workingPixel(2, 2), (std::array<std::uint8_t, 4>{247, 247, 247, 255}));
    EXPECT_EQ(editor->looks().selectedFrame.get(), PhotoFrameStyle::thinWhite);

    FrameOps::applySelectedFrame(*editor);  // a second frame around the first
    EXPECT_EQ(workingExtent(), imaging::Rect(0, 0, 148, 128));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Frame applied: White Border"));
    EXPECT_EQ(pixelSteps(), 2u);
    // Undo takes away only the second frame, since each apply is its own step.
    editor->undo();
    EXPECT_EQ(workingExtent(), imaging::Rect(0, 0, 124, 104));
}

TEST_F(EditorLooksTest, FramePreviewShowsTheFrameAndLeavesHistoryAlone) {
    openFlat(100, 80, 200, 30, 40);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    const std::size_t steps = pixelSteps();
    editor->looks().selectedFrame = PhotoFrameStyle::polaroid;
    FrameOps::refreshFrameLivePreview(*editor);
    ASSERT_TRUE(editor->frameLivePreviewImage->has_value());
    const QImage& preview = *editor->frameLivePreviewImage.get();
    EXPECT_EQ(preview.size(), QSize(136, 137));  // 100 + 2 x 18, 80 + 18 + 39.6
    EXPECT_EQ(QColor(preview.pixel(2, 2)), QColor(247, 247, 247));
    EXPECT_GT(qRed(preview.pixel(68, 60)), 220);  // the adjusted photo
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Frame preview: Polaroid — Apply to bake"));
    EXPECT_EQ(pixelSteps(), steps);
    EXPECT_EQ(workingExtent(), imaging::Rect(0, 0, 100, 80));
    EXPECT_EQ(editor->adjustments->exposure, 0.5);

    // No frame, or no photo: the preview goes, with no status.
    editor->statusText = QStringLiteral("kept");
    editor->looks().selectedFrame = PhotoFrameStyle::none;
    FrameOps::refreshFrameLivePreview(*editor);
    EXPECT_FALSE(editor->frameLivePreviewImage->has_value());
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("kept"));
}

// The preview pushes nothing, so undo reverts the bake: pixelSteps falls to 0 and the live
// exposure of 1 comes back.
TEST_F(EditorLooksTest, UndoAfterAPreviewUndoesTheLastRealEdit) {
    openFlat(60, 40);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    LookOps::bakeLiveAdjustments(*editor);
    editor->looks().selectedFrame = PhotoFrameStyle::wood;
    FrameOps::refreshFrameLivePreview(*editor);
    editor->undo();
    EXPECT_EQ(pixelSteps(), 0u);
    EXPECT_EQ(editor->adjustments->exposure, 1);
}

TEST_F(EditorLooksTest, LargePhotosArePreviewedAtTheLongEdgeLimit) {
    openFlat(4200, 300, 200, 30, 40);
    editor->looks().selectedFrame = PhotoFrameStyle::thinWhite;  // canvas 4410 x 510
    FrameOps::refreshFrameLivePreview(*editor);
    ASSERT_TRUE(editor->frameLivePreviewImage->has_value());
    const QImage& preview = *editor->frameLivePreviewImage.get();
    // The canvas's long edge of 4410 is held to 4096, so 510 scales by 4096/4410 to about 474.
    EXPECT_EQ(preview.size(), QSize(4096, 474));
    EXPECT_EQ(QColor(preview.pixel(3, 3)), QColor(247, 247, 247));
    EXPECT_EQ(QColor(preview.pixel(2000, 237)), QColor(200, 30, 40));
    // Trying the next frame reuses the scaled photo.
    ASSERT_TRUE(editor->looks().framePreviewSource);
    const imaging::TiledImage kept = editor->looks().framePreviewSource->tiles;
    editor->looks().selectedFrame = PhotoFrameStyle::thinBlack;
    FrameOps::refreshFrameLivePreview(*editor);
    EXPECT_TRUE(editor->looks().framePreviewSource->tiles == kept);
    // A (20, 20, 20) corner shows the thinBlack frame was drawn over the kept source.
    EXPECT_EQ(QColor((*editor->frameLivePreviewImage.get()).pixel(3, 3)), QColor(20, 20, 20));
}

TEST_F(EditorLooksTest, AFrameTooLargeForTheEditorIsRefusedByName) {
    // White Border still fits, but Thick White would grow the canvas past the 30000-pixel limit.
    // The preview and apply both refuse it by name and size, and apply leaves the extent and
    // history unchanged.
    openFlat(28000, 20);
    editor->looks().selectedFrame = PhotoFrameStyle::thinWhite;
    FrameOps::refreshFrameLivePreview(*editor);
    ASSERT_TRUE(editor->frameLivePreviewImage->has_value());
    editor->looks().selectedFrame = PhotoFrameStyle::thickWhite;
    FrameOps::refreshFrameLivePreview(*editor);
    EXPECT_FALSE(editor->frameLivePreviewImage->has_value());
    const QString refusal =
        QStringLiteral("Thick White frame not applied — the photo would be 32480 × 4500 pixels, over the 30000-pixel limit");
    EXPECT_EQ(editor->statusText.get(), refusal);
    editor->statusText = QString();
    FrameOps::applySelectedFrame(*editor);
    EXPECT_EQ(editor->statusText.get(), refusal);
    EXPECT_EQ(workingExtent(), imaging::Rect(0, 0, 28000, 20));
    EXPECT_EQ(pixelSteps(), 0u);
}

// The preview renders on a worker: nothing is drawn on the asking thread,
// only the newest request lands, and a commit meanwhile drops it.
TEST(FramePreviewOnAWorker, OnlyTheNewestRequestOnTheUnchangedPhotoLands) {
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.createBlankCanvas(5000, 3000);  // large enough to frame a scaled copy
    work.finishAll();
    const std::size_t steps = editor.history().imageUndoStack.size();

    editor.looks().selectedFrame = PhotoFrameStyle::polaroid;
    FrameOps::refreshFrameLivePreview(editor);
    // Nothing is drawn on the asking thread while the work is pending, and the polaroid request is
    // superseded by White Border, so finishing all work gives White Border's status.
    EXPECT_FALSE(editor.frameLivePreviewImage->has_value());
    editor.looks().selectedFrame = PhotoFrameStyle::thinWhite;
    FrameOps::refreshFrameLivePreview(editor);
    work.finishAll();
    ASSERT_TRUE(editor.frameLivePreviewImage->has_value());
    EXPECT_EQ(editor.statusText.get(), QStringLiteral("Frame preview: White Border — Apply to bake"));
    EXPECT_EQ(editor.history().imageUndoStack.size(), steps);

    editor.frameLivePreviewImage = std::nullopt;
    editor.looks().selectedFrame = PhotoFrameStyle::polaroid;
    FrameOps::refreshFrameLivePreview(editor);  // the scaled copy is kept: only the bitmap is pending
    EXPECT_EQ(work.pendingCount(), 1);
    // Replacing the working image while the bitmap is still pending changes the photo, so the
    // finished preview no longer matches it and is dropped.
    editor.replaceWorkingImage(imaging::constantColor(imaging::Color(0, 0, 0, 1)).cropped(imaging::Rect(0, 0, 5000, 3000)));
    work.finishAll();
    EXPECT_FALSE(editor.frameLivePreviewImage->has_value()) << "a preview of the photo before the commit is dropped";
}
