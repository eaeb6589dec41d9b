/*
 * Tests for the named adjustment effects on an editor with a photo open. Plain names such as
 * Dehaze or Vignette overwrite a fixed set of fields and push no undo step. Magic Color and the
 * HDR look each push one step: Magic Color brings contrast and saturation to 1.5 and 2.0, and the
 * HDR look keeps every field it does not list. Preset names are passed to the looks part, and
 * without a photo the looks change nothing.
 */
#include "../looks/EditorLooksTestFixture.h"
#include "app/editor/adjustments/AdjustmentEffectOperations.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LooksPart.h"

namespace {

// Each test starts on an 8 × 6 flat photo, because the last test shows the looks do nothing when
// no photo is open.
class AdjustmentEffects : public EditorLooksTest {
protected:
    void SetUp() override {
        EditorLooksTest::SetUp();
        openFlat(8, 6);
    }
};

}  // namespace

// Nine names, each applied twice, must leave exactly their listed fields set, add no adjustment or
// pixel step and put the name in the status text.
TEST_F(AdjustmentEffects, EachNameSetsItsFieldsWithoutHistory) {
    struct Case {
        const char* name;
        std::function<void(ColorAdjustments&)> expected;
    };
    // Each lambda fills a default-constructed record with only the fields its effect writes, so
    // any other field the effect touched would break the equality below.
    const Case cases[] = {
        {"Auto Levels", [](ColorAdjustments& a) { a.contrast = 1.18, a.exposure = 0.06; }},
        {"Auto Contrast", [](ColorAdjustments& a) { a.contrast = 1.28; }},
        {"Dehaze", [](ColorAdjustments& a) { a.contrast = 1.15, a.exposure = 0.1, a.saturation = 1.1; }},
        {"Shadows/Highlights", [](ColorAdjustments& a) { a.shadows = 0.35, a.highlights = 0.25; }},
        {"Vignette", [](ColorAdjustments& a) { a.vignette = 1.4; }},
        {"Remove Color Cast", [](ColorAdjustments& a) { a.temperature = 6500, a.tint = 0; }},
        {"White Balance", [](ColorAdjustments& a) { a.temperature = 5600; }},
        {"Hue/Saturation", [](ColorAdjustments& a) { a.saturation = 1.35; }},
        {"Color Balance", [](ColorAdjustments& a) { a.tint = 15, a.temperature = 6200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from defaults; otherwise Dehaze's saturation 1.1 would still be there
        // when Shadows/Highlights is compared.
        editor->adjustments = ColorAdjustments::defaultValue();
        ColorAdjustments expected;
        c.expected(expected);
        // Twice: values are set, not added.
        EXPECT_TRUE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, c.name));
        EXPECT_TRUE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, c.name));
        EXPECT_EQ(editor->adjustments.get(), expected);
        EXPECT_EQ(editor->statusText.get(), QString::fromUtf8(c.name));
    }
    // Eighteen calls in all, and the undo history is still empty.
    EXPECT_EQ(adjustmentSteps(), 0u);
    EXPECT_EQ(pixelSteps(), 0u);
    // Colour balance after white balance.
    AdjustmentEffectOps::applyAdjustmentEffect(*editor, "White Balance");
    // Color Balance's 6200 K replaces White Balance's 5600 K instead of mixing with it, and its
    // tint of 15 is set as well.
    AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Color Balance");
    EXPECT_DOUBLE_EQ(editor->adjustments.get().temperature, 6200);
    EXPECT_DOUBLE_EQ(editor->adjustments.get().tint, 15);
    // Names are exact.
    EXPECT_FALSE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, "vignette"));
    EXPECT_FALSE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Sharpen"));
}

TEST_F(AdjustmentEffects, EachWriteIsItsOwnChange) {
    int changes = 0;
    QObject::connect(editor.get(), &ObservableObject::changed, [&] { ++changes; });
    AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Dehaze");
    // Dehaze writes three fields, so at least three change signals shows that each field write is
    // announced on its own.
    EXPECT_GE(changes, 3);
}

TEST_F(AdjustmentEffects, MagicColorCapsAndPushesAStepEachTime) {
    // Contrast 1.45 and saturation 1.9 sit below the ceilings and come out at 1.5 and 2.0, while
    // exposure 0.3 is kept.
    editor->adjustments.mutate([](ColorAdjustments& a) { a.contrast = 1.45, a.saturation = 1.9, a.exposure = 0.3; });
    EXPECT_TRUE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Magic Color"));
    EXPECT_DOUBLE_EQ(editor->adjustments.get().contrast, 1.5);
    EXPECT_DOUBLE_EQ(editor->adjustments.get().saturation, 2.0);
    EXPECT_TRUE(editor->adjustments.get().vibranceProxy);
    EXPECT_DOUBLE_EQ(editor->adjustments.get().exposure, 0.3);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Magic Color applied"));
    // Auto Color leaves the same 1.5 and 2.0 and adds a second step, so the count below is two.
    AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Auto Color");
    EXPECT_DOUBLE_EQ(editor->adjustments.get().contrast, 1.5);
    EXPECT_DOUBLE_EQ(editor->adjustments.get().saturation, 2.0);
    EXPECT_EQ(adjustmentSteps(), 2u);
    // Values above the ceilings come down to them.
    editor->adjustments.mutate([](ColorAdjustments& a) { a.contrast = 1.9, a.saturation = 2.5; });
    AdjustmentEffectOps::applyMagicColor(*editor);
    EXPECT_DOUBLE_EQ(editor->adjustments.get().contrast, 1.5);
    EXPECT_DOUBLE_EQ(editor->adjustments.get().saturation, 2.0);
    // Undo brings back the 1.9 from before the call, so the step holds the previous record.
    editor->undo();
    EXPECT_DOUBLE_EQ(editor->adjustments.get().contrast, 1.9);
}

TEST_F(AdjustmentEffects, HDRLookKeepsUnlistedFields) {
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4, a.saturation = 1.3, a.temperature = 5000; });
    AdjustmentEffectOps::applyHDRLook(*editor);
    ColorAdjustments expected;
    // The expected record is the starting one with the HDR fields laid over it.
    expected.exposure = 0.4, expected.saturation = 1.3, expected.temperature = 5000;
    expected.contrast = 1.2, expected.highlights = 0.4, expected.shadows = 0.35, expected.clarityFeel = true;
    EXPECT_EQ(editor->adjustments.get(), expected);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("HDR look applied"));
    EXPECT_EQ(adjustmentSteps(), 1u);
}

// Cellophane selects the chrome preset. Noir also replaces the whole adjustments record with that
// preset's values.
TEST_F(AdjustmentEffects, PresetsAreHandedOver) {
    EXPECT_TRUE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Cellophane"));
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::chrome);
    EXPECT_TRUE(AdjustmentEffectOps::applyAdjustmentEffect(*editor, "Noir"));
    EXPECT_EQ(editor->looks().selectedFilter.get(), FilterPreset::noir);
    EXPECT_EQ(editor->adjustments.get(), FilterPresets::adjustments(FilterPreset::noir));
}

// A freshly built editor with no photo: both looks leave the defaults and write no status.
TEST(AdjustmentEffectsWithoutPhoto, LooksDoNothing) {
    ManualClock clock;
    ImageEditorViewModel editor(clock);
    AdjustmentEffectOps::applyMagicColor(editor);
    AdjustmentEffectOps::applyHDRLook(editor);
    EXPECT_EQ(editor.adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_TRUE(editor.statusText.get().isEmpty());
}
