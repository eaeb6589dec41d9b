#include "app/editor/brush/PaintSwatchFactory.h"

#include "BrushTestUtil.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace imaging;
using brushtest::swatchPixel;

namespace {

// Ink runs along one row of a grey pattern swatch (y up): their centres and widths.
struct Runs {
    std::vector<double> centres;
    std::vector<int> widths;
};

Runs inkRuns(const QImage& s, int yUp, int background) {
    Runs out;
    int start = -1;
    for (int x = 0; x <= s.width(); ++x) {
        const bool ink = x < s.width() && std::abs(swatchPixel(s, x, yUp).red() - background) > 60;
        if (ink && start < 0) start = x;
        if (!ink && start >= 0) {
            out.centres.push_back((start + x) / 2.0);
            out.widths.push_back(x - start);
            start = -1;
        }
    }
    return out;
}

bool isGrey(const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); }

// Distinct colours met along the middle row from the left edge to the centre,
// counting only pixels that are one of the palette's colours.
int colourBandsToCentre(const QImage& s) {
    int bands = 0;
    QRgb last = 0;
    const int y = s.height() / 2;
    for (int x = 0; x < s.width() / 2; ++x) {
        const QColor c = swatchPixel(s, x, y);
        if (c.alpha() < 255) continue;
        // Anti-aliased pixels between two rings are neither colour; a band is
        // two pixels or more of one colour.
        const QColor next = swatchPixel(s, x + 1, y);
        if (next.rgba() != c.rgba()) continue;
        if (c.rgba() != last) {
            ++bands;
            last = c.rgba();
        }
    }
    return bands;
}

PaintPatternSettings pattern(double scale, double rotate) {
    PaintPatternSettings p;
    p.category = 1;  // stripes: any scaling or turning shows
    p.index = 3;
    p.scale = scale;
    p.rotate = rotate;
    return p;
}

Image patternFill(const PaintPatternSettings& p, const Rect& extent) {
    return PaintSwatchFactory::fillCIImage(PaintFillKind::pattern, {}, p, {}, {}, extent);
}

}  // namespace

TEST(PaintSwatches, PatternStepMarksAndBackgroundFollowTheIndex) {
    const struct {
        int index;
        double step;
        int markWidth;  // 2r
        int background;
    } rows[] = {
        {0, 6, 3, 235},    // step 6, r 1.5
        {2, 12, 7, 235},   // step 12, r 3.5
        {9, 18, 5, 235},   // step 18, r 2.5, still light
        {10, 6, 7, 46},    // dark: the step of index 0 and the marks of index 2
        {-3, 12, 5, 235},  // a negative index is taken as its non-negative remainder
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        // The pitch, between stripes.
        const QImage stripes = PaintSwatchFactory::patternSwatch(1, r.index, 64);
        ASSERT_EQ(stripes.size(), QSize(64, 64));
        EXPECT_EQ(swatchPixel(stripes, int(r.step) - 1, 10).red(), r.background);
        const Runs runs = inkRuns(stripes, 10, r.background);
        ASSERT_GE(runs.centres.size(), 3u);
        for (size_t i = 1; i < runs.centres.size(); ++i) EXPECT_NEAR(runs.centres[i] - runs.centres[i - 1], r.step, 0.01);
        // The marks: the first dot's square starts r from the left edge (and
        // from the bottom); its disc is 2r wide.
        const QImage dots = PaintSwatchFactory::patternSwatch(0, r.index, 64);
        const double radius = r.markWidth / 2.0;
        const int row = int(2 * radius);
        EXPECT_EQ(swatchPixel(dots, int(radius) - 1, row).red(), r.background);
        EXPECT_GT(std::abs(swatchPixel(dots, int(radius) + 2, row).red() - r.background), 100);
        EXPECT_EQ(swatchPixel(dots, int(2 * radius), int(radius) - 1).red(), r.background);
    }
}

TEST(PaintSwatches, PatternFamilyIsTheCategoryModuloEightKeepingItsSign) {
    EXPECT_EQ(PaintSwatchFactory::patternSwatch(8, 4), PaintSwatchFactory::patternSwatch(0, 4));
    EXPECT_NE(PaintSwatchFactory::patternSwatch(1, 4), PaintSwatchFactory::patternSwatch(0, 4));
    const QImage confetti = PaintSwatchFactory::patternSwatch(5, 4);
    EXPECT_EQ(PaintSwatchFactory::patternSwatch(6, 4), confetti);
    EXPECT_EQ(PaintSwatchFactory::patternSwatch(7, 4), confetti);
    EXPECT_EQ(PaintSwatchFactory::patternSwatch(-1, 4), confetti);
    bool coloured = false;
    for (int y = 0; y < 64 && !coloured; ++y)
        for (int x = 0; x < 64 && !coloured; ++x) coloured = !isGrey(confetti.pixelColor(x, y));
    EXPECT_TRUE(coloured);
    // Every other family is grey ink on grey.
    for (int category : {0, 1, 2, 3, 4}) {
        const QImage s = PaintSwatchFactory::patternSwatch(category, 4);
        for (int y = 0; y < 64; y += 3)
            for (int x = 0; x < 64; x += 3) ASSERT_TRUE(isGrey(s.pixelColor(x, y))) << category;
    }
}

