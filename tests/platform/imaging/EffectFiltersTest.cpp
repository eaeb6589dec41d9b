// The effect filters: each one's identity point and the direction it moves pixels.
#include "platform/imaging/FiltersCells.h"
#include "platform/imaging/FiltersDistortion.h"
#include "platform/imaging/FiltersMorphology.h"
#include "platform/imaging/FiltersMotionBlur.h"
#include "platform/imaging/FiltersScreens.h"
#include "platform/imaging/FiltersStylize.h"
#include "platform/imaging/FiltersColorLooks.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <functional>
#include <numbers>
#include <set>

using namespace imaging;
using namespace imaging::testutil;

namespace {

// One bright pixel at (x, y) (y up) on black.
Image spot(int w, int h, int sx, int sy, float level = 1, float ground = 0) {
    // bitmapF numbers rows from the top. h − 1 − yTop turns that into y counted up, so sy matches
    // pixelAt's coordinates.
    return Image::fromPixels(bitmapF(w, h, [&](int x, int yTop) {
        const float v = (x == sx && h - 1 - yTop == sy) ? level : ground;
        return std::array<float, 4>{v, v, v, 1};
    }));
}

// Both images are rendered over a's extent as float RGBA and compared bytewise. Any difference
// fails, and anything of b outside a's extent is ignored.
bool samePixels(const Image& a, const Image& b) {
    const Rect r = a.extent();
    return plainContext().render(a, r, PixelBuffer::Format::RGBA32F).data == plainContext().render(b, r, PixelBuffer::Format::RGBA32F).data;
}

// ---- identity points: the parameter that leaves the picture as it is ------------

struct IdentityCase {
    const char* name;
    std::function<Image(const Image&)> apply;
};

class EffectFilterIdentity : public ::testing::TestWithParam<IdentityCase> {};

// The output must keep the input's extent and match it pixel for pixel, with no tolerance.
TEST_P(EffectFilterIdentity, LeavesPixelsAlone) {
    const Image in = ramps(64, 48);
    const Image out = GetParam().apply(in);
    EXPECT_EQ(out.extent(), in.extent());
    EXPECT_TRUE(samePixels(out, in)) << GetParam().name;
}

// Each entry holds a parameter at or past the point where its filter should change nothing. For
// the circle splash, a radius of 100 around (32, 24) reaches past every corner of the 64 × 48
// ramp. The glass texture at 0.5 in every channel shifts nothing, even at scale 200.
const IdentityCase kIdentity[] = {
    {"posterize below 2 levels", [](const Image& i) { return colorPosterize(i, 1); }},
    {"maximum radius 0", [](const Image& i) { return morphologyMaximum(i, 0); }},
    {"minimum radius 0", [](const Image& i) { return morphologyMinimum(i, 0); }},
    {"motion blur radius 0", [](const Image& i) { return motionBlur(i, 0, 1); }},
    {"zoom blur amount 0", [](const Image& i) { return zoomBlur(i, {32, 24}, 0); }},
    {"crystallize radius below 1", [](const Image& i) { return crystallize(i, 0.5); }},
    {"pointillize radius below 1", [](const Image& i) { return pointillize(i, 0.5); }},
    {"line screen width below 1", [](const Image& i) { return lineScreen(i, {0, 0}, 0, 0.5); }},
    {"circular screen width below 1", [](const Image& i) { return circularScreen(i, {0, 0}, 0.5); }},
    {"spot light not finite", [](const Image& i) { return spotLight(i, {NAN, 0, 1}); }},
    {"kaleidoscope count 0", [](const Image& i) { return kaleidoscope(i, 0); }},
    {"triangle tile width below 1", [](const Image& i) { return triangleTile(i, {0, 0}, 0, 0.5); }},
    {"circle splash radius 0", [](const Image& i) { return circleSplashDistortion(i, {10, 10}, 0); }},
    {"circle splash radius beyond the picture", [](const Image& i) { return circleSplashDistortion(i, {32, 24}, 100); }},
    {"glass scale 0", [](const Image& i) { return glassDistortion(i, randomGenerator(), {0, 0}, 0); }},
    {"glass over a level texture", [](const Image& i) {
         return glassDistortion(i, Image::constantColor(Color::linear(0.5f, 0.5f, 0.5f)), {0, 0}, 200);
     }},
};
// gtest parameter names may hold only letters, digits and underscores, so only the alphanumerics
// of each case name are kept: "maximum radius 0" becomes "maximumradius0".
INSTANTIATE_TEST_SUITE_P(All, EffectFilterIdentity, ::testing::ValuesIn(kIdentity),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// ---- colour and tone -------------------------------------------------------------

TEST(EffectFilterTone, PosterizeSteps) {
    const Image grey = [](float v) { return solidF(4, 4, {v, v, v, 1}); }(0.3f);
    // With 2 levels, 0.3 × 2 = 0.6 floors to step 0, which gives 0.
    EXPECT_FLOAT_EQ(pixelAt(colorPosterize(grey, 2), 1, 1)[0], 0.0f);
    // With 2 levels, 0.7 × 2 = 1.4 floors to step 1, and 1 / (2 − 1) = 1.
    EXPECT_FLOAT_EQ(pixelAt(colorPosterize(solidF(4, 4, {0.7f, 0.5f, 1, 1}), 2), 1, 1)[0], 1.0f);
    // With 6 levels, 0.5 × 6 = 3 gives 3/5 = 0.6. 1 × 6 = 6 is held to step 5, which gives 1.
    const auto six = pixelAt(colorPosterize(solidF(4, 4, {0.5f, 1, 0, 1}), 6), 1, 1);
    EXPECT_NEAR(six[0], 0.6f, 1e-6);
    EXPECT_NEAR(six[1], 1.0f, 1e-6);
    EXPECT_NEAR(six[2], 0.0f, 1e-6);
}

// Every 8-bit level, and values outside 0...1, land on the step the
// formula floor(clamp(v) × n), at most n − 1, gives.
TEST(EffectFilterTone, PosterizeMatchesTheFormulaOnEveryLevel) {
    constexpr int kW = 260;
    const Image levels = Image::fromPixels(bitmapF(kW, 1, [](int x, int) {
        // Columns 0 to 255 hold every 8-bit level. Column 256 is below range, 257 is above it, 258
        // sits just under 1 where floor(v × n) must not reach n, and 259 is 0.5.
        const float v = x < 256 ? x / 255.0f : x == 256 ? -0.2f : x == 257 ? 1.7f : x == 258 ? 0.999999f : 0.5f;
        return std::array<float, 4>{v, v, v, 1};
    }));
    for (const double n : {2.0, 6.0, 7.0, 255.0}) {
        const PixelBuffer out = plainContext().render(colorPosterize(levels, n), Rect(0, 0, kW, 1), PixelBuffer::Format::RGBA32F);
        const float* p = reinterpret_cast<const float*>(out.data.data());
        int wrong = 0;
        for (int x = 0; x < kW; ++x) {
            const float v = x < 256 ? x / 255.0f : x == 256 ? -0.2f : x == 257 ? 1.7f : x == 258 ? 0.999999f : 0.5f;
            const float fn = float(n);
            // Example with n = 7 and v = 1.7: the clamp gives 1, floor(7) is held to 6, and 6 / 6
            // = 1. The check is exact, so the filter must reproduce this float arithmetic bit for
            // bit.
            const float expected = std::min(std::floor(std::clamp(v, 0.0f, 1.0f) * fn), fn - 1) / (fn - 1);
            wrong += p[x * 4] != expected;
        }
        EXPECT_EQ(wrong, 0) << n << " levels";
    }
}

TEST(EffectFilterTone, FalseColorRunsFromColor0ToColor1) {
    const Color c0 = Color::linear(0.1f, 0.2f, 0.6f), c1 = Color::linear(1.0f, 0.7f, 0.2f);
    // Black maps to color0 and white to color1, channel by channel.
    const auto dark = pixelAt(falseColor(solidF(2, 2, {0, 0, 0, 1}), c0, c1), 0, 0);
    const auto light = pixelAt(falseColor(solidF(2, 2, {1, 1, 1, 1}), c0, c1), 0, 0);
    EXPECT_NEAR(dark[0], 0.1f, 1e-6);
    EXPECT_NEAR(dark[2], 0.6f, 1e-6);
    EXPECT_NEAR(light[0], 1.0f, 1e-6);
    EXPECT_NEAR(light[1], 0.7f, 1e-6);
}

TEST(EffectFilterTone, NoirIsGreyWithDeeperContrast) {
    // Mid grey 0.53 lands on 0.5, so the extra contrast pivots near the middle and pushes 0.3
    // lower.
    const auto mid = pixelAt(photoEffectNoir(solidF(2, 2, {0.53f, 0.53f, 0.53f, 1})), 0, 0);
    EXPECT_NEAR(mid[0], 0.5f, 1e-5);
    // Equal channels show that colour is dropped to grey.
    const auto red = pixelAt(photoEffectNoir(solidF(2, 2, {0.9f, 0.2f, 0.1f, 1})), 0, 0);
    EXPECT_FLOAT_EQ(red[0], red[1]);
    EXPECT_FLOAT_EQ(red[1], red[2]);
    const auto dark = pixelAt(photoEffectNoir(solidF(2, 2, {0.3f, 0.3f, 0.3f, 1})), 0, 0);
    EXPECT_LT(dark[0], 0.3f);
}

TEST(EffectFilterTone, ProcessLiftsBlueShadowsAndWarmsHighlights) {
    // Black gains blue 0.14 but keeps red at 0, and white ends with more red than blue.
    const auto black = pixelAt(photoEffectProcess(solidF(2, 2, {0, 0, 0, 1})), 0, 0);
    EXPECT_NEAR(black[2], 0.14f, 1e-6);
    EXPECT_FLOAT_EQ(black[0], 0.0f);
    const auto white = pixelAt(photoEffectProcess(solidF(2, 2, {1, 1, 1, 1})), 0, 0);
    EXPECT_GT(white[0], white[2]);
    EXPECT_FLOAT_EQ(white[3], 1.0f);
}

TEST(EffectFilterTone, CheckerboardSquaresStartAtTheCentre) {
    // The centre is at (150, 150) with squares 80 wide. (160, 160) lies in the square to its upper
    // right, which is color0. Going left or down by one square flips the colour. x 245 is 95 past
    // the centre, which is in the second square, so it is color1 again.
    const Image board = checkerboardGenerator({150, 150}, Color::linear(1, 1, 1), Color::linear(0, 0, 0), 80, 1);
    EXPECT_TRUE(board.extent().isInfinite());
    EXPECT_FLOAT_EQ(pixelAt(board, 160, 160)[0], 1.0f);  // upper right of the centre: color0
    EXPECT_FLOAT_EQ(pixelAt(board, 140, 160)[0], 0.0f);
    EXPECT_FLOAT_EQ(pixelAt(board, 140, 140)[0], 1.0f);
    EXPECT_FLOAT_EQ(pixelAt(board, 245, 160)[0], 0.0f);  // one square further right
    // Soft edges blend near an edge, not in the middle of a square.
    const Image soft = checkerboardGenerator({150, 150}, Color::linear(1, 1, 1), Color::linear(0, 0, 0), 80, 0.5);
    // x 190 is 40 past the centre, the middle of a square, so even soft edges leave it at full
    // color0. x 151 lies just past an edge and blends.
    EXPECT_FLOAT_EQ(pixelAt(soft, 190, 190)[0], 1.0f);
    EXPECT_GT(pixelAt(soft, 151, 190)[0], 0.05f);
    EXPECT_LT(pixelAt(soft, 151, 190)[0], 0.95f);
}

// ---- blur, noise and detail -------------------------------------------------------

TEST(EffectFilterMorphology, MaximumGrowsBrightOverADiscAndMinimumShrinksIt) {
    const Image in = spot(21, 21, 10, 10);
    // Radius 3 widens the 21 × 21 extent by 3 on each side, to 27 × 27 starting at −3.
    const Image grown = morphologyMaximum(in, 3);
    EXPECT_EQ(grown.extent(), Rect(-3, -3, 27, 27));
    EXPECT_FLOAT_EQ(pixelAt(grown, 13, 10)[0], 1.0f);
    EXPECT_FLOAT_EQ(pixelAt(grown, 10, 7)[0], 1.0f);
    EXPECT_FLOAT_EQ(pixelAt(grown, 14, 10)[0], 0.0f);
    // (13, 13) is about 4.24 from the spot, beyond the radius of 3, while a square of radius 3
    // would have reached it.
    EXPECT_FLOAT_EQ(pixelAt(grown, 13, 13)[0], 0.0f);  // a disc, not a square
    // The dark pixel on white spreads under the minimum: (12, 10), at distance 2, turns dark, and
    // (10, 14), at distance 4, stays white.
    const Image shrunk = morphologyMinimum(spot(21, 21, 10, 10, 0, 1), 3);
    EXPECT_FLOAT_EQ(pixelAt(shrunk, 12, 10)[0], 0.0f);
    EXPECT_FLOAT_EQ(pixelAt(shrunk, 10, 10 + 4)[0], 1.0f);
}

TEST(EffectFilterMotionBlur, SpreadsAlongTheAngleOnly) {
    const Image in = spot(41, 41, 20, 20);
    const Image across = motionBlur(in, 5, 0);
    // Radius 5 averages 2 × 5 + 1 = 11 samples along the line. A single lit pixel adds 1/11 to
    // every pixel within 5 of it along the angle, and nothing off that line.
    EXPECT_NEAR(pixelAt(across, 25, 20)[0], 1.0f / 11, 1e-5);
    EXPECT_NEAR(pixelAt(across, 20, 20)[0], 1.0f / 11, 1e-5);
    EXPECT_FLOAT_EQ(pixelAt(across, 20, 23)[0], 0.0f);
    // An angle of π/2 turns the streak upright, so the blur goes along y and (24, 20) stays dark.
    const Image up = motionBlur(in, 5, std::numbers::pi / 2);
    EXPECT_NEAR(pixelAt(up, 20, 24)[0], 1.0f / 11, 1e-5);
    EXPECT_NEAR(pixelAt(up, 24, 20)[0], 0.0f, 1e-6);
    // The mean keeps a level field level.
    EXPECT_NEAR(pixelAt(motionBlur(solidF(30, 30, {0.4f, 0.4f, 0.4f, 1}).clampedToExtent(), 7, 0.7), 3, 3)[0], 0.4f, 1e-5);
}

TEST(EffectFilterZoomBlur, StreaksRunTowardsTheCentre) {
    // A bright column at x = 60; centre at x = 20: streaks reach inwards only.
    const Image in = Image::fromPixels(bitmapF(100, 40, [](int x, int) {
        const float v = x == 60 ? 1.0f : 0.0f;
        return std::array<float, 4>{v, v, v, 1};
    }));
    // Each pixel reads towards the centre at x 20. At x 64 the samples run through column 60,
    // while x 56 samples only nearer columns, all of them black.
    const Image out = zoomBlur(in, {20, 20}, 50);
    EXPECT_GT(pixelAt(out, 64, 20)[0], 0.0f);   // a pixel farther out reads in across the column
    EXPECT_FLOAT_EQ(pixelAt(out, 56, 20)[0], 0.0f);  // nearer pixels read only nearer still
    EXPECT_FLOAT_EQ(pixelAt(out, 20, 20)[0], 0.0f);
    EXPECT_EQ(out.extent(), in.extent());
}

// ---- stylize --------------------------------------------------------------------

TEST(EffectFilterCells, CrystalsAreDeterministicCellsOfInputColours) {
    const Image in = ramps(120, 90);
    // The same radius and centre must give the same cells on each call. 120 × 90 / (12 × 12) is
    // about 75 cells, hence the range of 40 to 150 distinct colours.
    const Image a = crystallize(in, 12, {150, 150});
    EXPECT_TRUE(samePixels(a, crystallize(in, 12, {150, 150})));
    const PixelBuffer b = plainContext().render(a, in.extent(), PixelBuffer::Format::RGBA32F);
    std::set<std::pair<float, float>> colours;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) colours.insert({pxF(b, x, y)[0], pxF(b, x, y)[1]});
    EXPECT_LT(colours.size(), 150u);  // about one colour per 12 × 12 cell
    EXPECT_GT(colours.size(), 40u);
    // Moving the centre moves the cells.
    EXPECT_FALSE(samePixels(a, crystallize(in, 12, {155, 150})));
}

TEST(EffectFilterCells, DotsOnWhitePaper) {
    const Image red = solidF(80, 80, {0.8f, 0.1f, 0.1f, 1});
    // Every pixel must be either the input red exactly or pure white paper, with no blend between
    // them, and dots must outnumber paper.
    const PixelBuffer b = plainContext().render(pointillize(red, 6, {0, 0}), red.extent(), PixelBuffer::Format::RGBA32F);
    int dots = 0, paper = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const float* p = pxF(b, x, y);
            if (p[0] == 0.8f && p[1] == 0.1f) ++dots;
            else if (p[0] == 1 && p[1] == 1 && p[2] == 1) ++paper;
        }
    EXPECT_EQ(dots + paper, 80 * 80);
    EXPECT_GT(dots, paper);
    EXPECT_GT(paper, 0);
}

