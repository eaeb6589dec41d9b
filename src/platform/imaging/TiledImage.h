#pragma once
#include "platform/imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace imaging {

class RenderContext;

// Materialised pixels in square tiles of half-float premultiplied working
// values (more than 8 bits per channel, so repeated commits do not band).
// Tiles are immutable and shared: a copy, or a version made by
// `replacingRegion`, shares every tile it did not touch, so a history of
// small edits costs about the tiles they touched. Cheap to copy.
// Running out of memory while rendering tiles throws std::bad_alloc and
// leaves the version it started from untouched.
class TiledImage {
public:
    // Small enough that a brush dab's undo step copies little (a 128² tile is
    // 128 KB), large enough that per-tile overhead stays negligible.
    static constexpr int kTileSize = 128;

    TiledImage() = default;

    // Renders `image` over its integral extent (which must be finite;
    // otherwise the result is empty) into tiles.
    static TiledImage materialize(const Image& image, const RenderContext& context);
    static TiledImage materialize(const Image& image);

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
    // Bytes held by the tiles of this version.
    std::size_t byteSize() const;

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
