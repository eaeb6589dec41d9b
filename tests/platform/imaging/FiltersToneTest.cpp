/*
 * Checks the tone filters. toneCurveValue maps a value through five control points, toneCurve
 * applies that map to encoded colour, and hueAdjust turns colour about the grey axis. One-pixel
 * round trips go through a shared default render context and come back as 8-bit values, so
 * expectations are written as sRGB codes with a tolerance of about one code. The last test writes
 * a PNG strip of each effect for a person to look at and checks a few of its pixels.
 */
#include "platform/imaging/FiltersTone.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace imaging::testutil;

namespace {

// One default context reused by every test, built on first use.
const RenderContext& toneContext() {
    static RenderContext c;
    return c;
}

// One opaque pixel of 8-bit sRGB values through `filter`, read back as 8 bits.
std::array<std::uint8_t, 4> through(std::array<std::uint8_t, 4> in, const std::function<Image(const Image&)>& filter) {
    // A 1×1 image, so reading at (0.5, 0.5) sees exactly that pixel.
    const Image src = Image::fromPixels(bitmap8(1, 1, [&](int, int) { return in; }));
    return toneContext().readPixel8(filter(src), Point{0.5, 0.5});
}

using Curve = std::array<Point, 5>;

}  // namespace

TEST(ToneCurve, PassesThroughItsPointsWithoutOvershoot) {
    const struct {
        const char* name;
        Curve points;
    } cases[] = {
        {"levels gamma 0.2", {{{0, 0}, {0.25, std::pow(0.25, 5)}, {0.5, 0.03125}, {0.75, std::pow(0.75, 5)}, {1, 1}}}},
        {"black 0.9", {{{0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 1}}}},
        {"zig-zag", {{{0, 0.2}, {0.25, 0.9}, {0.5, 0.1}, {0.75, 1}, {1, 0}}}},
        {"lift shadows", {{{0, 0.05}, {0.25, 0.28}, {0.5, 0.52}, {0.75, 0.78}, {1, 1}}}},
        {"points out of order", {{{1, 1}, {0.5, 0.7}, {0, 0}, {0.75, 0.9}, {0.25, 0.4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each curve must hit its own control points to 1e-12.
        for (const Point& p : c.points) EXPECT_NEAR(toneCurveValue(c.points, p.x), p.y, 1e-12);
        // Sorting lets the out-of-order case be checked segment by segment, while toneCurveValue
        // still gets the points unsorted.
        Curve sorted = c.points;
        std::sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        for (int k = 0; k < 4; ++k) {
            const double lo = std::min(sorted[k].y, sorted[k + 1].y), hi = std::max(sorted[k].y, sorted[k + 1].y);
            for (int s = 1; s < 100; ++s) {
                // 99 evenly spaced samples strictly inside each segment, each required to stay
                // within that segment's y range, so even the zig-zag may not overshoot.
                const double x = sorted[k].x + (sorted[k + 1].x - sorted[k].x) * s / 100.0;
                const double y = toneCurveValue(c.points, x);
                EXPECT_GE(y, lo - 1e-12) << "x " << x;
                EXPECT_LE(y, hi + 1e-12) << "x " << x;
            }
        }
    }
}

TEST(ToneCurve, MonotonePointsGiveAMonotoneSmoothCurve) {
    const Curve lift{{{0, 0.05}, {0.25, 0.28}, {0.5, 0.52}, {0.75, 0.78}, {1, 1}}};
    double previous = -1;
    for (int i = 0; i <= 1000; ++i) {
        const double y = toneCurveValue(lift, i / 1000.0);
        EXPECT_GE(y, previous);
        previous = y;
    }
    // Smooth, not a polyline: between knots the curve bends off the chord.
    const double chord = (0.28 + 0.52) / 2;
    EXPECT_GT(std::abs(toneCurveValue(lift, 0.375) - chord), 1e-4);
    // The identity's points give the identity.
    for (double x : {0.0, 0.1, 0.33, 0.5, 0.9, 1.0}) EXPECT_NEAR(toneCurveValue(identityToneCurvePoints(), x), x, 1e-12);
}

TEST(ToneCurve, ClampsOutputAndExtendsTheEnds) {
    const Curve wild{{{0.2, -0.5}, {0.4, 0.3}, {0.5, 0.5}, {0.6, 0.7}, {0.8, 1.5}}};
    EXPECT_EQ(toneCurveValue(wild, 0), 0);     // before the first point: its y, clamped
    EXPECT_EQ(toneCurveValue(wild, 0.1), 0);
    EXPECT_EQ(toneCurveValue(wild, 0.95), 1);  // after the last
    // A NaN input comes out as 0.
    EXPECT_EQ(toneCurveValue(wild, std::nan("")), 0);
    // A point that is not a number falls back to the identity's point.
    const Curve broken{{{0, 0}, {0.25, std::nan("")}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}}};
    EXPECT_NEAR(toneCurveValue(broken, 0.25), 0.25, 1e-12);
}

TEST(ToneCurve, WorksOnEncodedValuesAndKeepsAlpha) {
    const Curve gamma5{{{0, 0}, {0.25, std::pow(0.25, 5)}, {0.5, 0.03125}, {0.75, std::pow(0.75, 5)}, {1, 1}}};
    // sRGB code 128 is 0.502: the curve gives 0.0319 encoded, code 8.
    const auto grey = through({128, 128, 128, 255}, [&](const Image& i) { return toneCurve(i, gamma5); });
    // Within one code of 8.
    EXPECT_NEAR(grey[0], 8, 1);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_EQ(grey[3], 255);
    // Half-transparent pixels are curved on their colour, not their premultiplied value.
    const auto half = through({255, 128, 0, 128}, [&](const Image& i) { return toneCurve(i, gamma5); });
    EXPECT_EQ(half[3], 128);
    const auto opaque = through({255, 128, 0, 255}, [&](const Image& i) { return toneCurve(i, gamma5); });
    // Each channel of the half-alpha result must sit at half the opaque result, within 1.5 codes,
    // which holds only if both were curved on the same colour.
    EXPECT_NEAR(half[0], opaque[0] / 2.0, 1.5);
    EXPECT_NEAR(half[1], opaque[1] / 2.0, 1.5);
    // The identity curve leaves 8-bit values exactly.
    for (int v : {0, 1, 37, 128, 200, 254, 255}) {
        const std::uint8_t b = std::uint8_t(v);
        // Codes 0 through 255 must come back unchanged, so the identity map adds no rounding at
        // either end or in between.
        const auto out = through({b, b, b, 255}, [](const Image& i) { return toneCurve(i, identityToneCurvePoints()); });
        EXPECT_EQ(out[0], v);
    }
}

TEST(HueAdjust, TurnsAboutTheGreyAxisKeepingLuminance) {
    // Rec. 709 luma weights.
    auto luma = [](const std::array<float, 4>& p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
    // Out-of-gamut results go negative; the engine encodes those mirrored.
    auto encoded = [](float v) {
        const float a = std::abs(v);
        // sRGB encoding, a linear segment below 0.0031308 and a 1/2.4 power above, applied to the
        // magnitude with the sign put back.
        return std::copysign(a <= 0.0031308f ? 12.92f * a : 1.055f * std::pow(a, 1 / 2.4f) - 0.055f, v);
    };
    const Image red = solidF(1, 1, {0.6f, 0.1f, 0.05f, 1});
    // Angles are in radians, including a half turn and a negative one.
    for (double angle : {0.5, 1.0, M_PI / 2, M_PI, -2.0}) {
        SCOPED_TRACE(angle);
        const auto in = toneContext().readPixel(red, {0.5, 0.5});
        const auto out = toneContext().readPixel(hueAdjust(red, angle), {0.5, 0.5});
        std::array<float, 4> ein{encoded(in[0]), encoded(in[1]), encoded(in[2]), 1};
        std::array<float, 4> eout{encoded(out[0]), encoded(out[1]), encoded(out[2]), 1};
        EXPECT_NEAR(luma(eout), luma(ein), 2e-3) << "the encoded luminance stays";
        // A summed channel change above 0.05 shows the colour actually turned.
        EXPECT_GT(std::abs(eout[0] - ein[0]) + std::abs(eout[1] - ein[1]) + std::abs(eout[2] - ein[2]), 0.05);
        EXPECT_EQ(out[3], 1);
    }
    // Greys stay grey; a full turn and a zero turn change nothing.
    const auto grey = through({90, 90, 90, 255}, [](const Image& i) { return hueAdjust(i, 1.3); });
    EXPECT_NEAR(grey[0], 90, 1);
    EXPECT_NEAR(grey[1], 90, 1);
    EXPECT_NEAR(grey[2], 90, 1);
    const auto full = through({200, 60, 30, 255}, [](const Image& i) { return hueAdjust(i, 2 * M_PI); });
    EXPECT_NEAR(full[0], 200, 1);
    EXPECT_NEAR(full[1], 60, 1);
    EXPECT_NEAR(full[2], 30, 1);
    const Image img = solidF(2, 2, {0.3f, 0.2f, 0.1f, 1});
    // Zero and NaN angles must return the same node, not merely an equal-looking image.
    EXPECT_EQ(hueAdjust(img, 0).node(), img.node());
    EXPECT_EQ(hueAdjust(img, std::nan("")).node(), img.node());
    // A third of a turn carries red most of the way towards green.
    const auto turned = through({220, 30, 30, 255}, [](const Image& i) { return hueAdjust(i, 2 * M_PI / 3); });
    EXPECT_GT(turned[1], turned[0]);
    EXPECT_GT(turned[1], turned[2]);
}

// A strip to look at: the photo, hue turned both ways, a dark and a lifted curve.
TEST(ToneGallery, WritesASampleStrip) {
    const int w = 160, h = 100;
    const Image photo = Image::fromPixels(bitmap8(w, h, [&](int x, int y) {
        // Rows below 80 from the top hold a grey ramp; the rest vary red across and green down.
        if (y > 80) {
            const auto v = std::uint8_t(x * 255 / (w - 1));
            return std::array<std::uint8_t, 4>{v, v, v, 255};
        }
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 255 / (w - 1)), std::uint8_t(200 - y * 2), 90, 255};
    }));
    const Curve dark{{{0, 0}, {0.25, 0.05}, {0.5, 0.2}, {0.75, 0.5}, {1, 1}}};
    const Curve lift{{{0, 0.05}, {0.25, 0.28}, {0.5, 0.52}, {0.75, 0.78}, {1, 1}}};
    const Image strips[] = {photo, hueAdjust(photo, 1.2), hueAdjust(photo, -1.2), toneCurve(photo, dark),
                            toneCurve(photo, lift)};
    Image sheet;
    // Starting from an empty Image, each strip is shifted right by i × 160 and composited onto the
    // sheet, giving five side-by-side panels 800 wide.
    for (int i = 0; i < 5; ++i) sheet = strips[i].transformed(AffineTransform::translation(i * w, 0)).composited(sheet);
    const PixelBuffer out = toneContext().render(sheet, Rect(0, 0, 5 * w, h));
    savePng(out, "tone-strip");
    // The grey ramp under the hue turns stays the same grey.
    for (int i : {1, 2}) {
        // Row 90 lies in the grey ramp; x = 80 in panel 0 is compared with the same x in panels 1
        // and 2.
        const std::uint8_t* g0 = px8(out, 80, 90);
        const std::uint8_t* g1 = px8(out, i * w + 80, 90);
        EXPECT_NEAR(g1[0], g0[0], 1);
        EXPECT_NEAR(g1[2], g0[2], 1);
    }
    EXPECT_LT(px8(out, 3 * w + 80, 90)[0], px8(out, 80, 90)[0]) << "the dark curve darkens mid grey";
    // x = 2 is the dark end of the ramp, where the lift curve's first point of 0.05 raises black.
    EXPECT_GT(px8(out, 4 * w + 2, 90)[0], px8(out, 2, 90)[0]) << "the lifted curve lifts black";
}