TEST(EffectFilterScreens, PaperStaysWhiteAndGreyBecomesLinesOrRings) {
    const Image white = solidF(40, 40, {1, 1, 1, 1}), grey = solidF(40, 40, {0.5f, 0.5f, 0.5f, 1});
    // Lines on white and rings on black leave those pictures unchanged.
    EXPECT_TRUE(samePixels(lineScreen(white, {0, 0}, 0, 8, 0.7), white));
    EXPECT_TRUE(samePixels(circularScreen(solidF(40, 40, {0, 0, 0, 1}), {20, 20}, 8, 0.7), solidF(40, 40, {0, 0, 0, 1})));
    // Angle 0: horizontal lines, so the print changes up the picture and not across it.
    const Image lines = lineScreen(grey, {0, 0}, 0, 8, 1);
    // At angle 0, pixels in the same row match across x, while rows 4 apart print differently.
    EXPECT_FLOAT_EQ(pixelAt(lines, 3, 0)[0], pixelAt(lines, 30, 0)[0]);
    EXPECT_NE(pixelAt(lines, 3, 0)[0], pixelAt(lines, 3, 4)[0]);
    const Image rings = circularScreen(grey, {20, 20}, 8, 1);
    // Points 3 from the centre match whether they lie to the right or above, because the rings
    // depend only on distance.
    EXPECT_FLOAT_EQ(pixelAt(rings, 20 + 3, 20)[0], pixelAt(rings, 20, 20 + 3)[0]);
    EXPECT_NE(pixelAt(rings, 20 + 0, 20)[0], pixelAt(rings, 20 + 4, 20)[0]);
}

