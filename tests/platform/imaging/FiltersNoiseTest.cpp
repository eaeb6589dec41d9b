#include "platform/imaging/FiltersNoise.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace imaging::testutil;

namespace {

// Mid grey with one bright pixel at (cx, cy) (y up) on a h-high image.
Image spike(int w, int h, int cx, int cy, float level = 0.9f) {
    return Image::fromPixels(bitmapF(w, h, [&](int x, int yTop) {
        const float v = x == cx && h - 1 - yTop == cy ? level : 0.4f;
        return std::array<float, 4>{v, v, v, 1};
    }));
}

}  // namespace

TEST(ImagingMedian, RemovesASpeckKeepsAnEdgeAndTheCorners) {
    const Image speck = spike(9, 9, 4, 4);
    const Image m = medianFilter(speck);
    EXPECT_EQ(m.extent(), speck.extent());
    EXPECT_FLOAT_EQ(pixelAt(m, 4, 4)[0], 0.4f);
    // A straight edge between two tones survives unmoved.
    const Image halves = Image::fromPixels(bitmapF(8, 8, [](int x, int) {
        const float v = x < 4 ? 0.1f : 0.8f;
        return std::array<float, 4>{v, v * 0.5f, 0.2f, 1};
    }));
    const Image mh = medianFilter(halves);
    EXPECT_FLOAT_EQ(pixelAt(mh, 3, 4)[0], 0.1f);
    EXPECT_FLOAT_EQ(pixelAt(mh, 4, 4)[0], 0.8f);
    EXPECT_FLOAT_EQ(pixelAt(mh, 4, 4)[1], 0.4f);
    // Corners stay opaque: the border is repeated, not read as transparent.
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}}) EXPECT_FLOAT_EQ(pixelAt(mh, x, y)[3], 1.0f);
}

TEST(ImagingDiscBlur, SpreadsAPointEvenlyOverItsDisc) {
    const double radius = 3.6;
    const Image dot = Image::fromPixels(bitmapF(21, 21, [](int x, int yTop) {
        const float v = x == 10 && yTop == 10 ? 1.0f : 0.0f;
        return std::array<float, 4>{v, v, v, v};
    }));
    const Image b = discBlur(dot, radius);
    EXPECT_EQ(b.extent(), Rect(-3, -3, 27, 27));
    // Every pixel within the radius gets the same share; none beyond it.
    int inDisc = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) inDisc += dx * dx + dy * dy <= radius * radius;
    float total = 0;
    for (int y = 4; y <= 16; ++y)
        for (int x = 4; x <= 16; ++x) {
            const float v = pixelAt(b, x, y)[0];
            total += v;
            const int dx = x - 10, dy = y - 10;
            if (dx * dx + dy * dy <= radius * radius)
                EXPECT_NEAR(v, 1.0f / inDisc, 1e-6) << dx << "," << dy;
            else
                EXPECT_NEAR(v, 0.0f, 1e-6) << dx << "," << dy;
        }
    EXPECT_NEAR(total, 1.0f, 1e-5);
    // A flat area stays flat; a radius under half a pixel does nothing.
    const Image flat = solidF(30, 30, {0.3f, 0.5f, 0.7f, 1});
    EXPECT_NEAR(pixelAt(discBlur(flat, 6), 15, 15)[2], 0.7f, 1e-5);
    EXPECT_TRUE(discBlur(flat, 0.4).isSameRecipe(flat));
    EXPECT_TRUE(discBlur(flat, NAN).isSameRecipe(flat));
}

TEST(ImagingNoiseReduction, SmoothsSmallChangesAndSharpensEdges) {
    // A faint speck (below the level) is smoothed into its surroundings.
    const Image faint = spike(9, 9, 4, 4, 0.41f);
    const Image nf = noiseReduction(faint, 0.05, 0.4);
    EXPECT_EQ(nf.extent(), faint.extent());
    EXPECT_LT(pixelAt(nf, 4, 4)[0], 0.4051f);
    // A strong edge (far above it) is sharpened: each side moves away from the other.
    const Image halves = Image::fromPixels(bitmapF(8, 8, [](int x, int) {
        const float v = x < 4 ? 0.1f : 0.8f;
        return std::array<float, 4>{v, v, v, 1};
    }));
    const Image ne = noiseReduction(halves, 0.02, 0.5);
    EXPECT_LT(pixelAt(ne, 3, 4)[0], 0.1f);
    EXPECT_GT(pixelAt(ne, 4, 4)[0], 0.8f);
    // Flat areas and the border stay as they were.
    EXPECT_NEAR(pixelAt(ne, 0, 0)[0], 0.1f, 1e-6);
    EXPECT_NEAR(pixelAt(ne, 0, 0)[3], 1.0f, 1e-6);
    EXPECT_TRUE(noiseReduction(halves, NAN, 0.5).isSameRecipe(halves));
}
