/*
 * Checks the adjustment dialogs that the edit panel presents. It covers the text formats of their
 * value rows, how PanelDoubleSlider maps knob positions to doubles, and how each sheet writes
 * EditPanelState, resets it and closes on Cancel or Apply. Each dialog test taps an effect tile on
 * an EditCategoryPanel, runs turn(), and picks up the sheet the panel's SheetHost presents.
 * Results are then read back from panel->state() and from the editor's undo step count and status
 * text.
 */
#include "app/editor/panels/ChannelMixerSheet.h"
#include "app/editor/panels/ColorDialogs.h"
#include "app/editor/panels/EditCategoryPanel.h"
#include "app/editor/panels/EditPanelState.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/ToneCurveDialogs.h"
#include "platform/ui/SheetHost.h"

#include "PanelTestSupport.h"

#include <QLabel>
#include <QPushButton>

TEST(AdjustmentDialogRows, ValueTexts) {
    // Percent text scales by 100, rounds to a whole number and always carries a sign. So -0.004
    // becomes -0.4 and shows as "-0", keeping the minus of a value that rounds to zero.
    const std::pair<double, const char*> percents[] = {{0.25, "+25"}, {-1, "-100"}, {0, "+0"}, {-0.004, "-0"}, {1, "+100"}};
    for (const auto& [v, t] : percents) EXPECT_EQ(AdjustmentDialogRows::percentText(v), QString::fromLatin1(t)) << v;
    // Decimal text keeps two places, so 1 shows as "1.00".
    EXPECT_EQ(AdjustmentDialogRows::decimalText(0.35), QStringLiteral("0.35"));
    EXPECT_EQ(AdjustmentDialogRows::decimalText(1), QStringLiteral("1.00"));
}

// The knob's integer positions run from 0 to maximum(). The two end positions must give exactly
// 0.2 and 3.0, with no rounding error from the step arithmetic.
TEST(PanelDoubleSlider, EndsStoreTheRangeEndsExactly) {
    PanelDoubleSlider s(0.2, 3.0);
    double got = -1;
    QObject::connect(&s, &PanelDoubleSlider::valueEdited, [&](double v) { got = v; });
    // Setting the position through the QSlider base acts like a drag and emits valueEdited with
    // the mapped double.
    s.QSlider::setValue(s.maximum());
    EXPECT_EQ(got, 3.0);
    s.QSlider::setValue(0);
    EXPECT_EQ(got, 0.2);
    s.setValue(7);  // beyond the range: knob at the end, nothing written
    EXPECT_EQ(s.QSlider::value(), s.maximum());
    EXPECT_EQ(s.value(), 7);
    // With a step of 10, the range 3000..10000 has (10000 - 3000) / 10 = 700 positions, and
    // position 350 maps to 3000 + 350 * 10 = 6500.
    PanelDoubleSlider stepped(3000, 10000, 10);
    EXPECT_EQ(stepped.steps(), 700);
    EXPECT_EQ(stepped.valueAt(350), 6500);
}

namespace {

// Builds a fresh EditCategoryPanel on the test app's editor screen for each test. TearDown
// destroys it before the base fixture tears the app down, because the panel was built on
// app->editorScreen().
class Dialogs : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<EditCategoryPanel>(app->editorScreen());
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    // Returns the presented dialog as a Sheet. It returns null when nothing is presented or when
    // the dialog is of another type, because qobject_cast yields null on a mismatch.
    template <typename Sheet>
    Sheet* shown() {
        turn();
        return qobject_cast<Sheet*>(panel->sheets().presentedDialog());
    }
    std::unique_ptr<EditCategoryPanel> panel;
};

}  // namespace

// Slider moves write the state live. Cancel must close without adding a pixel step, and tapping
// the tile again writes the reset value 0 before the sheet is shown.
TEST_F(Dialogs, LevelsCancelThenReopenShowsTheResetValues) {
    panel->tapEffectTile(QStringLiteral("Levels"));
    auto* levels = shown<LevelsEditorSheet>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->windowModality(), Qt::WindowModal);
    auto sliders = levels->findChildren<PanelDoubleSlider*>();
    ASSERT_EQ(sliders.size(), 3);
    // The first slider's maximum position maps to a black level of 0.9.
    sliders[0]->QSlider::setValue(sliders[0]->maximum());
    EXPECT_DOUBLE_EQ(panel->state().levelsBlack.get(), 0.9);
    turn();
    EXPECT_TRUE(levels->findChildren<QLabel*>().size() > 0);
    levels->cancelButton()->click();
    turn();
    EXPECT_FALSE(panel->state().showLevelsSheet.get());
    EXPECT_EQ(panel->sheets().presentedDialog(), nullptr);
    EXPECT_EQ(pixelSteps(), 0u);
    panel->tapEffectTile(QStringLiteral("Levels"));
    EXPECT_EQ(panel->state().levelsBlack.get(), 0);
    ASSERT_NE(shown<LevelsEditorSheet>(), nullptr);
}