TEST(EffectFilterStylize, ComicInksEdgesAndKeepsFlatAreas) {
    const Image in = Image::fromPixels(bitmapF(40, 20, [](int x, int) {
        return x < 20 ? std::array<float, 4>{0.8f, 0.8f, 0.8f, 1} : std::array<float, 4>{0.1f, 0.1f, 0.1f, 1};
    }));
    // The flat bright half stays above 0.5, and column 19, at the step, is inked nearly black.
    const Image comic = comicEffect(in);
    EXPECT_GT(pixelAt(comic, 5, 10)[0], 0.5f);
    EXPECT_LT(pixelAt(comic, 19, 10)[0], 0.05f);  // the ink line along the edge
    EXPECT_EQ(comic.extent(), in.extent());
}

TEST(EffectFilterStylize, SpotLightBrightensUnderTheBeamAndFadesAway) {
    const Image grey = solidF(400, 400, {0.2f, 0.2f, 0.2f, 1});
    // The beam from (200, 200, 300) points straight down at (200, 200), so the pixel below it
    // doubles from 0.2 to 0.4. The light falls off with distance: the corner is darker than (100,
    // 100). With 0 as the third argument the whole picture goes black.
    const Image lit = spotLight(grey, {200, 200, 300}, {200, 200, 0}, 2, 1);
    EXPECT_NEAR(pixelAt(lit, 200, 200)[0], 0.4f, 1e-3);
    EXPECT_LT(pixelAt(lit, 0, 0)[0], pixelAt(lit, 100, 100)[0]);
    EXPECT_TRUE(samePixels(spotLight(grey, {200, 200, 300}, {200, 200, 0}, 0, 1), solidF(400, 400, {0, 0, 0, 1})));
}

