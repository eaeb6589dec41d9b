#include "platform/imaging/FiltersStylize.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace imaging::testutil;

namespace {


// Red counts pixels across, green rows up: every pixel different.
Image counting(int w, int h) {
    return Image::fromPixels(bitmapF(w, h, [&](int x, int yTop) {
        return std::array<float, 4>{float(x) / w, float(h - 1 - yTop) / h, 0.5f, 1};
    }));
}

}  // namespace

TEST(ImagingPixellate, BlocksCentredOnThePointTakeTheirPlainMean) {
    const Image image = counting(40, 30);
    const Image p = pixellate(image, {20.5, 15.5}, 5);
    EXPECT_EQ(p.extent(), image.extent());
    // The middle block holds pixels 18…22 both ways, the point's pixel in its middle.
    const auto mid = pixelAt(p, 20, 15);
    for (int y = 13; y <= 17; ++y)
        for (int x = 18; x <= 22; ++x) EXPECT_EQ(pixelAt(p, x, y), mid) << x << "," << y;
    EXPECT_NE(pixelAt(p, 17, 15), mid);
    EXPECT_NE(pixelAt(p, 23, 15), mid);
    EXPECT_NEAR(mid[0], 20.0f / 40, 1e-6);
    EXPECT_NEAR(mid[1], 15.0f / 30, 1e-6);
    // A block cut by the image's edge averages only the pixels inside:
    // columns 0…2 (the block is 3…7, 8…12, …, so −2…2 at the left).
    const auto edge = pixelAt(p, 0, 15);
    EXPECT_NEAR(edge[0], 1.0f / 40, 1e-6);
    EXPECT_NEAR(edge[3], 1.0f, 1e-6);
    // Blocks of 1 or less, and unusable centres, leave the image.
    EXPECT_TRUE(pixellate(image, {20, 15}, 1).isSameRecipe(image));
    EXPECT_TRUE(pixellate(image, {NAN, 15}, 8).isSameRecipe(image));
}

TEST(ImagingPixellate, RendersTheSameBlocksWhateverTheTiles) {
    // Blocks straddle the render's tiles; each tile must agree on them.
    const Image image = counting(700, 300);
    const Image p = pixellate(image, {333.3, 150.1}, 17.5);
    const PixelBuffer whole = plainContext().render(p, image.extent(), PixelBuffer::Format::RGBA32F);
    const PixelBuffer part = plainContext().render(p, Rect(250, 100, 20, 30), PixelBuffer::Format::RGBA32F);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(std::memcmp(pxF(part, x, y), pxF(whole, 250 + x, 300 - 130 + y), 16), 0) << x << "," << y;
}

TEST(ImagingLooks, MonoSepiaAndBloom) {
    const Image orange = solidF(8, 8, {0.8f, 0.3f, 0.05f, 1});
    // Mono: one grey, the perceptual luma of the colour.
    const auto mono = managedContext().readPixel8(photoEffectMono(orange), {4, 4});
    EXPECT_EQ(mono[0], mono[1]);
    EXPECT_EQ(mono[1], mono[2]);
    const auto o8 = managedContext().readPixel8(orange, {4, 4});
    EXPECT_NEAR(mono[0], 0.2126 * o8[0] + 0.7152 * o8[1] + 0.0722 * o8[2], 1.5);
    // Sepia: brown (red over green over blue); intensity 0 is the identity.
    const auto sepia = managedContext().readPixel8(sepiaTone(solidF(8, 8, {0.2f, 0.2f, 0.2f, 1})), {4, 4});
    EXPECT_GT(sepia[0], sepia[1]);
    EXPECT_GT(sepia[1], sepia[2]);
    EXPECT_TRUE(sepiaTone(orange, 0).isSameRecipe(orange));
    // Bloom: a bright spot glows into its dark surroundings; nothing goes
    // darker; intensity 0 is the identity.
    const Image spot = Image::fromPixels(bitmapF(41, 41, [](int x, int yTop) {
        const bool in = std::abs(x - 20) <= 2 && std::abs(yTop - 20) <= 2;
        return std::array<float, 4>{in ? 1.0f : 0.05f, in ? 1.0f : 0.05f, in ? 1.0f : 0.05f, 1};
    }));
    const Image glow = bloom(spot, 4, 0.8);
    EXPECT_EQ(glow.extent(), spot.extent());
    EXPECT_GT(pixelAt(glow, 26, 20)[0], 0.1f);
    EXPECT_GE(pixelAt(glow, 0, 0)[0], 0.05f);
    EXPECT_LE(pixelAt(glow, 20, 20)[0], 1.0f + 1e-5f);
    EXPECT_TRUE(bloom(spot, 4, 0).isSameRecipe(spot));
}
