// Tile blocks: each one its own memory, whatever its size, and the chunks
// behind them handed back once every block in them is.
#include "platform/imaging/detail/TileMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace imaging::detail;

TEST(TileMemory, BlocksOfEverySizeKeepTheirOwnBytesAndChunksGoBackWhenEmpty) {
    const std::size_t before = tileChunksHeld();
    // Below, at, between and above the pooled sizes; a tile of 128 x 128
    // RGB, RGBA and half-float RGBA; an edge tile.
    const std::size_t sizes[] = {64, 16383, 16384, 16385, 49152, 43008, 65536, 131072, 131073, 300000};
    struct Block {
        std::uint8_t* p;
        std::size_t n;
        std::uint8_t fill;
    };
    std::vector<Block> blocks;
    // Enough of each to need several chunks of every class.
    for (int round = 0; round < 150; ++round)
        for (std::size_t n : sizes) {
            auto* p = static_cast<std::uint8_t*>(allocateTileBlock(n));
            ASSERT_NE(p, nullptr);
            const auto fill = std::uint8_t(blocks.size() * 7 + 1);
            std::memset(p, fill, n);
            blocks.push_back({p, n, fill});
        }
    EXPECT_GT(tileChunksHeld(), before);
    // Release every other block, take new ones into the holes, then check
    // that no write reached another block.
    for (std::size_t i = 0; i < blocks.size(); i += 2) releaseTileBlock(blocks[i].p, blocks[i].n);
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i].p = static_cast<std::uint8_t*>(allocateTileBlock(blocks[i].n));
        blocks[i].fill = std::uint8_t(~blocks[i].fill);
        std::memset(blocks[i].p, blocks[i].fill, blocks[i].n);
    }
    for (const Block& b : blocks) {
        ASSERT_EQ(b.p[0], b.fill) << b.n;
        ASSERT_EQ(b.p[b.n / 2], b.fill) << b.n;
        ASSERT_EQ(b.p[b.n - 1], b.fill) << b.n;
    }
    for (const Block& b : blocks) releaseTileBlock(b.p, b.n);
    EXPECT_EQ(tileChunksHeld(), before);
}