TEST(PaintSwatches, PatternFillScaleFloorAndRotationThreshold) {
    const Rect e(0, 0, 160, 120);
    EXPECT_TRUE(brushtest::samePixels(patternFill(pattern(5, 0), e), patternFill(pattern(15, 0), e), e));
    EXPECT_FALSE(brushtest::samePixels(patternFill(pattern(5, 0), e), patternFill(pattern(100, 0), e), e));
    EXPECT_TRUE(brushtest::samePixels(patternFill(pattern(100, 0.05), e), patternFill(pattern(100, 0), e), e));
    EXPECT_FALSE(brushtest::samePixels(patternFill(pattern(100, 1), e), patternFill(pattern(100, 0), e), e));
}

TEST(PaintSwatches, PatternFillRepeatsTheSwatchShiftedByTheOffsets) {
    const Rect e(0, 0, 300, 200);
    const Image plain = patternFill(pattern(100, 0), e);
    PaintPatternSettings shifted = pattern(100, 0);
    shifted.offsetX = 10;  // 30 pixels of a 300-pixel width
    const Image moved = patternFill(shifted, e);
    EXPECT_EQ(plain.extent(), e);
    for (int x : {3, 40, 77, 101}) {
        EXPECT_EQ(brushtest::pixel(plain, x, 10), brushtest::pixel(plain, x + 128, 10)) << x;
        EXPECT_EQ(brushtest::pixel(moved, x + 30, 10), brushtest::pixel(plain, x, 10)) << x;
    }
}

TEST(PaintSwatches, MulticolourIndexWrapsAtTwentyFive) {
    EXPECT_EQ(PaintSwatchFactory::multicolorSwatch(25), PaintSwatchFactory::multicolorSwatch(0));
    EXPECT_EQ(PaintSwatchFactory::multicolorSwatch(26), PaintSwatchFactory::multicolorSwatch(1));
    EXPECT_EQ(PaintSwatchFactory::multicolorSwatch(-1), PaintSwatchFactory::multicolorSwatch(24));
    EXPECT_NE(PaintSwatchFactory::multicolorSwatch(2), PaintSwatchFactory::multicolorSwatch(3));
    // Index 0: six bands, red on the left, purple on the right.
    const QImage bands = PaintSwatchFactory::multicolorSwatch(0, 60);
    EXPECT_EQ(swatchPixel(bands, 4, 30), QColor(255, 0, 0));
    EXPECT_EQ(swatchPixel(bands, 55, 30), QColor(128, 0, 128));
}

TEST(PaintSwatches, RingsStepEightPixelsDownToFour) {
    // Palette 1 changes colour from every ring to the next.
    EXPECT_EQ(colourBandsToCentre(PaintSwatchFactory::multicolorSwatch(1, 64)), 8);  // 64, 56, …, 8
    EXPECT_EQ(colourBandsToCentre(PaintSwatchFactory::multicolorSwatch(1, 68)), 9);  // 68, 60, …, 4
    // No background: the corners stay clear.
    EXPECT_EQ(PaintSwatchFactory::multicolorSwatch(1, 64).pixelColor(0, 0).alpha(), 0);
}

