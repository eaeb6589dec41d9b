/*
 * Checks that coverageMask reads a strided byte buffer as plain coverage: each byte becomes v/255
 * in every channel, with no colour conversion even under a colour-managed render. It also checks
 * that blendWithMask mixes two images by that coverage, and that a mask smaller than the picture
 * changes only the pixels it covers.
 */
#include "ImagingTestUtil.h"
#include "platform/imaging/CoverageMask.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace imaging;
using namespace imaging::testutil;

TEST(ImagingCoverageMask, BytesAreCoverageNotColour) {
    // 3 x 2 bytes with a one-byte border, rows top-down: top row 0, 128, 255.
    const std::uint8_t raw[] = {9, 9, 9, 9, 9,  //
                                9, 0, 128, 255, 9,  //
                                9, 64, 64, 64, 9,  //
                                9, 9, 9, 9, 9};
    // The buffer is allocated with malloc and handed to shared_ptr with free as its deleter, so
    // the mask shares ownership of memory that is released the matching way.
    auto bytes = std::shared_ptr<std::uint8_t>(static_cast<std::uint8_t*>(std::malloc(sizeof raw)), std::free);
    std::memcpy(bytes.get(), raw, sizeof raw);
    // Start 6 = one row of 5 plus one byte, which skips the top border row and the left border
    // byte. The next row then begins 5 bytes on, so no border byte is read.
    const Image mask = coverageMask(bytes, 3, 2, 6, 5);
    EXPECT_EQ(mask.extent(), Rect(0, 0, 3, 2));
    // A colour-managed render leaves data alone: byte 128 is half coverage.
    const RenderContext managed;
    // Image y runs up, so the first byte row (0, 128, 255) lies at y 1 to 2 and the row of 64s
    // lies at y 0 to 1.
    const auto half = managed.readPixel(mask, {1.5, 1.5});
    for (float c : half) EXPECT_NEAR(c, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(managed.readPixel(mask, {2.5, 1.5})[3], 1.0f, 1e-6);
    EXPECT_NEAR(managed.readPixel(mask, {0.5, 0.5})[3], 64 / 255.0f, 1e-6);
    // As a mask it blends by that coverage.
    const Image white = solidF(3, 2, {1, 1, 1, 1}), black = solidF(3, 2, {0, 0, 0, 1});
    // White blended over black by a coverage of 128/255 gives that same fraction: 128/255 × 1 + (1
    // − 128/255) × 0.
    EXPECT_NEAR(managed.readPixel(blendWithMask(white, black, mask), {1.5, 1.5})[0], 128 / 255.0f, 1e-6);
    EXPECT_TRUE(coverageMask(nullptr, 3, 2, 0, 3).isEmpty());
    EXPECT_TRUE(coverageMask(bytes, 3, 2, 0, 2).isEmpty());  // rows shorter than the width
}

TEST(ImagingBlendWithMask, ASmallMaskChangesOnlyItsOwnPixels) {
    const RenderContext ctx(RenderOptions{false, false, 0});
    const Image background = solidF(300, 200, {0.2f, 0.3f, 0.4f, 1});
    const Image paint = Image::constantColor(Color(1, 0, 0, 1)).cropped(background.extent());
    const Image mask = Image::constantColor(Color(1, 1, 1, 0.5f)).cropped(Rect(140, 90, 10, 10));
    const Image out = blendWithMask(paint, background, mask);
    EXPECT_EQ(out.extent(), background.extent());
    const PixelBuffer b = ctx.render(out, background.extent(), PixelBuffer::Format::RGBA32F);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= 140 && x < 150 && y >= 90 && y < 100;
            // Rendered rows run top-down, so row 199 − y holds image row y.
            const float* p = pxF(b, x, 199 - y);
            // Inside the mask, alpha 0.5 mixes red paint and background half and half: red 0.5 × 1
            // + 0.5 × 0.2 = 0.6, and green 0.5 × 0 + 0.5 × 0.3 = 0.15.
            ASSERT_NEAR(p[0], inside ? 0.6f : 0.2f, 1e-6) << x << "," << y;
            ASSERT_NEAR(p[1], inside ? 0.15f : 0.3f, 1e-6) << x << "," << y;
        }
}
