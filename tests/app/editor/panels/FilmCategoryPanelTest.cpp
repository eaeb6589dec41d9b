/*
 * Tests for FilmCategoryPanel. They cover the looks listed on each tab, the draft snapshot taken
 * on the first look tap and ended by cancel or apply, how defaults and cancel behave, the clamping
 * and rounding of the amount controls, and apply's single pixel step. A snapshot lives from the
 * first tap until cancel or apply and survives defaults. A cancel with no snapshot resets every
 * adjustment instead.
 */
#include "app/editor/looks/FilmLooks.h"
#include "app/editor/panels/FilmCategoryPanel.h"
#include "app/editor/panels/LookTileGrid.h"

#include "PanelTestSupport.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

class FilmPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<FilmCategoryPanel>(app->editorScreen());
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    std::unique_ptr<FilmCategoryPanel> panel;
};

}  // namespace

TEST_F(FilmPanel, TabsListTheirLooksWithNoneFirst) {
    // Expected tile counts for the eight tabs in order, each count including the "None" tile.
    const int sizes[] = {27, 9, 9, 7, 6, 6, 6, 7};
    EXPECT_EQ(FilmCategoryPanel::tabs().size(), 8);
    for (int t = 0; t < 8; ++t) {
        panel->selectTab(t);
        EXPECT_EQ(panel->lookGrid()->tiles().size(), size_t(sizes[t])) << FilmCategoryPanel::tabs()[t].toStdString();
        EXPECT_EQ(panel->lookGrid()->tiles().front().title, QStringLiteral("None"));
    }
    // The default record selects "None" on every tab.
    EXPECT_TRUE(panel->lookGrid()->isSelectedTile(0));
}

TEST_F(FilmPanel, SnapshotCancelAndDefaults) {
    openFlat();
    // The comma operator sets both fields in one mutate.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.2, a.filmAmount = 40; });
    const ColorAdjustments before = editor().adjustments.get();
    // The first and second looks are entries 1 and 2 of the first pack. Entry 0 lines up with the
    // "None" tile, so the second look is tile 2.
    const QString first = FilmLookCatalog::packs()[0][1], second = FilmLookCatalog::packs()[0][2];
    panel->tapLook(first);
    // The snapshot taken on the first tap holds the values from before that tap.
    EXPECT_EQ(panel->draftSnapshot(), before);
    EXPECT_EQ(editor().adjustments.get().filmLookKey, first);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().filmAmount, 40) << "the amount is kept";
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Film: ") + first);
    panel->tapLook(second);
    EXPECT_EQ(panel->draftSnapshot(), before) << "the first snapshot stays";
    EXPECT_TRUE(panel->lookGrid()->isSelectedTile(2));

    // Defaults sets the look to "None" and the amount to 100 but keeps the snapshot, so cancel can
    // still return to it.
    panel->defaults();
    EXPECT_EQ(editor().adjustments.get().filmLookKey, QStringLiteral("None"));
    EXPECT_DOUBLE_EQ(editor().adjustments.get().filmAmount, 100);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Film defaults restored"));
    EXPECT_TRUE(panel->draftSnapshot().has_value());

    const std::size_t steps = adjustmentSteps();
    // This cancel goes back to the snapshot, adds no adjustment step, and ends the snapshot.
    panel->cancel();
    EXPECT_EQ(editor().adjustments.get(), before);
    EXPECT_EQ(adjustmentSteps(), steps) << "returning to the snapshot records nothing";
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Film changes cancelled"));
    EXPECT_FALSE(panel->draftSnapshot().has_value());

    // Cancel with no tap since: every adjustment back to its default, one step.
    panel->cancel();
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(adjustmentSteps(), steps + 1);
}

// Without a photo, a tap still starts a snapshot and prompts for a photo, apply stays disabled,
// and cancel still reports.
TEST_F(FilmPanel, WithoutAPhotoATapStillTakesTheSnapshot) {
    panel->tapLook(QStringLiteral("None"));
    EXPECT_TRUE(panel->draftSnapshot().has_value());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));
    turn();
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    panel->cancel();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Film changes cancelled"));
}

// The stepper writes whole values, setAmount clamps 150 to 100, and an outside 37.5 shows on the
// stepper as 38. None of these record a step.
TEST_F(FilmPanel, AmountControlsClampAndRound) {
    openFlat();
    panel->amountStepper()->setValue(99);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().filmAmount, 99);
    panel->setAmount(150);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().filmAmount, 100);
    editor().adjustments.mutate([](ColorAdjustments& a) { a.filmAmount = 37.5; });
    turn();
    EXPECT_EQ(panel->amountStepper()->value(), 38);
    EXPECT_EQ(adjustmentSteps(), 0u);
}

// Apply records one pixel step, resets every adjustment, drops the snapshot, and selects "None"
// again.
TEST_F(FilmPanel, ApplyBakesWithOneStepAndResetsEverything) {
    openFlat();
    panel->tapLook(FilmLookCatalog::packs()[0][3]);
    panel->apply();
    EXPECT_EQ(pixelSteps(), 1u);
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_FALSE(panel->draftSnapshot().has_value());
    EXPECT_TRUE(panel->lookGrid()->isSelectedTile(0));
}