// Even with the untouched identity values, Apply on an open photo adds one pixel undo step. The
// status reports black, gamma and white with two decimals each.
TEST_F(Dialogs, LevelsApplyCommitsOneStepAndCloses) {
    openFlat();
    panel->tapEffectTile(QStringLiteral("Levels"));
    auto* levels = shown<LevelsEditorSheet>();
    ASSERT_NE(levels, nullptr);
    levels->applyButton()->click();
    turn();
    EXPECT_EQ(pixelSteps(), 1u) << "the identity is still an undo step";
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Levels B 0.00 · γ 1.00 · W 1.00"));
    EXPECT_FALSE(panel->state().showLevelsSheet.get());
}

TEST_F(Dialogs, ColorBalanceRowsShowPercentsAndResetToZero) {
    panel->tapEffectTile(QStringLiteral("Color Balance"));
    auto* sheet = shown<ColorBalanceSheet>();
    ASSERT_NE(sheet, nullptr);
    // The value is written straight into the state. The row label follows it on the next turn and
    // shows "-0" through percentText.
    panel->state().balCyanRed = -0.004;
    turn();
    QStringList texts;
    for (QLabel* l : sheet->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("-0"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Cyan ↔ Red")));
    // Reset writes zero back into the balance field and keeps the sheet visible.
    sheet->resetButton()->click();
    EXPECT_EQ(panel->state().balCyanRed.get(), 0);
    EXPECT_TRUE(sheet->isVisible()) << "Reset leaves the dialog open";
    // Without a photo Apply closes silently.
    editor().statusText = QStringLiteral("quiet");
    sheet->applyButton()->click();
    turn();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("quiet"));
    EXPECT_FALSE(panel->state().showColorBalanceSheet.get());
}

TEST_F(Dialogs, SelectiveColorResetIsNotZero) {
    panel->tapEffectTile(QStringLiteral("Selective Color"));
    auto* sheet = shown<SelectiveColorSheet>();
    ASSERT_NE(sheet, nullptr);
    // The comma operator lets both fields be assigned in one statement.
    panel->state().selHue = 0.9, panel->state().selSat = -1;
    sheet->resetButton()->click();
    EXPECT_DOUBLE_EQ(panel->state().selHue.get(), 0.5);
    EXPECT_DOUBLE_EQ(panel->state().selWidth.get(), 0.35);
    EXPECT_DOUBLE_EQ(panel->state().selSat.get(), 0.25);
    EXPECT_DOUBLE_EQ(panel->state().selLight.get(), 0.05);
}

TEST_F(Dialogs, CurvesSlidersClampAndResetToTheDiagonal) {
    panel->tapEffectTile(QStringLiteral("Curves"));
    auto* curves = shown<CurvesEditorSheet>();
    ASSERT_NE(curves, nullptr);
    // The curve holds five points and pointSlider(2) is the middle one. Its maximum writes exactly
    // 1.0 into curveYs[2], and the point count stays at 5.
    PanelDoubleSlider* mid = curves->pointSlider(2);
    mid->QSlider::setValue(mid->maximum());
    EXPECT_EQ(panel->state().curveYs.get()[2], 1.0);
    EXPECT_EQ(panel->state().curveYs.get().size(), 5u);
    turn();
    QStringList texts;
    for (QLabel* l : curves->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("1.00")));
    curves->resetButton()->click();
    EXPECT_EQ(panel->state().curveYs.get(), EditPanelState::identityCurve());
    editor().statusText = QString();
    curves->applyButton()->click();
    // Unlike Color Balance, Curves Apply without a photo does report a status message.
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));
}

// The mixer has nine sliders, one per 3x3 matrix entry. "Identity" sets off-diagonal entries such
// as mixRG to 0 and diagonal entries such as mixGG and mixBB to 1.
TEST_F(Dialogs, ChannelMixerIdentityRestoresTheMatrix) {
    panel->tapEffectTile(QStringLiteral("Channel Mixer"));
    auto* mixer = shown<ChannelMixerSheet>();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->resetButton()->text(), QStringLiteral("Identity"));
    EXPECT_EQ(mixer->findChildren<PanelDoubleSlider*>().size(), 9);
    panel->state().mixRG = 1.5, panel->state().mixBB = -2;
    mixer->resetButton()->click();
    EXPECT_EQ(panel->state().mixRG.get(), 0);
    EXPECT_EQ(panel->state().mixBB.get(), 1);
    EXPECT_EQ(panel->state().mixGG.get(), 1);
}
