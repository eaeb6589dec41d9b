/*
 * Tests the pure tone helpers in ToneRecipes (levels and curve control points, the
 * selective-colour keep share) and the ToneOps operations that apply them to an open photo. A
 * fixture opens a two-pixel image, a chosen 8-bit colour beside mid grey. The tests then read
 * working pixels, the status text, undo-step counts and pending macro steps.
 */
#include "app/editor/adjustments/ToneRecipes.h"

#include "../looks/EditorLooksTestFixture.h"
#include "app/editor/adjustments/ToneOperations.h"
#include "app/editor/effects/EffectsPart.h"

#include <cmath>

namespace {

class ToneDialogs : public EditorLooksTest {
protected:
    // A photo of two pixels: 8-bit sRGB (r, g, b) on the left, mid grey on the right.
    void openPair(int r, int g, int b) {
        // A 2×1 unpremultiplied sRGB RGBA8 buffer: the left pixel is the given colour, the right
        // one 128 grey, both opaque.
        PixelBuffer buf = PixelBuffer::allocate(2, 1, PixelBuffer::Format::RGBA8);
        const std::uint8_t px[8] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255, 128, 128, 128, 255};
        std::copy(px, px + 8, buf.data.begin());
        buf.encoding = PixelBuffer::Encoding::SRGB;
        buf.premultiplied = false;
        editor->replaceDocument(std::make_shared<ImageDocument>(imaging::Image::fromPixels(buf)), true);
    }
    // Names of the macro steps recorded so far.
    QStringList steps() const { return editor->effects().pendingMacroSteps.get(); }
};

// The x values are fixed at 0, 0.25, 0.5, 0.75 and 1; only y varies, checked within 1e-12.
void expectPoints(const std::array<imaging::Point, 5>& p, std::array<double, 5> ys) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(p[i].x, i / 4.0);
        EXPECT_NEAR(p[i].y, ys[i], 1e-12) << "point " << i;
    }
}

}  // namespace

// Arguments are black, gamma and white; y = ((x − black) / (white − black))^(1 / gamma), clamped
// to 0…1. Gamma 0.2 gives x⁵, so 0.5 maps to 0.03125. With black 0.5 and white 0.4, white becomes
// 0.52, so x = 0.75 gives 0.25 / 0.02 = 12.5, which clamps to 1.
TEST(ToneRecipes, LevelsPointsApplyTheirLimits) {
    expectPoints(ToneRecipes::levelsPoints(0, 1, 1), {0, 0.25, 0.5, 0.75, 1});
    // Black past white: white becomes black + 0.02.
    expectPoints(ToneRecipes::levelsPoints(0.9, 1, 0.1), {0, 0, 0, 0, 1});
    expectPoints(ToneRecipes::levelsPoints(0.5, 1, 0.4), {0, 0, 0, 1, 1});
    expectPoints(ToneRecipes::levelsPoints(0, 0.2, 1), {0, std::pow(0.25, 5), 0.03125, std::pow(0.75, 5), 1});
    // Gamma 0 acts as 0.1.
    expectPoints(ToneRecipes::levelsPoints(0, 0, 1), {0, std::pow(0.25, 10), std::pow(0.5, 10), std::pow(0.75, 10), 1});
}

TEST(ToneRecipes, CurvePointsFillAndClamp) {
    // Given values replace the identity y from the left; missing ones keep it, values clamp to
    // 0…1, NaN becomes 0, and values beyond five are ignored.
    expectPoints(ToneRecipes::curvePoints({0.1, 0.3, 0.6}), {0.1, 0.3, 0.6, 0.75, 1});
    expectPoints(ToneRecipes::curvePoints({-0.2, 1.4, std::nan(""), 0.5, 0.5, 0.9}), {0, 1, 0, 0.5, 0.5});
    expectPoints(ToneRecipes::curvePoints({}), {0, 0.25, 0.5, 0.75, 1});
}