TEST(PaintSwatches, SizesBelowOneDrawOnePixel) {
    for (double size : {0.0, -5.0, 0.4, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(PaintSwatchFactory::patternSwatch(3, -7, size).size(), QSize(1, 1)) << size;
        EXPECT_EQ(PaintSwatchFactory::multicolorSwatch(-12, size).size(), QSize(1, 1)) << size;
        EXPECT_EQ(PaintSwatchFactory::gradientSwatch({}, size).size(), QSize(1, 1)) << size;
        EXPECT_EQ(PaintSwatchFactory::solidSwatch({}, size).size(), QSize(1, 1)) << size;
    }
    EXPECT_EQ(PaintSwatchFactory::patternSwatch(0, 0, 128).size(), QSize(128, 128));
}

TEST(PaintSwatches, ReverseIsTheSameAsSwappedColours) {
    for (PaintGradientStyle style : allCases<PaintGradientStyle>()) {
        PaintGradientSettings reversed;
        reversed.style = style;
        reversed.rotate = 30;
        reversed.reverse = true;
        PaintGradientSettings swapped = reversed;
        swapped.reverse = false;
        std::swap(swapped.colorA, swapped.colorB);
        EXPECT_EQ(PaintSwatchFactory::gradientSwatch(reversed), PaintSwatchFactory::gradientSwatch(swapped));
        const Rect e(0, 0, 50, 40);
        EXPECT_TRUE(brushtest::samePixels(PaintSwatchFactory::gradientCI(reversed, e),
                                          PaintSwatchFactory::gradientCI(swapped, e), e));
        EXPECT_FALSE(brushtest::samePixels(PaintSwatchFactory::gradientCI(reversed, e),
                                           PaintSwatchFactory::gradientCI(PaintGradientSettings{.style = style, .rotate = 30}, e), e));
    }
}

TEST(PaintSwatches, GradientFillsAreOpaqueAndLinearVRunsVertically) {
    PaintGradientSettings g;
    g.colorA = {1, 0, 0, 0.5};
    g.colorB = {0, 0, 1, 0.5};
    const Rect e(0, 0, 100, 100);
    for (PaintGradientStyle style : allCases<PaintGradientStyle>()) {
        g.style = style;
        const Image fill = PaintSwatchFactory::gradientCI(g, e);
        EXPECT_EQ(fill.extent(), e);
        EXPECT_FLOAT_EQ(brushtest::pixel(fill, 10, 80)[3], 1.0f) << rawValue(style);
    }
    g.style = PaintGradientStyle::linearV;
    const Image v = PaintSwatchFactory::gradientCI(g, e);
    EXPECT_EQ(brushtest::pixel(v, 10, 30), brushtest::pixel(v, 90, 30));     // constant across
    EXPECT_GT(brushtest::pixel(v, 50, 10)[0], brushtest::pixel(v, 50, 90)[0]);  // red at the bottom
    g.style = PaintGradientStyle::linearH;
    const Image h = PaintSwatchFactory::gradientCI(g, e);
    EXPECT_EQ(brushtest::pixel(h, 30, 10), brushtest::pixel(h, 30, 90));
    EXPECT_GT(brushtest::pixel(h, 10, 50)[0], brushtest::pixel(h, 90, 50)[0]);  // red on the left
    // The swatch shows the same direction.
    const QImage swatch = PaintSwatchFactory::gradientSwatch(g.style == PaintGradientStyle::linearH
                                                                 ? PaintGradientSettings{.style = PaintGradientStyle::linearV}
                                                                 : g);
    EXPECT_EQ(swatchPixel(swatch, 5, 20), swatchPixel(swatch, 58, 20));
    EXPECT_NE(swatchPixel(swatch, 5, 5), swatchPixel(swatch, 5, 58));
}

TEST(PaintSwatches, RadialFillOuterRadiusIsAtLeastTwo) {
    PaintGradientSettings g;
    g.colorA = {1, 0, 0, 1};
    g.colorB = {0, 0, 1, 1};
    const Image tiny = PaintSwatchFactory::gradientCI(g, Rect(0, 0, 2, 2));
    EXPECT_EQ(tiny.extent(), Rect(0, 0, 2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(brushtest::pixel(tiny, x, y), (std::array<float, 4>{1, 0, 0, 1}));
    // A 2-wide strip has the same radii (1 and 2): 1.58 pixels out is half way, not already blue.
    const Image strip = PaintSwatchFactory::gradientCI(g, Rect(0, 0, 2, 8));
    const auto mid = brushtest::pixel(strip, 0, 5);
    EXPECT_GT(mid[0], 0.2f);
    EXPECT_GT(mid[2], 0.2f);
    EXPECT_EQ(brushtest::pixel(strip, 0, 7), (std::array<float, 4>{0, 0, 1, 1}));
}

TEST(PaintSwatches, SolidFillKeepsTheColoursAlpha) {
    const Rect e(3, 4, 10, 10);
    const Image fill = PaintSwatchFactory::fillCIImage(PaintFillKind::solid, {0.2, 0.4, 0.6, 0.5}, {}, {}, {}, e);
    EXPECT_EQ(fill.extent(), e);
    const auto p = brushtest::pixel(fill, 5, 5);
    EXPECT_FLOAT_EQ(p[3], 0.5f);
    EXPECT_FLOAT_EQ(p[0], 0.1f);  // premultiplied
}

TEST(PaintSwatches, TurnedTiledFillsStaySeamless) {
    // The default multicolour settings turn the tiling by 32°: bands cover
    // every pixel, with no clear gaps for a dab to punch into the photo.
    const Rect e(0, 0, 200, 150);
    const Image bands = PaintSwatchFactory::fillCIImage(PaintFillKind::multicolor, {}, {}, PaintMulticolorSettings{}, {}, e);
    PaintPatternSettings turned;
    turned.category = 1;
    turned.rotate = 45;
    turned.scale = 40;
    const Image stripes = patternFill(turned, e);
    for (const Image& fill : {bands, stripes}) {
        const PixelBuffer b = brushtest::floats(fill, e);
        const auto* f = reinterpret_cast<const float*>(b.data.data());
        float least = 1;
        for (std::size_t i = 3; i < b.data.size() / 4; i += 4) least = std::min(least, f[i]);
        EXPECT_GT(least, 0.999f);
    }
    // The turn is of the whole repetition: upright stripes turned by 45° run
    // up and to the left, unbroken.
    for (int k : {0, 11, 23}) EXPECT_NEAR(brushtest::pixel(stripes, 100 + k, 40 + k)[0], brushtest::pixel(stripes, 60 + k, 80 + k)[0], 1e-4) << k;
    EXPECT_NE(brushtest::pixel(stripes, 100, 40), brushtest::pixel(stripes, 100 + 3, 40));
}
