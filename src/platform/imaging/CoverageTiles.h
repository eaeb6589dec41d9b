#pragma once
#include "platform/imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace imaging {

// A mask painted a little at a time: one byte of coverage per pixel (255 =
// covered) in square tiles over a whole-pixel extent. A tile nobody wrote
// reads from the base image and holds no memory; writing one gives this copy
// its own tile, so copies (and the images taken from them) share every tile
// the other did not write. image() shows the coverage as opaque grey.
class CoverageTiles {
public:
    static constexpr int kTileSize = 256;

    // Whole pixels of one tile, y up; rows of `bytes` run bottom-up, `stride` apart.
    struct TileSpan {
        int x = 0, y = 0, width = 0, height = 0;
        std::uint8_t* bytes = nullptr;
        std::size_t stride = 0;
    };

    CoverageTiles() = default;
    // Over the whole pixels of `extent` (which must be finite and not empty;
    // otherwise the store stays empty). The base's coverage is its
    // premultiplied grey level, the largest of red, green and blue.
    CoverageTiles(const Rect& extent, const Image& base);

    bool isEmpty() const { return !table_; }
    Rect extent() const;

    // Calls `paint` once for every tile that meets `region`, after making that
    // tile this copy's own (filled from the base when it was never written).
    // False when the store is empty or memory for a tile cannot be had; tiles
    // already painted keep their new bytes.
    bool modify(const Rect& region, const std::function<void(const TileSpan&)>& paint);

    // A lazy image of the current coverage: (c, c, c, 1) with c = byte / 255,
    // plain data. Later writes to the store do not change it.
    Image image() const;

    // Tiles written so far, and the bytes they hold.
    std::size_t writtenTileCount() const;
    std::size_t byteSize() const;

    struct Table;

private:
    std::shared_ptr<Table> table_;
};

}  // namespace imaging
