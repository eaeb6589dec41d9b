/*
 * Checks ColorCategoryPanel against the editor's ColorAdjustments and masks. It covers the slider
 * value labels, the profile picker, the auto buttons, the paint-mask switches shared with
 * FilmCategoryPanel, and the histogram switch. The ColorPanel fixture builds a new panel on the
 * test app's editor screen for each test and destroys it before the base teardown. Its valueText
 * helper runs turn() before reading a label, so the label reflects a mutate made just before. The
 * adjustmentSteps() counts tell apart the actions that enter undo history from those that do not.
 */
#include "app/editor/panels/AdjustmentSliderRow.h"
#include "app/editor/panels/ColorCategoryPanel.h"
#include "app/editor/panels/FilmCategoryPanel.h"

#include "PanelTestSupport.h"
#include "app/editor/adjustments/MasksPart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

class ColorPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<ColorCategoryPanel>(app->editorScreen());
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    // Looks up a row by its title and returns its value label's text after a turn.
    QString valueText(const char* title) {
        turn();
        return panel->slider(title)->valueLabel()->text();
    }
    std::unique_ptr<ColorCategoryPanel> panel;
};

}  // namespace

// Every listed row starts at "0". Picking a profile stores the chosen index itself in colorProfile
// and adds no undo step.
TEST_F(ColorPanel, DefaultsShowZeroAndTheProfilePickerStoresItsIndex) {
    for (const char* t : {"Brighten", "Darken", "Deepen", "Vibrance", "Clarity", "Lighten Shadows", "Darken Highlights",
                          "Film Grain", "Vignette", "Sharpness"})
        EXPECT_EQ(valueText(t), QStringLiteral("0")) << t;
    EXPECT_EQ(panel->profilePicker()->currentText(), QStringLiteral("Original Color"));
    // Emitting activated directly acts as a user choosing the entry at index 2.
    panel->profilePicker()->activated(2);
    EXPECT_EQ(editor().adjustments.get().colorProfile, 2);
    EXPECT_EQ(adjustmentSteps(), 0u);
}

TEST_F(ColorPanel, ValueTextsHaveNoDecimalsAndKeepTheSign) {
    // Labels round to whole numbers and keep the minus sign of negatives that round to zero. So
    // -0.3 and -0.49 show "-0", 0.4 shows "0" and 0.6 shows "1".
    const std::pair<double, const char*> cases[] = {{-0.3, "-0"}, {0.6, "1"}, {-1, "-1"}, {0.4, "0"}, {-0.49, "-0"}};
    for (const auto& [value, text] : cases) {
        editor().adjustments.mutate([v = value](ColorAdjustments& a) { a.shadows = v; });
        EXPECT_EQ(valueText("Lighten Shadows"), QString::fromLatin1(text)) << value;
    }
    // The bindings do not clamp: a value from elsewhere shows as it is.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.brighten = 250; });
    EXPECT_EQ(valueText("Brighten"), QStringLiteral("250"));
}

// Auto Levels writes fixed values rather than adding to the current ones. Pressing it twice from
// exposure 0.4 still gives exposure 0.05, contrast 1.15 and shadows 0.15, and leaves brighten at
// 30. Auto Contrast then changes only contrast, to 1.25, and neither button adds an undo step.
TEST_F(ColorPanel, AutoCorrectionsSetRatherThanAdd) {
    openFlat();
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4, a.brighten = 30; });
    panel->autoLevels();
    panel->autoLevels();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 0.05);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().contrast, 1.15);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().shadows, 0.15);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().brighten, 30);
    panel->autoContrast();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().contrast, 1.25);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 0.05);
    EXPECT_EQ(adjustmentSteps(), 0u);

    // Auto Color moves contrast 1.45 and saturation 1.8 to 1.5 and 2.0 and turns the Magic Color
    // switch on. It is the only one of the three auto actions here that records an undo step.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.contrast = 1.45, a.saturation = 1.8; });
    panel->autoColor();
    turn();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().contrast, 1.5);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().saturation, 2.0);
    EXPECT_TRUE(panel->switchNamed("Magic Color")->isChecked());
    EXPECT_EQ(adjustmentSteps(), 1u);
}

// The colour and film paint switches exclude each other. Turning the colour one on also shows the
// brush mask and makes a mask image that covers the whole 20x10 photo.
TEST_F(ColorPanel, MaskSwitchesTurnEachOtherOff) {
    openFlat(20, 10);
    FilmCategoryPanel film(app->editorScreen());
    film.setPaintFilmMask(true);
    EXPECT_TRUE(editor().masks().filmMaskEnabled.get());
    panel->setPaintColorMask(true);
    EXPECT_TRUE(editor().masks().colorMaskEnabled.get());
    EXPECT_FALSE(editor().masks().filmMaskEnabled.get());
    EXPECT_TRUE(editor().masks().showBrushMask.get());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("COLOR mask: paint with Tools brush"));
    ASSERT_TRUE(editor().masks().colorMaskCIImage.get().has_value());
    EXPECT_EQ(editor().masks().colorMaskCIImage.get()->extent(), imaging::Rect(0, 0, 20, 10));
    // Sampling at 3.5, 3.5 reads the centre of pixel (3, 3), and its first channel is 0 in a new
    // mask.
    const auto black = editor().processor.context()->readPixel8(*editor().masks().colorMaskCIImage.get(), {3.5, 3.5});
    EXPECT_EQ(black[0], 0);
    // An existing mask is kept; switching off only turns the switch off.
    const OptionalImage painted = editor().masks().colorMaskCIImage.get();
    panel->setPaintColorMask(false);
    panel->setPaintColorMask(true);
    // After an off-and-on toggle, the stored mask must still equal the image saved before the
    // toggle.
    EXPECT_TRUE(editor().masks().colorMaskCIImage.get() == painted);
    panel->setPaintColorMask(false);
    EXPECT_FALSE(editor().masks().colorMaskEnabled.get());
    // Turning the colour mask off does not switch the film mask back on.
    EXPECT_FALSE(editor().masks().filmMaskEnabled.get());
    // "Apply Masked Color" needs the colour mask; "Clear Mask" either.
    editor().masks().colorMaskCIImage = std::nullopt;
    turn();
    EXPECT_FALSE(panel->applyMaskedButton()->isEnabled());
    EXPECT_TRUE(panel->clearMaskButton()->isEnabled()) << "the film mask is still there";
}

// Without a photo the switch still turns on and sets the same status, but no mask image is made.
TEST_F(ColorPanel, PaintingWithoutAPhotoMakesNoMask) {
    panel->setPaintColorMask(true);
    EXPECT_TRUE(editor().masks().colorMaskEnabled.get());
    EXPECT_FALSE(editor().masks().colorMaskCIImage.get().has_value());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("COLOR mask: paint with Tools brush"));
}

// Showing the panel turns the editor screen's histogram on, and the switch reflects this after a
// turn. Clicking the switch turns the histogram off again.
TEST_F(ColorPanel, OpeningTurnsTheHistogramOn) {
    EXPECT_FALSE(app->editorScreen().showHistogram.get());
    panel->show();
    EXPECT_TRUE(app->editorScreen().showHistogram.get());
    turn();
    EXPECT_TRUE(panel->switchNamed("Show RGB Histogram")->isChecked());
    panel->switchNamed("Show RGB Histogram")->click();
    EXPECT_FALSE(app->editorScreen().showHistogram.get());
}
