/*
 * Tests the one-step text command, which draws the current overlay settings onto the photo as a
 * single undoable pixel step, using the looks fixture's flat photos and pixel probes. Tests check
 * the refusals that leave the history empty, the baking of pending colour adjustments together
 * with the text, how few tiles a small caption replaces, and how leading spaces move the drawn
 * letters.
 */
#include "../looks/EditorLooksTestFixture.h"
#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"

TEST_F(EditorLooksTest, QuickTextNeedsAPhotoAndSomeText) {
    QuickTextOps::applyTextOverlay(*editor);
    // With no photo open the command stops at the first check and only sets the status text.
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Open a photo first"));
    openFlat(200, 100);
    // The text holds only spaces, tabs and both kinds of line end, so it counts as blank.
    editor->text().textOverlay.mutate([](TextOverlaySettings& s) { s.text = QStringLiteral(" \n\t \r\n "); });
    QuickTextOps::applyTextOverlay(*editor);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Enter some text first"));
    EXPECT_EQ(pixelSteps(), 0u);
}

// The grey 100 photo with exposure 1 lets the probes tell baked pixels, whose red rises above 130,
// from the original ones.
TEST_F(EditorLooksTest, QuickTextBakesTheLookAndTheText) {
    openFlat(400, 200, 100, 100, 100);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    QuickTextOps::applyTextOverlay(*editor);  // the default "Text"
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Text added"));
    // Baking the look resets the adjustments to their defaults, so they are not applied a second
    // time over pixels that already hold them.
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(pixelSteps(), 1u);
    EXPECT_EQ(workingExtent(), imaging::Rect(0, 0, 400, 200));
    EXPECT_GT(workingPixel(5, 5)[0], 130);  // the exposure is baked in
    int textPixels = 0;
    for (int x = 100; x < 300; x += 2)
        if (workingPixel(x, 100)[1] < 90) ++textPixels;  // purple and black are low in green
    EXPECT_GT(textPixels, 10);
    // Undo restores both the original pixels, red about 100 at the centre, and the exposure of 1.
    editor->undo();
    EXPECT_NEAR(workingPixel(200, 100)[0], 100, 1);
    EXPECT_EQ(editor->adjustments->exposure, 1);
}

TEST_F(EditorLooksTest, QuickTextOnAnUnadjustedPhotoTouchesOnlyItsTiles) {
    openFlat(2048, 1024);
    const imaging::TiledImage before = editor->workingTiles();
    editor->text().textOverlay.mutate([](TextOverlaySettings& s) { s.fontSize = 40; s.text = QStringLiteral("tag"); });
    QuickTextOps::applyTextOverlay(*editor);
    // Of the photo's tiles, fewer than 12 may be new; all the rest must still be shared with the
    // copy taken before the text was added.
    EXPECT_GT(editor->workingTiles().sharedTileCount(before), before.tileCount() - 12);
}

TEST_F(EditorLooksTest, LeadingSpacesAreDrawnWithTheText) {
    // Each call opens a fresh flat photo, so the second text is not drawn over the first; it
    // returns -1 when no column holds text.
    auto leftmostTextColumn = [&](const QString& text) {
        openFlat(600, 200, 100, 100, 100);
        editor->text().textOverlay.mutate([&](TextOverlaySettings& s) {
            s.text = text;
            s.shadow = s.dropShadow = s.outline = false;
            // Alignment 0 is used here, and shadow, drop shadow and outline are off, so only the
            // fill is probed.
            s.alignment = 0;
        });
        QuickTextOps::applyTextOverlay(*editor);
        for (int x = 0; x < 600; ++x)
            for (int y = 60; y < 140; y += 2)
                if (workingPixel(x, y)[1] < 90) return x;
        return -1;
    };
    const int plain = leftmostTextColumn(QStringLiteral("Hi"));
    const int spaced = leftmostTextColumn(QStringLiteral("    Hi"));
    ASSERT_GT(plain, 0);
    // The measured box is wider by the spaces and centred, so the letters move right.
    EXPECT_GT(spaced, plain + 20);
}
