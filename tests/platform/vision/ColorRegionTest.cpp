/*
 * Tests vision::findColorRegion and FloodBitmap on a small RGBA8 bitmap that holds a 2 × 2 block
 * of another colour. The tests check the region's bounds and mask rows, the refusal of off-bitmap
 * seeds and other pixel formats, and that a FloodBitmap filled in row strips floods like the whole
 * bitmap.
 */
#include "platform/vision/ColorRegion.h"

#include <gtest/gtest.h>

namespace {
// A w × h RGBA8 bitmap with a 2 × 2 block of another colour at (bx, by), rows top-down.
PixelBuffer withBlock(int w, int h, int bx, int by) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = x >= bx && x < bx + 2 && y >= by && y < by + 2;
            // Offsets assume rows of exactly w × 4 bytes.
            std::uint8_t* d = b.data.data() + (std::size_t(y) * w + x) * 4;
            d[0] = in ? 10 : 200;
            d[1] = 120;
            d[2] = in ? 30 : 60;
            // Alpha differs in every column, so the block only floods as one region if alpha is
            // ignored.
            d[3] = std::uint8_t(x * 20);  // alpha takes no part
        }
    return b;
}
}  // namespace

TEST(VisionColorRegion, FloodsAndBoundsInTopDownPixels) {
    const PixelBuffer b = withBlock(9, 7, 5, 1);
    for (bool contiguous : {true, false}) {
        // Seed (6, 2) lies in the block at (5..6, 1..2); with tolerance 0 both modes must find
        // just those four pixels.
        const auto block = vision::findColorRegion(b, 6, 2, 0, contiguous);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->left, 5);
        EXPECT_EQ(block->top, 1);
        EXPECT_EQ(block->boundsWidth, 2);
        EXPECT_EQ(block->boundsHeight, 2);
        // row(y)[x] takes bitmap coordinates: (5, 1) is in the block, (5, 0) just above it.
        EXPECT_EQ(block->row(1)[5], 255);
        EXPECT_EQ(block->row(0)[5], 0);

        // The block's row below its top row, and the one beneath the block.
        EXPECT_EQ(block->row(2)[6], 255);
        EXPECT_EQ(block->row(3)[6], 0);
    }
    const auto rest = vision::findColorRegion(b, 0, 0, 0, true);
    ASSERT_TRUE(rest);
    // The outer colour touches every edge, so its bounds span all 9 × 7 = 63 pixels, while (6, 2)
    // stays out of its mask.
    EXPECT_EQ(rest->boundsWidth * rest->boundsHeight, 63);
    EXPECT_EQ(rest->row(2)[6], 0);
}

TEST(VisionColorRegion, RefusesSeedsOffTheBitmapAndOtherFormats) {
    const PixelBuffer b = withBlock(9, 7, 5, 1);
    // Seeds at x = -1, x = 9 (the width) and y = 7 (the height) each fall off the bitmap.
    EXPECT_FALSE(vision::findColorRegion(b, -1, 0, 10, true));
    EXPECT_FALSE(vision::findColorRegion(b, 9, 0, 10, false));
    EXPECT_FALSE(vision::findColorRegion(b, 0, 7, 10, true));
    EXPECT_FALSE(vision::findColorRegion(PixelBuffer{}, 0, 0, 10, true));
    PixelBuffer wide = PixelBuffer::allocate(4, 4, PixelBuffer::Format::RGBA16);
    EXPECT_FALSE(vision::findColorRegion(wide, 0, 0, 10, true));
}

TEST(VisionColorRegion, BitmapFilledStripByStripFloodsLikeTheWhole) {
    const PixelBuffer b = withBlock(9, 7, 5, 1);
    auto bitmap = vision::FloodBitmap::allocate(9, 7);
    ASSERT_TRUE(bitmap);
    // Rows 0-2, then 3-6, as a render hands them over.
    EXPECT_TRUE(bitmap->putRGBARows(b.data.data(), b.bytesPerRow(), 0, 3));
    EXPECT_TRUE(bitmap->putRGBARows(b.data.data() + 3 * b.bytesPerRow(), b.bytesPerRow(), 3, 4));
    // Rows 5 to 7 would run past the last row, 6.
    EXPECT_FALSE(bitmap->putRGBARows(b.data.data(), b.bytesPerRow(), 5, 3));  // past the last row
    // rgb() packs 3 bytes per pixel: (2 × 9 + 6) × 3 = 72 is the red byte of pixel (6, 2), which
    // holds the block's 10.
    EXPECT_EQ(bitmap->rgb()[(2 * 9 + 6) * 3], 10);  // alpha dropped, colour kept
    const auto region = bitmap->flood(6, 2, 0, true);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->boundsWidth * region->boundsHeight, 4);
    EXPECT_FALSE(vision::FloodBitmap::allocate(0, 5));
}