// In these cases the share stays between 0.25 and 0.85; the middle case is 0.5·width plus both
// deltas.
TEST(ToneRecipes, SelectiveColorKeepsAQuarterToMostOfTheSource) {
    EXPECT_DOUBLE_EQ(ToneRecipes::selectiveColorKeep(0.05, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(ToneRecipes::selectiveColorKeep(0.35, 0.25, 0.05), 0.5 * 0.35 + 0.25 + 0.05);
    EXPECT_DOUBLE_EQ(ToneRecipes::selectiveColorKeep(1, -1, 1), 0.85);
}

TEST_F(ToneDialogs, LevelsCommitsOneStepAndReportsTheValuesAsPassed) {
    openPair(200, 60, 30);
    ToneOps::applyLevels(*editor, 0, 1, 1);
    EXPECT_EQ(pixelSteps(), 1u) << "the identity is still one undo step";
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Levels B 0.00 · γ 1.00 · W 1.00"));
    // Black 0, gamma 1, white 1 leaves the pixel at (200, 60).
    const auto same = workingPixel(0, 0);
    EXPECT_NEAR(same[0], 200, 1);
    EXPECT_NEAR(same[1], 60, 1);

    ToneOps::applyLevels(*editor, 0, 0.2, 1);
    // An sRGB 0.5 grey maps to 0.03125 encoded: code 8.
    EXPECT_NEAR(workingPixel(1, 0)[0], 8, 1);
    ToneOps::applyLevels(*editor, 0.9, 1, 0.1);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Levels B 0.90 · γ 1.00 · W 0.10"));
    // Each levels call is its own undo step and macro step, and none touches the adjustment
    // record.
    EXPECT_EQ(pixelSteps(), 3u);
    EXPECT_EQ(steps(), QStringList({"Levels", "Levels", "Levels"}));
    EXPECT_EQ(adjustmentSteps(), 0u);
}

TEST_F(ToneDialogs, ColorBalanceLimitsTheShiftButShowsItAsPassed) {
    openPair(100, 100, 100);
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    // The red shift of 2 is limited while the status still shows +200; a blue shift of -0.004
    // shows as -0.
    ToneOps::applyColorBalance(*editor, 2, 0, -0.004);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Color Balance · R+200 G+0 B-0"));
    EXPECT_TRUE(steps().isEmpty()) << "colour balance records no macro step";
    EXPECT_DOUBLE_EQ(editor->adjustments.get().exposure, 0.5) << "live adjustments stay";
    // Red at the limit: c × 1.063 + 0.0144 on working values.
    const auto balanced = editor->processor.context()->readPixel(*editor->workingCIImage.get(), {0.5, 0.5});
    // Decodes sRGB code 100 to linear, to match against the working float.
    const float lin = std::pow((100 / 255.0f + 0.055f) / 1.055f, 2.4f);
    EXPECT_NEAR(balanced[0], lin * (1 + 0.35 * 0.18) + 0.08 * 0.18, 2e-3);
    EXPECT_NEAR(balanced[1], lin, 2e-3);
    ToneOps::applyColorBalance(*editor, 0, 0, 0);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Color Balance · R+0 G+0 B+0"));
    // Two calls give two steps, even the zero shift.
    EXPECT_EQ(pixelSteps(), 2u);
}

TEST_F(ToneDialogs, CurvesChannelMixerAndSelectiveColor) {
    openPair(200, 60, 30);
    ToneOps::applyToneCurve(*editor, {0, 0.25, 0.5, 0.75, 1});
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Curves applied"));
    EXPECT_NEAR(workingPixel(0, 0)[0], 200, 1);

    // The nine coefficients, row by row, swap red and blue and keep green, so (200, 60, 30)
    // becomes (30, 60, 200).
    ToneOps::applyChannelMixer(*editor, 0, 0, 1, 0, 1, 0, 1, 0, 0);
    const auto swapped = workingPixel(0, 0);
    EXPECT_NEAR(swapped[0], 30, 1);
    EXPECT_NEAR(swapped[1], 60, 1);
    EXPECT_NEAR(swapped[2], 200, 1);
    EXPECT_EQ(swapped[3], 255);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Channel Mixer applied"));

    // Centre 0.5 and no deltas only blends the image with itself; still a step.
    ToneOps::applySelectiveColor(*editor, 0.5, 0.35, 0, 0);
    const auto kept = workingPixel(0, 0);
    EXPECT_NEAR(kept[0], 30, 1);
    EXPECT_NEAR(kept[2], 200, 1);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Selective Color applied"));
    EXPECT_EQ(pixelSteps(), 3u);
    EXPECT_EQ(steps(), QStringList({"Curves", "Channel Mixer", "Selective Color"}));

    // A saturation boost moves colour but keeps the untouched share in the mix.
    ToneOps::applySelectiveColor(*editor, 0.5, 0.35, 0.25, 0.05);
    // The saturation boost changes the pixel, and a single undo returns it exactly.
    EXPECT_NE(workingPixel(0, 0), kept);
    editor->undo();
    EXPECT_EQ(workingPixel(0, 0), kept);
}

TEST_F(ToneDialogs, SelectiveColorWidthZeroActsAsTheMinimum) {
    openPair(200, 60, 30);
    const imaging::Image source = *editor->currentSourceImage();
    // The operation passes width 0, and the recipe shows it equals a direct width of 0.05.
    ToneOps::applySelectiveColor(*editor, 1, 0, 0, 0);
    const auto viaOperation = workingPixel(0, 0);
    const imaging::Image direct = ToneRecipes::selectiveColorImage(source, 1, 0.05, 0, 0);
    EXPECT_EQ(editor->processor.context()->readPixel8(direct, {0.5, 0.5}), viaOperation);
    // The recipe at width 0 turns nothing.
    const auto untouched = editor->processor.context()->readPixel8(ToneRecipes::selectiveColorImage(source, 1, 0, 0, 0),
                                                                   {0.5, 0.5});
    EXPECT_NEAR(untouched[0], 200, 1);
    EXPECT_NE(viaOperation, untouched);
}

// Without a photo, four operations leave the status and the macro steps untouched; only the tone
// curve sets a message.
TEST_F(ToneDialogs, WithoutAPhotoOnlyCurvesSpeaks) {
    editor->statusText = QStringLiteral("before");
    ToneOps::applyLevels(*editor, 0, 1, 1);
    ToneOps::applyColorBalance(*editor, 1, 1, 1);
    ToneOps::applyChannelMixer(*editor, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    ToneOps::applySelectiveColor(*editor, 0.5, 0.35, 0.25, 0.05);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("before"));
    EXPECT_TRUE(steps().isEmpty());
    ToneOps::applyToneCurve(*editor, {});
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Open a photo first"));
}

TEST_F(ToneDialogs, PresetCurveLiftsShadows) {
    openPair(0, 0, 0);
    const imaging::Image source = *editor->currentSourceImage();
    // The preset curve lifts black to about code 13, while the grey pixel at (1.5, 0.5) stays at
    // 128 with the curve off.
    const auto lifted = editor->processor.context()->readPixel8(ToneRecipes::applyToneCurve(source, true), {0.5, 0.5});
    EXPECT_NEAR(lifted[0], 13, 1);  // 0.05 encoded
    const auto same = editor->processor.context()->readPixel8(ToneRecipes::applyToneCurve(source, false), {1.5, 0.5});
    EXPECT_NEAR(same[0], 128, 1);
    EXPECT_EQ(ToneRecipes::applyToneCurve(source, true).extent(), source.extent());
}