// ---- distortions through the one warp -------------------------------------------

TEST(EffectFilterWarp, KaleidoscopeKeepsItsWedgeAndMirrorsIt) {
    const Image in = ramps(200, 200);
    // With 6 wedges each wedge spans 60°, and its first half spans 0° to 30°. The point (150, 110)
    // lies about 11° from the centre, so it shows its own pixel.
    const Image k = kaleidoscope(in, 6, {100, 100}, 0);
    // Inside the first half wedge (0…30°) the picture is its own.
    const auto inside = pixelAt(k, 150, 110), source = pixelAt(in, 150, 110);
    EXPECT_NEAR(inside[0], source[0], 1e-5);
    EXPECT_NEAR(inside[1], source[1], 1e-5);
    // Mirror across the x axis: (150, 90) shows (150, 110).
    const auto mirrored = pixelAt(k, 150, 89);
    EXPECT_NEAR(mirrored[0], source[0], 2e-3);
    EXPECT_NEAR(mirrored[1], pixelAt(in, 150, 110)[1], 2e-3);
}

// Every pixel shows the point the folding formula gives: the angle from the
// centre taken modulo the wedge and mirrored in every other half wedge.
// Counts up to 1024 fold by matrices, larger ones by the angle itself.
TEST(EffectFilterWarp, KaleidoscopeFollowsTheFoldingFormula) {
    constexpr int kW = 120, kH = 90;
    const Image in = ramps(kW, kH);
    const Point c{47.3, 41.6};
    // The count 1500 takes the path past 1024 that folds by the angle itself. The other counts
    // fold by matrices.
    for (const int count : {1, 2, 5, 6, 1500})
        for (const double angle : {0.0, 0.7, -2.0}) {
            const Image k = kaleidoscope(in, count, c, angle);
            const PixelBuffer out = plainContext().render(k, Rect(0, 0, kW, kH), PixelBuffer::Format::RGBA32F);
            const double wedge = 2 * std::numbers::pi / count;
            double worst = 0;
            for (int y = 0; y < kH; y += 3)
                for (int x = 0; x < kW; x += 3) {
                    const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y, rho = std::hypot(dx, dy);
                    // t is the angle past the rotation, reduced modulo the wedge and made
                    // positive. Values above half a wedge are mirrored, so t always lies between 0
                    // and half a wedge.
                    double t = std::fmod(std::atan2(dy, dx) - angle, wedge);
                    if (t < 0) t += wedge;
                    if (t > wedge / 2) t = wedge - t;
                    // The ramps tell where a pixel came from (held on the picture).
                    const double sx = std::clamp(c.x + rho * std::cos(t + angle), 0.5, kW - 0.5);
                    const double sy = std::clamp(c.y + rho * std::sin(t + angle), 0.5, kH - 0.5);
                    // Rendered rows run top-down, so image row y is buffer row kH − 1 − y.
                    const float* p = reinterpret_cast<const float*>(out.data.data()) + (std::size_t(kH - 1 - y) * kW + x) * 4;
                    // The ramps carry x / kW in red and y / kH in green. Multiplying back gives
                    // the source point, and the error is measured in pixels.
                    worst = std::max({worst, std::fabs(p[0] * kW - sx), std::fabs(p[1] * kH - sy)});
                }
            EXPECT_LT(worst, 2e-3) << "count " << count << " angle " << angle;
        }
}

