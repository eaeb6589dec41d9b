/*
 * Checks the light overlay item tables and the light panel's taps, buttons and steppers against
 * the editor's live adjustments. The plain tests pin hue(), title(), style() and the 0–100 stepper
 * mappings with worked values. The LightPanel fixture opens a flat photo, builds a panel on the
 * editor screen, and reads the adjustments back through a(). Panel actions change the adjustments
 * live and add no adjustment undo steps. The first tap stores the earlier adjustments as a draft
 * snapshot, cancel returns to it, and apply burns the light in as one pixel step.
 */
#include "app/editor/panels/LightCategoryPanel.h"
#include "app/editor/panels/LightOverlayItems.h"
#include "app/editor/panels/LookTileGrid.h"

#include "PanelTestSupport.h"

#include <QSpinBox>

#include <cmath>

TEST(LightOverlayItems, HuesRepeatEveryTwelveItems) {
    for (int t = 0; t < 6; ++t) {
        for (int i = 0; i < 26; ++i) {
            // The hue counts items across tabs of 26 and moves 7/12 of the circle per item: t 1, i
            // 0 gives (26 × 7) % 12 = 182 % 12 = 2, so 2/12. Twelve items later the product grows
            // by 84, a multiple of 12, so the hue repeats.
            EXPECT_DOUBLE_EQ(LightOverlayItems::hue(t, i), double(((t * 26 + i) * 7) % 12) / 12);
            if (i + 12 < 26) {
                EXPECT_EQ(LightOverlayItems::hue(t, i), LightOverlayItems::hue(t, i + 12));
            }
        }
    }
    EXPECT_EQ(LightOverlayItems::hue(0, 0), 0);
    EXPECT_DOUBLE_EQ(LightOverlayItems::hue(1, 0), 2.0 / 12);
    // Tab 2 item 0 is 52 × 7 = 364, which is 4 mod 12; item 24 is 76 × 7 = 532, also 4 mod 12.
    EXPECT_EQ(LightOverlayItems::hue(2, 0), LightOverlayItems::hue(2, 24));
    // Titles are 1-based and zero-padded to three digits.
    EXPECT_EQ(LightOverlayItems::title(0), QStringLiteral("001"));
    EXPECT_EQ(LightOverlayItems::title(25), QStringLiteral("026"));
    // Tabs 0 and 1 share style 0, each later tab t uses t − 1, and a tab past the six falls back
    // to 0.
    const std::int64_t styles[] = {0, 0, 1, 2, 3, 4};
    for (int t = 0; t < 6; ++t) EXPECT_EQ(LightOverlayItems::style(t), styles[t]);
    EXPECT_EQ(LightOverlayItems::style(9), 0);
}

TEST(LightOverlayItems, ScaleStepsReadBackAsThemselves) {
    // Every step from 0 to 100 maps to a scale and back to itself, so a stepper value does not
    // drift after a round trip through the adjustments.
    for (int v = 0; v <= 100; ++v) EXPECT_EQ(LightOverlayItems::scaleUI(LightOverlayItems::scaleFromUI(v)), v) << v;
    // The scale is 0.4 + 0.016 × step. So 1.1 is 43.75 steps and shows 44, and 1.0 lands on 37.5
    // and shows 37. Scales below 0.4 and NaN show 0, and scales above 2.0 show 100.
    const std::pair<double, int> cases[] = {{0.4, 0}, {0.5, 6},  {1.0, 37}, {1.1, 44}, {1.2, 50}, {1.6, 75},
                                            {2.0, 100}, {5.0, 100}, {-1, 0}, {0.3, 0}, {2.5, 100}, {std::nan(""), 0}};
    for (const auto& [scale, shown] : cases) EXPECT_EQ(LightOverlayItems::scaleUI(scale), shown) << scale;
    EXPECT_DOUBLE_EQ(LightOverlayItems::scaleFromUI(0), 0.4);
    EXPECT_DOUBLE_EQ(LightOverlayItems::scaleFromUI(100), 2.0);
    // 38 steps give 0.4 + 0.608 = 1.008.
    EXPECT_NEAR(LightOverlayItems::scaleFromUI(38), 1.008, 1e-12);
    for (int v = 0; v <= 100; ++v) EXPECT_EQ(LightOverlayItems::amountUI(LightOverlayItems::amountFromUI(v)), v);
    // Amounts show as percent, and 0.705 shows as 71.
    EXPECT_EQ(LightOverlayItems::amountUI(0.705), 71);
}

namespace {

class LightPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        openFlat();
        panel = std::make_unique<LightCategoryPanel>(app->editorScreen());
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    const ColorAdjustments& a() { return editor().adjustments.get(); }
    std::unique_ptr<LightCategoryPanel> panel;
};

}  // namespace

