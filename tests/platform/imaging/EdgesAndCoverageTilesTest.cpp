/*
 * Checks the edges filter on a hard step and at the picture border, and checks CoverageTiles.
 * CoverageTiles is a tiled byte store over a base image: a tile takes memory only once modify
 * writes into it, and it is first filled from the base. Copies of the store share tiles until one
 * of them writes. Images taken from the store keep the tiles they saw, so later writes do not show
 * up in them.
 */
#include "ImagingTestUtil.h"
#include "platform/imaging/CoverageTiles.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace imaging::testutil;

namespace {
}  // namespace

// ---- edges --------------------------------------------------------------------

TEST(ImagingEdges, AFullStepIsOneAndFlatAreasAndBordersAreZero) {
    // 8 × 4, black in columns 0…3, white from column 4.
    const Image step = Image::fromPixels(bitmap8(8, 4, [](int x, int) {
        // The Data encoding keeps these bytes as values, so black is 0 and white is 1 without any
        // colour conversion.
        const std::uint8_t v = x < 4 ? 0 : 255;
        return std::array<std::uint8_t, 4>{v, v, v, 255};
    }, PixelBuffer::Encoding::Data));
    const Image e = edges(step, 1.0);
    EXPECT_EQ(e.extent(), step.extent());
    // Both columns next to the step, 3 on the dark side and 4 on the light side, read full
    // strength.
    for (int x : {3, 4}) {
        const auto px = plainContext().readPixel(e, {x + 0.5, 1.5});
        EXPECT_NEAR(px[0], 1.0f, 1e-6) << x;
        EXPECT_NEAR(px[3], 1.0f, 1e-6);
    }
    // Edge pixels are judged against themselves repeated: no rim at the border.
    for (int x : {0, 1, 6, 7}) EXPECT_NEAR(plainContext().readPixel(e, {x + 0.5, 0.5})[0], 0.0f, 1e-6) << x;
    // Intensity scales the strength; colour never exceeds alpha.
    EXPECT_NEAR(plainContext().readPixel(edges(step, 0.25), {3.5, 1.5})[1], 0.25f, 1e-6);
    // An intensity of 9 would push the strength past 1. It stays at 1, since colour is held at or
    // below alpha.
    EXPECT_NEAR(plainContext().readPixel(edges(step, 9), {3.5, 1.5})[2], 1.0f, 1e-6);
    EXPECT_TRUE(edges(Image(), 1).isEmpty());
}

// ---- coverage tiles -----------------------------------------------------------

TEST(ImagingCoverageTiles, UntouchedTilesReadTheBaseAndHoldNoMemory) {
    // A 600 × 300 base, white on clear in its left half.
    const Rect extent(0, 0, 600, 300);
    // The base covers only columns 0 to 299, so the right half of the 600-wide store starts clear.
    const Image base = Image::constantColor(Color::white()).cropped(Rect(0, 0, 300, 300));
    CoverageTiles tiles(extent, base);
    EXPECT_EQ(tiles.extent(), extent);
    EXPECT_EQ(tiles.writtenTileCount(), 0u);
    const Image shown = tiles.image();
    EXPECT_EQ(plainContext().readPixel(shown, {10, 10}), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(plainContext().readPixel(shown, {500, 10}), (std::array<float, 4>{0, 0, 0, 1})) << "opaque grey, black where clear";

    // Writing one pixel makes one tile this copy's own, filled from the base first.
    ASSERT_TRUE(tiles.modify(Rect(400, 20, 1, 1), [](const CoverageTiles::TileSpan& t) {
        // TileSpan bytes are addressed relative to the tile's origin (t.x, t.y), with rows
        // t.stride bytes apart. So pixel (400, 20) lies at row 20 − t.y, column 400 − t.x.
        t.bytes[std::size_t(20 - t.y) * t.stride + (400 - t.x)] = 128;
    }));
    EXPECT_EQ(tiles.writtenTileCount(), 1u);
    // A written tile costs one byte per pixel, kTileSize × kTileSize bytes, and the untouched
    // tiles still cost nothing.
    EXPECT_EQ(tiles.byteSize(), std::size_t(CoverageTiles::kTileSize) * CoverageTiles::kTileSize);
    const Image after = tiles.image();
    EXPECT_NEAR(plainContext().readPixel(after, {400.5, 20.5})[0], 128 / 255.0f, 1e-6);
    EXPECT_EQ(plainContext().readPixel(after, {260, 20.5})[0], 1.0f) << "the rest of the written tile kept the base";
    EXPECT_EQ(plainContext().readPixel(shown, {400.5, 20.5})[0], 0.0f) << "an image taken earlier does not change";
}

TEST(ImagingCoverageTiles, CopiesShareTilesUntilOneWrites) {
    // Two tiles per side of 512, with an empty base. The first modify fills every tile with 200.
    CoverageTiles a(Rect(0, 0, 512, 512), Image());
    a.modify(Rect(0, 0, 512, 512), [](const CoverageTiles::TileSpan& t) {
        for (int y = 0; y < t.height; ++y) std::fill_n(t.bytes + std::size_t(y) * t.stride, t.width, 200);
    });
    // b starts out sharing a's tiles. Its write gives b its own copy of the one tile it touches. a
    // still reads 200 there, and b's tile at (300, 300) is still the shared one holding 200.
    CoverageTiles b = a;
    b.modify(Rect(10, 10, 1, 1), [](const CoverageTiles::TileSpan& t) { t.bytes[0] = 0; });
    const Image ia = a.image(), ib = b.image();
    EXPECT_NEAR(plainContext().readPixel(ia, {0.5, 0.5})[0], 200 / 255.0f, 1e-6);
    EXPECT_NEAR(plainContext().readPixel(ib, {0.5, 0.5})[0], 0.0f, 1e-6);
    EXPECT_NEAR(plainContext().readPixel(ib, {300, 300})[0], 200 / 255.0f, 1e-6);
    // Outside the extent nothing is written; an empty store refuses.
    EXPECT_TRUE(b.modify(Rect(-50, -50, 10, 10), [](const CoverageTiles::TileSpan&) { ADD_FAILURE(); }));
    CoverageTiles none(Rect::null(), Image());
    EXPECT_TRUE(none.isEmpty());
    // A store with a null extent has nothing to write into, so modify returns false.
    EXPECT_FALSE(none.modify(Rect(0, 0, 1, 1), [](const CoverageTiles::TileSpan&) {}));
    EXPECT_TRUE(none.image().isEmpty());
}
