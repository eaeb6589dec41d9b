/*
 * Tests the studio brush engine's local adjustment dabs: colour adjustment modes, local blur and
 * soften, liquify warps, and the radial dab ramp from BrushMasks. The helpers share one engine and
 * one 80 × 60 sample photo, and dab at (40.5, 30.5) with radius 12 and hardness 0.5 unless told
 * otherwise. Results are checked pixel by pixel against the unchanged photo, with changes counted
 * inside and outside changedRect, or against the same filter applied directly.
 */
#include "app/editor/brush/BrushMasks.h"
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushEngineTestUtil.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersStylize.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using brushtest::compare;
using brushtest::coverage;
using brushtest::pixel;
using brushtest::samePixels;

namespace {

const StudioBrushEngine& adjustEngine() {
    static const StudioBrushEngine e;
    return e;
}

const Image& adjustPhoto() {
    static const Image p = brushtest::samplePhoto(80, 60);
    return p;
}

// Each call dabs the same cached photo, so results for different modes or strengths can be
// compared directly.
BrushDabResult colorDab(AdjustColorBrushMode mode, double strength = 0.8, QPointF at = {40.5, 30.5}) {
    return adjustEngine().adjustColor(adjustPhoto(), at, 12, 0.5, strength, mode);
}

BrushDabResult blurDab(BlurBrushMode mode, double strength = 0.8) {
    return adjustEngine().localBlur(adjustPhoto(), {40.5, 30.5}, 12, 0.5, strength, mode);
}

}  // namespace

TEST(LocalAdjustmentBrushes, ModesThatShareARowGiveTheSameResult) {
    const Rect e = adjustPhoto().extent();
    using M = AdjustColorBrushMode;
    EXPECT_TRUE(samePixels(colorDab(M::vibrance).image, colorDab(M::saturation).image, e));
    EXPECT_TRUE(samePixels(colorDab(M::grayscale).image, colorDab(M::blackWhite).image, e));
    // Every mode changes the dab; no two rows agree.
    for (M a : allCases<M>()) {
        EXPECT_GT(compare(colorDab(a).image, adjustPhoto(), e, e).changed, 0) << rawValue(a).toStdString();
        for (M b : allCases<M>()) {
            // Each unordered pair is visited once (a < b). The two pairs known to match are
            // skipped.
            if (a >= b || (a == M::vibrance && b == M::saturation) || (a == M::grayscale && b == M::blackWhite)) continue;
            EXPECT_FALSE(samePixels(colorDab(a).image, colorDab(b).image, e))
                << rawValue(a).toStdString() << " " << rawValue(b).toStdString();
        }
    }
    // Mono modes and bandicoot do not depend on the strength except through the mask's peak.
    const Image strong = colorDab(M::grayscale, 1).image, weak = colorDab(M::grayscale, 0.3).image;
    const Image flat = photoEffectMono(adjustPhoto());
    for (int y = 28; y < 33; ++y)
        for (int x = 38; x < 43; ++x) {
            const auto in = pixel(adjustPhoto(), x, y), mono = pixel(flat, x, y);
            // At strength 1 the centre's green channel equals the mono filter's. At 0.3 it moves
            // 30 % of the way there, so strength only scales the blend.
            EXPECT_NEAR(pixel(strong, x, y)[1], mono[1], 1e-6);
            EXPECT_NEAR(pixel(weak, x, y)[1], in[1] + 0.3f * (mono[1] - in[1]), 1e-6);
        }
}

// At strength 0.05 the pixel under the centre moves 5 % of the way toward
// the weak filter's result.
TEST(LocalAdjustmentBrushes, TheFloorStrengthMovesTheCentreFivePercent) {
    const Image out = colorDab(AdjustColorBrushMode::brighten, 0.05).image;
    // The filter's middle argument is 0.35 × 0.05 = 0.0175, so the filter is itself weakened by
    // the strength before the 5 % blend.
    const Image weak = colorControls(adjustPhoto(), 1, float(0.35 * 0.05f), 1);
    const auto in = pixel(adjustPhoto(), 40, 30), filtered = pixel(weak, 40, 30), got = pixel(out, 40, 30);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], in[c] + 0.05f * (filtered[c] - in[c]), 1e-6) << c;
    // This guards against a vacuous pass: the filter really brightens that pixel.
    EXPECT_GT(filtered[0], in[0]);
}

TEST(LocalAdjustmentBrushes, RoundMaskRampFollowsTheHardness) {
    // Hardness 1: full coverage s up to the radius, none at it.
    const Image hard = BrushMasks::radialDab({20, 20}, 10, 1, 0.7);
    // Pixel (28, 19) has its centre at (28.5, 19.5), about 8.5 from (20, 20). That is inside the
    // radius, so its coverage is the full peak of 0.7. Pixel (30, 19) lies 10.5 away, beyond the
    // radius.
    EXPECT_NEAR(coverage(hard, 28, 19), 0.7f, 1e-6);  // 8.5 from the centre
    EXPECT_NEAR(coverage(hard, 30, 19), 0.0f, 1e-6);
    // Hardness 0.05 at radius 10: the ramp starts at the 1-pixel floor.
    const Image soft = BrushMasks::radialDab({20, 20}, 10, 0.05, 1);
    EXPECT_NEAR(coverage(soft, 20, 20), 1.0f, 1e-6);  // 0.71 from the centre
    const double d = std::hypot(5.5, 0.5);
    // With the ramp running from 1 to 10, pixel (25, 20) at distance d = hypot(5.5, 0.5) ≈ 5.52
    // gets coverage 1 - (d - 1)/9.
    EXPECT_NEAR(coverage(soft, 25, 20), 1 - (d - 1) / 9, 1e-5);
    // The mask's extent is the 2r square around the centre.
    EXPECT_EQ(soft.extent(), Rect(10, 10, 20, 20));
}