TEST_F(LightPanel, TapsSetAmountHueScaleAndStyle) {
    // Tab 3 uses style 3 − 1 = 2.
    panel->selectTab(3);
    const ColorAdjustments before = a();
    panel->tapItem(11);
    EXPECT_DOUBLE_EQ(a().lightOverlayAmount, 0.7);
    EXPECT_EQ(a().lightOverlayStyle, 2);
    EXPECT_DOUBLE_EQ(a().lightOverlayHue, LightOverlayItems::hue(3, 11));
    // The status joins the tab name and the item's title, and item 11 is titled 012.
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Lens Flares · 012"));
    // The snapshot holds the adjustments from before this first tap, so cancel can return to them.
    EXPECT_EQ(panel->draftSnapshot(), before);
    turn();
    // Tile 0 is the None tile, so item 11 shows as tile 12, and the stepper reads the amount 0.7
    // as 70.
    EXPECT_EQ(panel->amountStepper()->value(), 70);
    EXPECT_TRUE(panel->itemGrid()->isSelectedTile(12));

    // A tap keeps an amount of 0.5, raises 0.2 to 0.35, and gives a near-zero 0.005 the 0.7 of a
    // fresh tap.
    const std::pair<double, double> amounts[] = {{0.2, 0.35}, {0.5, 0.5}, {0.005, 0.7}};
    for (const auto& [start, after] : amounts) {
        editor().adjustments.mutate([s = start](ColorAdjustments& x) { x.lightOverlayAmount = s; });
        panel->tapItem(0);
        EXPECT_DOUBLE_EQ(a().lightOverlayAmount, after) << start;
    }
    editor().adjustments.mutate([](ColorAdjustments& x) { x.lightOverlayScale = 0.1; });
    panel->tapItem(0);
    // A scale below the stepper range is pulled up to its 0.4 floor.
    EXPECT_DOUBLE_EQ(a().lightOverlayScale, 0.4);
    EXPECT_EQ(panel->draftSnapshot(), before) << "the first snapshot stays";
    EXPECT_EQ(adjustmentSteps(), 0u);

    panel->selectTab(4);
    // Switching tabs drops the selected item, because item indices belong to a tab.
    EXPECT_FALSE(panel->selectedIndex().has_value());
    panel->tapItem(0);
    EXPECT_EQ(a().lightOverlayStyle, 3);
    panel->selectTab(5);
    panel->tapItem(0);
    EXPECT_EQ(a().lightOverlayStyle, 4);
}

TEST_F(LightPanel, TurnsFlipsAndSteppers) {
    panel->rotateLeft();
    // Rotation wraps in quarter turns: left from 0 gives 270, and right from 270 gives 0.
    EXPECT_EQ(a().lightOverlayRotate, 270);
    panel->rotateRight();
    EXPECT_EQ(a().lightOverlayRotate, 0);
    panel->flipH();
    panel->flipV();
    EXPECT_TRUE(a().lightOverlayFlipH);
    EXPECT_TRUE(a().lightOverlayFlipV);
    turn();
    EXPECT_EQ(panel->scaleStepper()->value(), 37) << "the default scale 1.0";
    panel->scaleStepper()->setValue(39);
    // 39 steps give 0.4 + 0.624 = 1.024.
    EXPECT_NEAR(a().lightOverlayScale, 1.024, 1e-12);
    turn();
    EXPECT_EQ(panel->scaleStepper()->value(), 39);
    panel->amountStepper()->setValue(71);
    EXPECT_DOUBLE_EQ(a().lightOverlayAmount, 0.71);
    EXPECT_EQ(adjustmentSteps(), 0u);
}

TEST_F(LightPanel, NoneDefaultsCancelAndApply) {
    panel->tapItem(4);
    editor().adjustments.mutate([](ColorAdjustments& x) { x.lightOverlayFlipH = true; });
    panel->tapNone();
    EXPECT_EQ(a().lightOverlayAmount, 0);
    // None turns the light off by zeroing the amount, but it leaves the flips as they were.
    EXPECT_TRUE(a().lightOverlayFlipH);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Light overlay cleared"));
    EXPECT_TRUE(panel->itemGrid()->isSelectedTile(0));
    panel->defaults();
    EXPECT_FALSE(a().lightOverlayFlipH);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Light defaults restored"));
    panel->cancel();
    // The fixture started at the defaults, and the snapshot from the first tap outlasts the later
    // None and defaults.
    EXPECT_EQ(a(), ColorAdjustments::defaultValue()) << "back to before the first tap";
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Light changes cancelled"));

    // Cancel without a tap only turns the light off.
    editor().adjustments.mutate([](ColorAdjustments& x) { x.lightOverlayAmount = 0.5, x.lightOverlayRotate = 90; });
    // With no snapshot, cancel only zeroes the amount and keeps the rest.
    panel->cancel();
    EXPECT_EQ(a().lightOverlayAmount, 0);
    EXPECT_EQ(a().lightOverlayRotate, 90);

    panel->tapItem(2);
    panel->apply();
    // Apply burns the light into the pixels as one undoable step. It then resets the adjustments
    // and clears the panel's selection and snapshot.
    EXPECT_EQ(pixelSteps(), 1u);
    EXPECT_EQ(a(), ColorAdjustments::defaultValue());
    EXPECT_FALSE(panel->selectedIndex().has_value());
    EXPECT_FALSE(panel->draftSnapshot().has_value());
}
