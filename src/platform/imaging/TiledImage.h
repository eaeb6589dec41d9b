#pragma once
#include "platform/imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace imaging {

class RenderContext;

// Materialised pixels in square tiles. A tile written by a render holds
// half-float premultiplied working values (more than 8 bits per channel, so
// repeated commits do not band); a tile that only holds an 8-bit bitmap's
// pixels keeps its bytes (half the memory, the same values; the colours
// alone where every pixel is opaque) until a commit writes it. Tiles are immutable and shared: a copy, or a version made by
// `replacingRegion`, shares every tile it did not touch, so a history of
// small edits costs about the tiles they touched. Cheap to copy.
// Reduced levels (each a 2x2 box average of the one above, 8-bit sRGB) are
// built with the tiles and kept true by `replacingRegion`, so a reduced view
// costs the pixels it shows, not the photo's. Level 1 alone holds nothing:
// its pixels are averaged from the full-size tiles (as floats) when read,
// which saves three quarters of the levels' memory.
// Running out of memory while rendering tiles throws std::bad_alloc and
// leaves the version it started from untouched.
class TiledImage {
public:
    // Small enough that a brush dab's undo step copies little (a 128² tile is
    // 128 KB), large enough that per-tile overhead stays negligible.
    static constexpr int kTileSize = 128;

    TiledImage() = default;

    // How rendered tiles are kept. `workingValues`: as described above, with
    // reduced levels. `eightBitCopy`: 8-bit tiles (sRGB-encoded in a managed
    // render, colours not premultiplied) and no reduced levels, a quarter of
    // the memory; for a scaled copy that is only read whole and ends in an
    // 8-bit picture anyway. replacingRegion keeps a version's kind.
    enum class Keep { workingValues, eightBitCopy };

    // Renders `image` over its integral extent (which must be finite;
    // otherwise the result is empty) into tiles.
    static TiledImage materialize(const Image& image, const RenderContext& context, Keep keep = Keep::workingValues);
    static TiledImage materialize(const Image& image);
    // Told the fraction done after each tile, from the render threads at
    // once; answering false stops the render, and the result is empty. Long
    // jobs report progress and stop on cancel through it.
    using TileWatch = std::function<bool(double done)>;
    static TiledImage materialize(const Image& image, const RenderContext& context, Keep keep, const TileWatch& watch);

    // A new version whose pixels inside `region` (made integral, clipped to
    // this extent) come from `source`; tiles that do not meet the region are
    // shared with this version. `source` is typically a recipe built on
    // image(), e.g. a brush dab blended over it.
    TiledImage replacingRegion(const Image& source, const Rect& region, const RenderContext& context) const;
    TiledImage replacingRegion(const Image& source, const Rect& region) const;

    // A lazy image reading these tiles (keeps them alive).
    Image image() const;
    Rect extent() const;
    bool isEmpty() const { return !storage_; }

    int tileColumns() const;
    int tileRows() const;
    std::size_t tileCount() const;
    // How many tiles this version shares (by identity) with another.
    std::size_t sharedTileCount(const TiledImage& other) const;
    // Bytes held by the full-size tiles of this version (the reduced levels
    // add at most a twelfth of the 8-bit size).
    std::size_t byteSize() const;
    // Bytes held by the reduced levels of this version.
    std::size_t levelByteSize() const;
    // Bytes of the full-size tiles of this version that `other` does not
    // share (tiles differ in size once commits have promoted some).
    std::size_t byteSizeNotSharedWith(const TiledImage& other) const;

    // ---- Reduced levels
    // Levels are made until the long edge is at most this.
    static constexpr int kSmallestLevelEdge = 64;
    // 1 + the number of reduced levels (0 when empty).
    int levelCount() const;
    // Level 0 is image(); level n (2^-n of the size, sides rounded up, the
    // last row and column repeating the edge when a side is odd) in its own
    // pixel grid, extent (0, 0, w, h).
    Image levelImage(int level) const;
    // The level `imageAtScale` draws from: the smallest at or above `scale`.
    int levelForScale(double scale) const;
    // The image as shown `scale` screen pixels per image pixel (at most 1;
    // larger scales give image()): extent of round(width * scale) by
    // round(height * scale) whole pixels (at least one), origin scaled and
    // rounded, every pixel fully covered, resampled (bilinear, edges
    // repeated) from levelForScale(scale). Empty for scales not above 0.
    Image imageAtScale(double scale) const;

    // Collects a top-down 8-bit RGBA bitmap row by row (a decoder's strips)
    // straight into tiles, so the whole bitmap never exists beside them.
    class RowWriter {
    public:
        // `width` x `height` rows as stored; `orientation` (EXIF 1...8) turns
        // them upright (5...8 swap the sides).
        RowWriter(int width, int height, PixelBuffer::Encoding encoding, bool premultiplied, int orientation = 1);
        ~RowWriter();
        RowWriter(const RowWriter&) = delete;
        RowWriter& operator=(const RowWriter&) = delete;
        // The next `count` rows, top-down, `bytesPerRow` apart.
        void addRows(const std::uint8_t* rows, int count, std::size_t bytesPerRow);
        // Rows `firstRow`... of a band decoded beside others; calls for
        // bands that do not overlap may run on several threads at once.
        // Rows added so are counted as added when all of them have come.
        void addRowsAt(int firstRow, const std::uint8_t* rows, int count, std::size_t bytesPerRow);
        int rowsAdded() const;
        // The tiles and reduced levels (rows never added are transparent).
        // The writer is empty afterwards.
        TiledImage finish(const RenderContext& context);
        TiledImage finish();

    private:
        struct State;
        std::unique_ptr<State> s_;
    };

    // Equal when both are the same version (copies of one another) or both
    // empty: identity, never a pixel comparison, so an observed field holding
    // one notifies on every new version and never reads pixels to tell.
    friend bool operator==(const TiledImage& a, const TiledImage& b) { return a.storage_ == b.storage_; }

    struct Storage;

private:
    std::shared_ptr<const Storage> storage_;
};

// Convenience: the image of TiledImage::materialize(image): a recipe of depth
// one with the same pixels (to half-float precision) and extent.
Image materialize(const Image& image);

}  // namespace imaging