TEST(EffectFilterWarp, TriangleTileMirrorsTheCentreTriangle) {
    const Image in = ramps(300, 300);
    // Centre (100, 100), angle 0, width 60. (130, 110) lies inside the centre triangle and shows
    // its own pixel.
    const Image t = triangleTile(in, {100, 100}, 0, 60);
    const auto inside = pixelAt(t, 130, 110), source = pixelAt(in, 130, 110);
    EXPECT_NEAR(inside[0], source[0], 1e-5);
    EXPECT_NEAR(inside[1], source[1], 1e-5);
    // Below the triangle's base the picture is its mirror image.
    const auto below = pixelAt(t, 130, 89);
    EXPECT_NEAR(below[0], source[0], 2e-3);
    EXPECT_NEAR(below[1], source[1], 2e-3);
    // Far away every colour still comes from inside the centre triangle.
    const auto far = pixelAt(t, 280, 270);
    EXPECT_GE(far[0], 100.0f / 300 - 0.01f);
    EXPECT_LE(far[0], 160.0f / 300 + 0.01f);
    EXPECT_GE(far[1], 100.0f / 300 - 0.01f);
    EXPECT_LE(far[1], 152.0f / 300 + 0.01f);
}

TEST(EffectFilterWarp, CircleSplashKeepsTheDiscAndStreaksTheRim) {
    const Image in = ramps(200, 200);
    const Image s = circleSplashDistortion(in, {100, 100}, 40);
    // With radius 40 around (100, 100), the square from 80 to 120 has corners about 28 from the
    // centre, so all of it lies inside the untouched disc.
    EXPECT_TRUE(samePixels(s.cropped(Rect(80, 80, 40, 40)), in.cropped(Rect(80, 80, 40, 40))));
    // Along one ray outside the rim the colour stays the rim's.
    const auto a = pixelAt(s, 160, 100), b = pixelAt(s, 190, 100);
    EXPECT_NEAR(a[0], b[0], 1e-5);
    EXPECT_NEAR(a[0], 140.0f / 200, 0.01f);
}

TEST(EffectFilterWarp, GlassShiftsByTheTexture) {
    const Image in = ramps(100, 100);
    // Red 1 pushes a quarter of the scale / 2 to the right: 80 / 8 = 10 pixels.
    const Image g = glassDistortion(in, Image::constantColor(Color::linear(1.0f, 0.5f, 0.5f)), {150, 150}, 80);
    EXPECT_NEAR(pixelAt(g, 40, 50)[0], pixelAt(in, 50, 50)[0], 1e-5);
    // A texture green of 0.5 shifts nothing along y, so green still matches the same row.
    EXPECT_NEAR(pixelAt(g, 40, 50)[1], pixelAt(in, 40, 50)[1], 1e-5);
    // Random texture: deterministic, and the edges never fade.
    const Image frosted = glassDistortion(in.clampedToExtent(), randomGenerator(), {50, 50}, 80).cropped(in.extent());
    EXPECT_TRUE(samePixels(frosted, glassDistortion(in.clampedToExtent(), randomGenerator(), {50, 50}, 80).cropped(in.extent())));
    EXPECT_FLOAT_EQ(pixelAt(frosted, 0, 0)[3], 1.0f);
}

}  // namespace
