/*
 * Exercises the look operations on the fixture's editor: film looks, filter presets, reset and
 * baking. Each operation needs an open document. Film looks merge into the current record and keep
 * five user fields, while presets replace it, reset returns it to default, and baking moves the
 * look into the pixels. Editing adjustments through mutate pushes no undo step, so the step counts
 * here count only operations.
 */
#include "app/editor/looks/FilmLooks.h"

#include "EditorLooksTestFixture.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LooksPart.h"

TEST_F(EditorLooksTest, LooksAndPresetsNeedAPhoto) {
    LookOps::applyFilmLook(*editor, 0, QStringLiteral("Velvia"));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Open a photo first"));
    editor->statusText = QString();
    LookOps::applyFilterPreset(*editor, FilterPreset::vivid);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Open a photo first"));
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::original);
    editor->statusText = QStringLiteral("unchanged");
    LookOps::resetAdjustments(*editor);
    // Without a photo, reset and bake do nothing: no status, no step and no change to the record.
    LookOps::bakeLiveAdjustments(*editor);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("unchanged"));
    EXPECT_EQ(adjustmentSteps(), 0u);
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
}

TEST_F(EditorLooksTest, AFilmLookKeepsTheFiveValuesOfTheUser) {
    // A 40 × 30 flat photo is enough, since only the adjustment record is checked.
    openFlat(40, 30);
    editor->adjustments.mutate([](ColorAdjustments& a) {
        a.brighten = 20;
        a.darken = 10;
        a.negative = true;
        a.colorProfile = 2;
        a.filmAmount = 70;
        a.exposure = 1.5;
        a.vibrance = 12;
    });
    LookOps::applyFilmLook(*editor, 0, QStringLiteral("Velvia"));
    // The catalogue record with the five kept fields copied back: brighten, darken, negative,
    // colour profile and film amount. Exposure and vibrance are not kept.
    ColorAdjustments expected = FilmLookCatalog::adjustments(QStringLiteral("Velvia"), 0);
    expected.brighten = 20;
    expected.darken = 10;
    expected.negative = true;
    expected.colorProfile = 2;
    expected.filmAmount = 70;
    EXPECT_EQ(editor->adjustments.get(), expected);
    EXPECT_EQ(editor->adjustments->exposure, expected.exposure);  // the look's, not the 1.5 before
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Film: Velvia"));
    EXPECT_EQ(adjustmentSteps(), 1u);

    // A film amount of 0 comes back at full strength.
    editor->adjustments.mutate([](ColorAdjustments& a) { a.filmAmount = 0; });
    LookOps::applyFilmLook(*editor, 0, QStringLiteral("Portra"));
    EXPECT_EQ(editor->adjustments->filmAmount, 100);
    EXPECT_EQ(adjustmentSteps(), 2u);
}

TEST_F(EditorLooksTest, TheLookNamedNoneClearsTheQuickTone) {
    openFlat(40, 30);
    LookOps::applyFilterPreset(*editor, FilterPreset::vivid);
    LookOps::applyFilmLook(*editor, 0, QStringLiteral("Velvia"));
    // A film look other than None leaves the selected filter alone.
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::vivid);  // other looks leave it
    LookOps::applyFilmLook(*editor, 2, QStringLiteral("None"));
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::original);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Film look cleared"));
    ColorAdjustments none = FilmLookCatalog::adjustments(QStringLiteral("None"), 2);
    // Only filmAmount is taken from the editor; every other field must equal the None record for
    // tab 2.
    none.filmAmount = editor->adjustments->filmAmount;
    EXPECT_EQ(editor->adjustments.get(), none);
}

TEST_F(EditorLooksTest, PresetsReplaceEveryValueAndEachPushesAStep) {
    openFlat(40, 30);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.filmLookKey = QStringLiteral("Velvia"); a.blur = 3; });
    LookOps::applyFilterPreset(*editor, FilterPreset::noir);
    EXPECT_EQ(editor->adjustments.get(), FilterPresets::adjustments(FilterPreset::noir));
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::noir);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Filter: Noir"));
    // Applying the same preset twice still pushes a second step.
    LookOps::applyFilterPreset(*editor, FilterPreset::noir);
    EXPECT_EQ(adjustmentSteps(), 2u);
    // Undo steps back through both to the adjustments from before.
    editor->undo();
    editor->undo();
    EXPECT_EQ(editor->adjustments->filmLookKey, QStringLiteral("Velvia"));
}

TEST_F(EditorLooksTest, ResetPushesAStepAndLeavesTheStatus) {
    openFlat(40, 30);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    editor->statusText = QStringLiteral("as it was");
    LookOps::resetAdjustments(*editor);
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(adjustmentSteps(), 1u);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("as it was"));
}

TEST_F(EditorLooksTest, BakingTheAdjustmentsKeepsTheLookInThePixels) {
    // Grey 100 on every channel, so one channel reading shows the effect.
    openFlat(40, 30, 100, 100, 100);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    LookOps::bakeLiveAdjustments(*editor);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Adjustments applied to photo"));
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(adjustmentSteps(), 0u);
    EXPECT_EQ(pixelSteps(), 1u);
    // Exposure 1 lifts red from 100 to above 120 in the working image.
    EXPECT_GT(workingPixel(5, 5)[0], 120);
    // Undo brings back the unbaked pixels and the look with them.
    editor->undo();
    // After undo, red is back to 100 within one level, and exposure 1 returns with it.
    EXPECT_NEAR(workingPixel(5, 5)[0], 100, 1);
    EXPECT_EQ(editor->adjustments->exposure, 1);
}
