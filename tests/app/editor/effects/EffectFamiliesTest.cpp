/*
 * Runs named effects through EffectOps::applyEditEffect and checks what comes out: alias groups
 * must match pixel for pixel, geometry effects must give exact extents and pixel positions,
 * neighbour-sampling effects must keep clean edges, oversized results are refused, and some
 * effects must reset the colour sliders. Each test opens a fresh photo with openPhoto or effectOf
 * from EffectsTest, applies one or more effects by catalogue name, then reads pixels, extent, undo
 * count and status text back through the fixture's helpers. Pixels are sampled at their centres,
 * so whole-number coordinates name exactly one pixel.
 */
#include "app/editor/effects/MiniatureTiltShift.h"
#include "platform/imaging/Filters.h"

#include "EffectsTestSupport.h"
#include "app/editor/effects/EffectOperations.h"

#include <cmath>

using namespace EffectsTestSupport;

namespace {

// Adds nothing to EffectsTest; it only gives these tests their suite name, each on a freshly made
// editor.
class EffectFamilies : public EffectsTest {};

TEST_F(EffectFamilies, AliasesGiveIdenticalPixels) {
    // In each group the first name is the reference; every later name must give identical pixels
    // and report its own name in the status text.
    const std::vector<QStringList> aliases = {
        {"Sepia", "Colorize"},
        {"Reduce Noise", "Despeckle"},
        {"Bokeh Blur", "Miniature"},
        {"Pointillize", "Stippling"},
        {"Newsprint", "Dither"},
        {"Watercolor Pencil", "Colored Pencil", "Brush Strokes"},
        {"Lens Correction", "Lens Profile Correction"},
    };
    for (const QStringList& group : aliases) {
        // effectOf reopens the photo every time, so both members of a pair start from the same
        // 60×40 textured image.
        const imaging::Image first = effectOf(group.first(), 60, 40);
        for (const QString& other : group.mid(1)) {
            const imaging::Image second = effectOf(other, 60, 40);
            EXPECT_TRUE(samePixels(first, second)) << other.toStdString();
            EXPECT_EQ(editor->statusText.get(), other + " applied");
        }
    }
    // Not aliases: the two vibrance amounts, the two zoom amounts.
    EXPECT_FALSE(samePixels(effectOf("Point Color", 60, 40), effectOf("Emphasize Col.", 60, 40)));
    EXPECT_FALSE(samePixels(effectOf("Zoom Blur", 60, 40), effectOf("Radial Blur", 60, 40)));
}

TEST_F(EffectFamilies, AddNoiseStaysOpaque) {
    openPhoto(50, 40);
    EffectOps::applyEditEffect(*editor, "Add Noise");
    // The four samples cover two corners, the centre and a point near an edge; alpha must stay
    // exactly 1 wherever noise lands.
    for (auto [x, y] : {std::pair{0, 0}, {49, 39}, {25, 20}, {3, 37}}) EXPECT_FLOAT_EQ(pixel(x, y)[3], 1.0f);
}

TEST_F(EffectFamilies, MiniatureKeepsTheMiddleBandSharpAndBlursTheEdges) {
    openPhoto(1000, 800);
    const imaging::Image source = working();
    EffectOps::applyEditEffect(*editor, "Miniature");
    // On an 800-high photo, rows 304 to 495 near the middle column must equal the source exactly,
    // while row 300 just outside them already differs.
    for (int y : {304, 350, 400, 450, 495})
        for (int x : {480, 500, 520}) {
            const auto a = pixel(x, y), b = pixel(source, x, y);
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(a[c], b[c]) << x << "," << y;
        }
    // Below and above the band the blur sets in; at the rims it is whole.
    EXPECT_NE(pixel(500, 300)[0], pixel(source, 500, 300)[0]);
    EXPECT_NE(pixel(500, 799)[0], pixel(source, 500, 799)[0]);
    // The vignette darkens the corners.
    const imaging::Image blurred = imaging::gaussianBlur(source.clampedToExtent(), 12).cropped(source.extent());
    EXPECT_LT(pixel(0, 0)[0], pixel(blurred, 0, 0)[0]);
}

TEST_F(EffectFamilies, MiniatureMaskCoverageStaysWithinOne) {
    // A 100×200 extent; the mask is 0 on the middle row 100 and near 1 at the last row 199, and
    // every channel stays within 0 to 1 on the rows checked.
    const imaging::Rect e(0, 0, 100, 200);
    const imaging::Image mask = miniatureTiltShiftMask(e);
    for (double y : {0.0, 50.0, 100.0, 150.0, 199.0}) {
        const auto p = pixel(mask, 50, y);
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(p[c], 1.0f);
            EXPECT_GE(p[c], 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(pixel(mask, 50, 100)[0], 0.0f);
    EXPECT_NEAR(pixel(mask, 50, 199)[0], 1.0f, 0.01f);
}

TEST_F(EffectFamilies, BlursLeaveNoDarkOrTransparentBorder) {
    // Each of these reads neighbouring pixels; on plain white, any edge that mixed in dark or
    // transparent samples from outside the image would drop below 1.
    for (const char* name : {"Blur", "Motion Blur", "Glass Blocks", "Soften Skin", "Dilate", "Erode", "Underwater",
                             "Frosted Glass"}) {
        SCOPED_TRACE(name);
        openPhoto(64, 48, false);  // plain white
        EffectOps::applyEditEffect(*editor, name);
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {32, 0}, {0, 24}}) {
            const auto p = pixel(x, y);
            EXPECT_NEAR(p[3], 1.0f, 1e-5);
            // Underwater changes the colour, so only its alpha is checked.
            if (std::string(name) != "Underwater") {
                EXPECT_NEAR(p[0], 1.0f, 1e-4);
            }
        }
    }
}

TEST_F(EffectFamilies, SpotLightFollowsAPhotoAwayFromTheOrigin) {
    openPhoto(80, 60);
    const imaging::Image atOrigin = working();
    EffectOps::applyEditEffect(*editor, "Spot Light");
    const imaging::Image litAtOrigin = working();
    // The same photo placed at (100, 50): the light moves with it.
    const imaging::AffineTransform move = imaging::AffineTransform::translation(100, 50);
    editor->replaceWorkingImage(atOrigin.transformed(move), false);
    EffectOps::applyEditEffect(*editor, "Spot Light");
    EXPECT_EQ(extent(), imaging::Rect(100, 50, 80, 60));
    EXPECT_TRUE(samePixels(working(), litAtOrigin.transformed(move)));
}

// On 1200×800 the short side is 800, so the radii are 0.45, 0.6, 0.35, 0.55 and 0.7 of it: 360,
// 480, 280, 440 and 560.
TEST_F(EffectFamilies, DistortionRadiiFollowTheShortSide) {
    struct Case {
        const char* name;
        double radius;
        bool insideStays;  // the splash keeps its disc, the others what lies outside
    };
    for (const Case& c : {Case{"Twirl", 360, false}, Case{"Wave", 480, false}, Case{"Tiny Planet", 280, true},
                          Case{"Fisheye", 440, false}, Case{"Lens Correction", 560, false}}) {
        SCOPED_TRACE(c.name);
        openPhoto(1200, 800);
        const imaging::Image source = working();
        EffectOps::applyEditEffect(*editor, c.name);
        const double cx = 600, cy = 400;
        // Just inside and just outside the radius, along a diagonal.
        const double in = 0.85 * c.radius / std::sqrt(2.0), out = (c.radius + 4) / std::sqrt(2.0);
        const bool insideSame = pixel(cx + in, cy + in) == pixel(source, cx + in, cy + in);
        const bool outsideSame = pixel(cx + out, cy + out) == pixel(source, cx + out, cy + out);
        // Exactly one side of the radius must differ from the source, and which one depends on the
        // effect.
        EXPECT_EQ(insideSame, c.insideStays);
        EXPECT_EQ(outsideSame, !c.insideStays);
    }
}

TEST_F(EffectFamilies, CropKeepsTheCentreAtTheOrigin) {
    openPhoto(1000, 800);
    const imaging::Image source = working();
    editor->adjustments = warm();
    // 85% of 1000×800 is 850×680, leaving margins of 75 and 60; the result sits at the origin, so
    // its pixel (0, 0) is the source's (75, 60), and the sliders go back to their defaults.
    EffectOps::applyEditEffect(*editor, "Crop");
    EXPECT_EQ(extent(), imaging::Rect(0, 0, 850, 680));
    EXPECT_EQ(pixel(0, 0), pixel(source, 75, 60));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Cropped to 85% center"));
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
}

TEST_F(EffectFamilies, CropOfAnOddSideKeepsWholeOpaquePixels) {
    openPhoto(1001, 801);
    const imaging::Image source = working();
    // 0.85 of 1001 × 801 is 850.85 × 680.85; the crop becomes 851×681 whole pixels, with the same
    // 75 and 60 margins, so no edge pixel is only partly covered.
    EffectOps::cropCenterPercent(*editor, 0.85);
    const imaging::Rect e = extent();
    EXPECT_EQ(e, e.integral());
    EXPECT_EQ(e, imaging::Rect(0, 0, 851, 681));
    for (auto [x, y] : {std::pair{0.0, 0.0}, {e.width - 1, e.height - 1}, {0.0, e.height - 1}, {e.width - 1, 0.0}})
        EXPECT_FLOAT_EQ(pixel(x, y)[3], 1.0f);
    EXPECT_EQ(pixel(0, 0), pixel(source, 75, 60));
}

TEST_F(EffectFamilies, MatteOffsetAndReflection) {
    openPhoto(1000, 800);
    const imaging::Image source = working();
    // The matte adds 40 on every side: 1000 + 80 = 1080 and 800 + 80 = 880, starting at (−40,
    // −40); the border is opaque and differs from the photo's edge pixel, and the centre is
    // untouched.
    EffectOps::applyEditEffect(*editor, "Matte (Background)");
    EXPECT_EQ(extent(), imaging::Rect(-40, -40, 1080, 880));
    EXPECT_FLOAT_EQ(pixel(-40, -40)[3], 1.0f);
    EXPECT_EQ(pixel(500, 400), pixel(source, 500, 400));
    EXPECT_NE(pixel(-40, -40), pixel(source, 0, 0));

    openPhoto(200, 100);
    const imaging::Image photo = working();
    // On 200×100 the content moves by (40, 30) within the same extent, so x < 40 and y < 30 become
    // transparent and pixel (199, 99) shows the source's (159, 69).
    EffectOps::applyEditEffect(*editor, "Offset");
    EXPECT_EQ(extent(), photo.extent());
    EXPECT_FLOAT_EQ(pixel(39, 50)[3], 0.0f);
    EXPECT_FLOAT_EQ(pixel(100, 29)[3], 0.0f);
    EXPECT_EQ(pixel(40, 30), pixel(photo, 0, 0));
    EXPECT_EQ(pixel(199, 99), pixel(photo, 159, 69));

    openPhoto(200, 100);
    // A vertical flip within the same extent: row 0 and row 99 trade places.
    EffectOps::applyEditEffect(*editor, "Reflection");
    EXPECT_EQ(extent(), photo.extent());
    EXPECT_EQ(pixel(10, 0), pixel(photo, 10, 99));
    EXPECT_EQ(pixel(10, 99), pixel(photo, 10, 0));
}

TEST_F(EffectFamilies, EnhanceTo8KReachesTheLongEdge) {
    // Plain white keeps the 3000×1000 upscale cheap; a long edge of 3000 must become 7680, a
    // factor of 2.56.
    openPhoto(3000, 1000, false);
    editor->adjustments = warm();
    EffectOps::applyEditEffect(*editor, "Enhance to 8K");
    EXPECT_EQ(std::max(extent().width, extent().height), 7680);
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Enhance to 8K applied"));
}

TEST_F(EffectFamilies, ResultsBeyondThirtyThousandPixelsAreRefused) {
    // Upscale 2x of 16000 would give 32000, and the 40-pixel matte on 29950 would give 30030; both
    // must leave the image recipe, undo stack and sliders exactly as they were.
    for (auto [name, w] : {std::pair{"Upscale 2x", 16000}, {"Matte (Background)", 29950}}) {
        SCOPED_TRACE(name);
        openPhoto(w, 8, false);
        editor->adjustments = warm();
        const imaging::Image before = working();
        EffectOps::applyEditEffect(*editor, name);
        EXPECT_TRUE(working().isSameRecipe(before));
        EXPECT_EQ(extent().width, w);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(editor->adjustments.get(), warm());
        EXPECT_EQ(editor->statusText.get(),
                  QString(name) + QStringLiteral(" not applied: the result would exceed 30000 pixels per side"));
    }
    // Right at the limit still commits.
    openPhoto(29920, 8, false);
    EffectOps::applyEditEffect(*editor, "Matte (Background)");
    EXPECT_EQ(extent().width, 30000);
}

TEST_F(EffectFamilies, LevelsAndChannelMixerKeepPixelsButAddAStep) {
    for (const char* name : {"Levels", "Channel Mixer"}) {
        SCOPED_TRACE(name);
        openPhoto(40, 30);
        const imaging::Image before = working();
        editor->adjustments = warm();
        // With their fixed values these two leave the working pixels as they were, yet each adds
        // one undo step and resets the sliders.
        EffectOps::applyEditEffect(*editor, name);
        EXPECT_TRUE(samePixels(working(), before));
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
        EXPECT_EQ(editor->statusText.get(), QString(name) + QStringLiteral(" applied"));
    }
}

TEST_F(EffectFamilies, ToneRowsUseTheDialogRecipesWithFixedValues) {
    // Curves lifts the shadows; Replace Color turns hues but keeps greys.
    openPhoto(40, 30, false);
    // A solid black photo, so any lift of the shadows shows as red above 0 at (5, 5).
    editor->replaceWorkingImage(imaging::Image::constantColor(imaging::Color::linear(0, 0, 0)).cropped(extent()), false);
    EffectOps::applyEditEffect(*editor, "Curves");
    EXPECT_GT(pixel(5, 5)[0], 0.0f);
    openPhoto(40, 30, false);
    EffectOps::applyEditEffect(*editor, "Replace Color");
    // On white, a grey, the red channel must stay at 1.
    EXPECT_NEAR(pixel(5, 5)[0], 1.0f, 1e-4);
    EXPECT_FALSE(samePixels(effectOf("Replace Color", 40, 30), effectOf("Point Color", 40, 30)));
    EXPECT_FALSE(samePixels(effectOf("Selective Color", 40, 30), effectOf("Channel Mixer", 40, 30)));
}

TEST_F(EffectFamilies, GradientFillTintsTheCornersThroughThePhoto) {
    openPhoto(100, 80, false);  // white
    // The white photo is used so the tint can be measured: a blue value above 0.3 in the orange
    // corner shows the gradient is mixed with the photo rather than painted over it.
    EffectOps::applyEditEffect(*editor, "Gradient Fill");
    const auto bottomLeft = pixel(0, 0), topRight = pixel(99, 79);
    EXPECT_GT(bottomLeft[0], bottomLeft[2]);  // orange
    EXPECT_GT(topRight[2], topRight[0]);      // blue
    EXPECT_GT(bottomLeft[2], 0.3f);           // the white photo shows through
    EXPECT_FLOAT_EQ(bottomLeft[3], 1.0f);
}

TEST_F(EffectFamilies, FilmGrainDropsTheSlidersBeforeItsPass) {
    // The reference run has default sliders; the same pass with warm sliders set must give
    // identical pixels.
    const imaging::Image plain = effectOf("Film Grain", 60, 40);
    openPhoto(60, 40);
    editor->adjustments = warm();
    EffectOps::applyEditEffect(*editor, "Film Grain");
    EXPECT_TRUE(samePixels(working(), plain));
}

}  // namespace
