/*
 * Checks StudioBrushEngine's tip masks, draw tips and colour averaging by reading the results back
 * as plain floats through the BrushTestUtil helpers. Tip masks are built by one local helper over
 * a fixed 100 x 100 extent. Tests probe single pixels, compare whole masks bit for bit, or inspect
 * extents. Draw-tip tests paint white onto solid black images, so a pixel's red channel shows how
 * much paint landed there. The last test averages an 8-bit image through an engine instance.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace imaging;
using brushtest::coverage;
using brushtest::pixel;
using brushtest::samePixels;

namespace {

// Every tip mask is cut to this extent, and the mask comparisons cover the same rectangle.
const Rect kExtent(0, 0, 100, 100);

// The defaults put an unrotated tip of radius 20 at the middle of kExtent, so each test names only
// what it varies.
Image tip(PaintTipShape shape, double hardness, double rotate = 0, double radius = 20, QPointF at = {50, 50}) {
    return StudioBrushEngine::tipMask(at, radius, hardness, shape, rotate, kExtent);
}

}  // namespace

TEST(BrushTip, CircleHasAHardEdgeAtFullHardnessAndARampFromHardnessTimesRadius) {
    const Image hard = tip(PaintTipShape::circle, 1);
    // At hardness 1, each pixel from the centre to past the rim must be either fully covered or
    // empty, with no ramp.
    for (int x = 50; x < 75; ++x) {
        const float c = coverage(hard, x, 50);
        EXPECT_TRUE(c == 0 || c == 1) << x;
    }
    EXPECT_EQ(coverage(hard, 69, 50), 1);  // 19.5 from the centre
    EXPECT_EQ(coverage(hard, 70, 50), 0);  // 20.5

    // Each row names the last pixel whose centre lies in the fully covered core. The pixel after
    // it must be on the ramp, partly covered but more than half. For example, radius 40 at
    // hardness 0.5 gives a core of 20: pixel 69's centre is 19.5 away and pixel 70's is 20.5.
    const struct {
        double radius, hardness;
        int lastFull;  // the last pixel on the row still fully covered
    } rows[] = {
        {40, 0.05, 51},  // ramp from 2
        {10, 0.05, 50},  // ramp from 1, not 0.5
        {10, 0.0, 50},   // hardness below 0.05 acts as 0.05
        {40, 0.5, 69},   // ramp from 20
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.hardness);
        const Image m = tip(PaintTipShape::circle, r.hardness, 0, r.radius);
        // FLOAT_EQ allows rounding inside the core, unlike the exact checks on the hard tip.
        EXPECT_FLOAT_EQ(coverage(m, r.lastFull, 50), 1.0f);
        EXPECT_LT(coverage(m, r.lastFull + 1, 50), 1.0f);
        EXPECT_GT(coverage(m, r.lastFull + 1, 50), 0.5f);
    }
}

TEST(BrushTip, RectanglesStayHardFromNinetyFivePercentAndBlurBelow) {
    // A square of 1.6 r = 32 pixels around (50, 50): columns 34 to 65.
    const Image hard = tip(PaintTipShape::square, 0.95);
    EXPECT_EQ(coverage(hard, 34, 50), 1);
    EXPECT_EQ(coverage(hard, 33, 50), 0);
    EXPECT_EQ(coverage(hard, 65, 50), 1);
    EXPECT_EQ(coverage(hard, 66, 50), 0);

    // 0.94: blurred by 0.48 pixels, just across the edge.
    const Image slight = tip(PaintTipShape::square, 0.94);
    EXPECT_GT(coverage(slight, 34, 50), 0.6f);
    EXPECT_LT(coverage(slight, 34, 50), 0.99f);
    EXPECT_GT(coverage(slight, 33, 50), 0.01f);
    EXPECT_LT(coverage(slight, 33, 50), 0.4f);
    // Pixel 30 is four pixels outside the edge at 34, beyond the reach of a 0.48-pixel blur.
    EXPECT_EQ(coverage(slight, 30, 50), 0);

    // 0.05: a Gaussian of 7.6 pixels spreads the edge both ways.
    const double sigma = 7.6;
    // phi is the standard normal cumulative distribution, written through erfc.
    auto phi = [](double v) { return 0.5 * std::erfc(-v / std::sqrt(2.0)); };
    // The expected value is a box from 34 to 66 on each axis blurred by the Gaussian. Per axis it
    // is the share of the Gaussian centred on the pixel that falls between the edges, and the two
    // axes are multiplied. At (50, 50), each centre is 16.5 = 2.17 sigma from both edges, giving
    // about 0.97 per axis and 0.94 in all.
    auto expected = [&](int x, int y) {
        auto along = [&](double c, double lo, double hi) { return phi((c - lo) / sigma) - phi((c - hi) / sigma); };
        return along(x + 0.5, 34, 66) * along(y + 0.5, 34, 66);
    };
    const Image soft = tip(PaintTipShape::square, 0.05);
    for (int x : {20, 30, 34, 40, 50}) EXPECT_NEAR(coverage(soft, x, 50), expected(x, 50), 0.03) << x;
}

// For both rectangle shapes at radius 40, a rotation within half a degree either way must leave
// the mask bit-identical to the unrotated one, while 0.6 degrees must change it.
TEST(BrushTip, RectanglesTurnOnlyBeyondHalfADegree) {
    for (PaintTipShape shape : {PaintTipShape::square, PaintTipShape::verticalRect}) {
        SCOPED_TRACE(rawValue(shape));
        const Image straight = tip(shape, 1, 0, 40);
        EXPECT_TRUE(samePixels(tip(shape, 1, 0.5, 40), straight, kExtent));
        EXPECT_TRUE(samePixels(tip(shape, 1, -0.5, 40), straight, kExtent));
        EXPECT_FALSE(samePixels(tip(shape, 1, 0.6, 40), straight, kExtent));
    }
    // A tall rectangle of 0.55 r × 1.9 r, turned a quarter, lies across.
    const Image across = tip(PaintTipShape::verticalRect, 1, 90);
    EXPECT_GT(coverage(across, 50 + 15, 50), 0.9f);
    EXPECT_EQ(coverage(across, 50, 50 + 15), 0);
}

TEST(BrushTip, EllipseLiesAtFortyFiveDegreesWhateverTheRotationAndIsNeverBlurred) {
    for (double hardness : {1.0, 0.05}) {
        SCOPED_TRACE(hardness);
        const Image m = tip(PaintTipShape::diagonalEllipse, hardness);
        // Rotations of 30, 90 and -45 degrees must each reproduce the default mask bit for bit, at
        // both hardnesses.
        for (double rotate : {30.0, 90.0, -45.0}) EXPECT_TRUE(samePixels(tip(PaintTipShape::diagonalEllipse, hardness, rotate), m, kExtent));
        // Long axis (1.6 r = 32) up and to the right, short axis (0.45 r = 9) across it.
        EXPECT_FLOAT_EQ(coverage(m, 50, 50), 1.0f);
        EXPECT_GT(coverage(m, 50 + 17, 50 + 17), 0.0f);  // 24.7 along
        // This is the mirror of the previous probe: its pixel centre is 17.5 down and left of (50,
        // 50) on each axis.
        EXPECT_GT(coverage(m, 49 - 17, 49 - 17), 0.0f);
        EXPECT_EQ(coverage(m, 50 + 9, 50 - 9), 0.0f);  // 13 across
        // Centred on the point: point-symmetric about it.
        for (int k : {3, 8, 14}) EXPECT_FLOAT_EQ(coverage(m, 50 + k, 50 + k / 2), coverage(m, 49 - k, 49 - k / 2)) << k;
        // Unblurred: nothing reaches past the turned, squashed falloff (1.45 r).
        const Rect e = m.extent();
        EXPECT_GE(e.minX(), 50 - 30);
        EXPECT_LE(e.maxX(), 50 + 30);
        EXPECT_EQ(coverage(m, 50 + 23, 50 + 23), 0.0f);  // 32.5 along: past the tip
    }
}

// For every shape, a tip centred far off the extent must give an empty image or all-zero pixels. A
// tip centred on the left edge must not reach below x = 0, yet it must still cover column 0.
TEST(BrushTip, MasksAreCutAtTheExtent) {
    for (PaintTipShape shape : allCases<PaintTipShape>()) {
        SCOPED_TRACE(rawValue(shape));
        const Image outside = tip(shape, 0.3, 10, 20, {-80, 140});
        EXPECT_TRUE(outside.isEmpty() || brushtest::floats(outside, kExtent).data ==
                                             brushtest::floats(brushtest::solid(100, 100, {0, 0, 0, 0}), kExtent).data);
        const Image edge = tip(shape, 1, 0, 20, {0, 50});
        EXPECT_GE(edge.extent().minX(), 0);
        EXPECT_GT(coverage(edge, 0, 50), 0);
    }
}

TEST(DrawTip, OpacityFloorOfTwoPercentAndTheColoursOwnAlpha) {
    const Image black = brushtest::solid(40, 40, {0, 0, 0, 1});
    const RGBAColor white{1, 1, 1, 1};
    const struct {
        RGBAColor color;
        double strength;
        float red, alpha;
    } rows[] = {
        {white, 0.01, 0.02f, 1},
        {white, 0.001, 0.02f, 1},
        {white, 0.5, 0.5f, 1},
        {white, 1, 1, 1},
        {white, 3, 1, 1},
        // A translucent colour lowers the alpha too: 1 + (0.5 - 1) × 0.5.
        {RGBAColor{1, 1, 1, 0.5}, 1, 0.25f, 0.75f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.strength);
        const Image out = StudioBrushEngine::paintDrawTip(black, {20, 20}, 10, 1, r.color, r.strength,
                                                          DrawTipTexture::hardRound, 0, 0);
        EXPECT_EQ(out.extent(), black.extent());
        const auto p = pixel(out, 20, 20);
        EXPECT_NEAR(p[0], r.red, 1e-5);
        EXPECT_NEAR(p[3], r.alpha, 1e-5);
        // Pixel (2, 2) has its centre about 25 from the tip centre, outside radius 10, so it stays
        // black.
        EXPECT_EQ(pixel(out, 2, 2)[0], 0);
    }
}

// With r = 50, the even dots lie 35 out and the odd dots 12.5 out, spaced 2π/14 apart. Each dot is
// stamped once at 70 % white.
TEST(DrawTip, StarburstPaintsFourteenDotsAlternatingOutAndIn) {
    const Image black = brushtest::solid(200, 200, {0, 0, 0, 1});
    const double r = 50;
    const Image out = StudioBrushEngine::paintDrawTip(black, {100, 100}, r, 0.3, {1, 1, 1, 1}, 1,
                                                      DrawTipTexture::starburst, 0, 0);
    // at reads red from the pixel holding the point at distance d and angle theta from (100, 100);
    // floor picks that pixel.
    auto at = [&](double d, double theta) {
        return pixel(out, int(std::floor(100 + d * std::cos(theta))), int(std::floor(100 + d * std::sin(theta))))[0];
    };
    for (int i = 0; i < 14; ++i) {
        const double theta = 2 * std::numbers::pi * i / 14;
        EXPECT_NEAR(at(i % 2 == 0 ? 0.7 * r : 0.25 * r, theta), 0.7f, 1e-5) << i;  // one stamp at 70 %
        if (i % 2 == 1) {
            EXPECT_EQ(at(0.7 * r, theta), 0) << i;  // no outer dot between the outer ones
        }
    }
    EXPECT_EQ(pixel(out, 100, 100)[0], 0);  // the centre is between the dots
    // Dot radius 0.18 r = 9: painted 8 pixels from a dot's centre, not 10.
    EXPECT_GT(at(0.7 * r + 8, 0), 0);
    EXPECT_EQ(at(0.7 * r + 10, 0), 0);
}

TEST(DrawTip, SpeckledDotsAndTheUsersHardnessOnlyForSmudges) {
    const Image black = brushtest::solid(200, 200, {0, 0, 0, 1});
    const Image speckled = StudioBrushEngine::paintDrawTip(black, {100, 100}, 50, 1, {1, 1, 1, 1}, 1,
                                                           DrawTipTexture::chalk, 0, 0);
    // Ten points evenly spaced on a circle of radius 20 around the chalk tip must each take more
    // than 0.69 of white.
    for (int i = 0; i < 10; ++i) {
        const double theta = 2 * std::numbers::pi * i / 10;
        EXPECT_GT(pixel(speckled, int(100 + 20 * std::cos(theta)), int(100 + 20 * std::sin(theta)))[0], 0.69f) << i;
    }
    auto draw = [&](DrawTipTexture t, double hardness) {
        return StudioBrushEngine::paintDrawTip(black, {100, 100}, 30, hardness, {1, 1, 1, 1}, 1, t, 0, 0);
    };
    // By these checks, ink follows hardness while softRound ignores it, and cloudy at 0.9 paints
    // exactly as watercolor at 0.1.
    EXPECT_FALSE(samePixels(draw(DrawTipTexture::ink, 1), draw(DrawTipTexture::ink, 0.2), black.extent()));
    EXPECT_TRUE(samePixels(draw(DrawTipTexture::softRound, 1), draw(DrawTipTexture::softRound, 0.2), black.extent()));
    EXPECT_TRUE(samePixels(draw(DrawTipTexture::cloudy, 0.9), draw(DrawTipTexture::watercolor, 0.1), black.extent()));
}

TEST(ColourProbe, AveragesTheSquareUnderTheBrushOrAnswersMidGrey) {
    const StudioBrushEngine engine;
    PixelBuffer b = PixelBuffer::allocate(40, 20, PixelBuffer::Format::RGBA8);
    for (int i = 0; i < 40 * 20; ++i) {
        b.data[i * 4] = 200;
        b.data[i * 4 + 1] = 100;
        b.data[i * 4 + 2] = 50;
        b.data[i * 4 + 3] = 255;
    }
    const Image photo = Image::fromPixels(b);
    // A square of radius 4 inside the uniform image must average back to its colour within 0.6 of
    // an 8-bit step.
    const RGBAColor mean = engine.sampleAverageRGBA(photo, {10.5, 10.5}, 4);
    EXPECT_NEAR(mean.red, 200 / 255.0, 0.6 / 255);
    EXPECT_NEAR(mean.green, 100 / 255.0, 0.6 / 255);
    EXPECT_NEAR(mean.blue, 50 / 255.0, 0.6 / 255);
    EXPECT_EQ(mean.alpha, 1);

    const RGBAColor grey{0.5, 0.5, 0.5, 1};
    // These cases expect mid grey for a radius of 0.4, for a point off the image, and for a square
    // from 39.5 to 49.5 that meets only column 39. Moved one to the left, the square spans 38.5 to
    // 48.5 and meets columns 38 and 39, so a real average comes back.
    EXPECT_EQ(engine.sampleAverageRGBA(photo, {10.5, 10.5}, 0.4), grey);   // one pixel
    EXPECT_EQ(engine.sampleAverageRGBA(photo, {80, 10}, 5), grey);         // off the image
    EXPECT_EQ(engine.sampleAverageRGBA(photo, {44.5, 10}, 5), grey);       // one column of it
    EXPECT_NE(engine.sampleAverageRGBA(photo, {43.5, 10}, 5), grey);       // two columns
}