TEST(LocalAdjustmentBrushes, ADabHalfOutsideChangesOnlyTheHalfInside) {
    const Rect e = adjustPhoto().extent();
    for (BlurBrushMode mode : allCases<BlurBrushMode>()) {
        const BrushDabResult r = adjustEngine().localBlur(adjustPhoto(), {0, 30}, 12, 0.5, 1, mode);
        EXPECT_EQ(r.image.extent(), e);
        // The dab square (-12, 18, 24, 24) is clipped at the left edge to width 12.
        EXPECT_EQ(r.changedRect, Rect(0, 18, 12, 24));
        const auto d = compare(r.image, adjustPhoto(), e, r.changedRect);
        EXPECT_EQ(d.changedOutside, 0);
        EXPECT_GT(d.changed, 0);
        // The edge is not darkened or thinned by what lies beyond it.
        EXPECT_NEAR(pixel(r.image, 0, 30)[3], 1.0f, 1e-6) << rawValue(mode).toStdString();
    }
    // Entirely outside, nothing changes.
    const BrushDabResult away = colorDab(AdjustColorBrushMode::darken, 1, {-40, 30});
    // Centred at x = -40 with radius 12, the dab reaches only to x = -28, so nothing on the photo
    // changes.
    EXPECT_EQ(compare(away.image, adjustPhoto(), e, e).changed, 0);
    EXPECT_TRUE(away.changedRect.isNull());
}

TEST(LocalAdjustmentBrushes, BlursAndSoftenSmoothTheDab) {
    const Rect centre(34, 24, 12, 12);
    // Roughness sums the green channel's differences between horizontal neighbours across the 12 ×
    // 12 centre. Every smoothing mode must lower it.
    auto roughness = [&](const Image& image) {
        // Sum of differences between horizontal neighbours.
        double sum = 0;
        for (int y = int(centre.minY()); y < int(centre.maxY()); ++y)
            for (int x = int(centre.minX()); x < int(centre.maxX()); ++x)
                sum += std::fabs(pixel(image, x + 1, y)[1] - pixel(image, x, y)[1]);
        return sum;
    };
    const double before = roughness(adjustPhoto());
    for (BlurBrushMode mode : allCases<BlurBrushMode>())
        EXPECT_LT(roughness(blurDab(mode).image), before) << rawValue(mode).toStdString();
    EXPECT_LT(roughness(adjustEngine().localSoften(adjustPhoto(), {40.5, 30.5}, 12, 0.5, 0.8).image), before);
    EXPECT_FALSE(samePixels(blurDab(BlurBrushMode::blur).image, blurDab(BlurBrushMode::lensBlur).image, adjustPhoto().extent()));
}

TEST(LocalAdjustmentBrushes, LiquifyModes) {
    const Rect e = adjustPhoto().extent();
    const QPointF at(40.5, 30.5);
    auto warp = [&](LiquifyBrushMode mode, QPointF delta = {}) { return adjustEngine().liquify(adjustPhoto(), at, 8, 0.8, mode, delta); };
    // Reconstruct is the heal of the same point and radius.
    EXPECT_TRUE(samePixels(warp(LiquifyBrushMode::reconstruct).image,
                           adjustEngine().healer().heal(adjustPhoto(), at, 8, std::nullopt).image, e));
    // Each warp reaches its own radius and no further.
    struct Case {
        LiquifyBrushMode mode;
        QPointF delta;
        double reach;
        QPointF centre;
    };
    // Reach is a multiple of r = 8: 1.6 × 8 = 12.8 for an unmoved forward warp and for both
    // twirls, and 1.8 × 8 = 14.4 for bloat and pucker. With delta (4, 0), the reach is 8 × (0.64 +
    // 0.9) = 12.32, centred 0.35 × 0.8 × 4 = 1.12 to the left.
    const Case cases[] = {
        {LiquifyBrushMode::forwardWarp, {}, 1.6 * 8, at},
        {LiquifyBrushMode::forwardWarp, {4, 0}, 8 * (0.8 * 0.8 + 0.9), at - QPointF(0.35 * 0.8 * 4, 0)},
        {LiquifyBrushMode::bloat, {}, 1.8 * 8, at},
        {LiquifyBrushMode::pucker, {}, 1.8 * 8, at},
        {LiquifyBrushMode::twirlCW, {}, 1.6 * 8, at},
        {LiquifyBrushMode::twirlCCW, {}, 1.6 * 8, at},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.mode).toStdString());
        const BrushDabResult r = warp(c.mode, c.delta);
        // The changed rectangle is exactly the clipped square of that reach, and no pixel outside
        // it changes.
        EXPECT_EQ(r.changedRect, BrushMasks::dabSquare(c.centre, c.reach).intersected(e));
        const auto d = compare(r.image, adjustPhoto(), e, r.changedRect);
        EXPECT_GT(d.changed, 0);
        EXPECT_EQ(d.changedOutside, 0);
    }
    // Bloat and pucker, twirl one way and the other, differ.
    EXPECT_FALSE(samePixels(warp(LiquifyBrushMode::bloat).image, warp(LiquifyBrushMode::pucker).image, e));
    EXPECT_FALSE(samePixels(warp(LiquifyBrushMode::twirlCW).image, warp(LiquifyBrushMode::twirlCCW).image, e));
}
