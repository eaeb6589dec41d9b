#pragma once
// Internal to the imaging engine: the tile grids behind TiledImage, shared
// by its storage, its reduced levels and its row writer.
#include "platform/imaging/TiledImage.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/TileMemory.h"
#include "platform/imaging/detail/Transfer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace imaging::tiling {

using detail::IRect;

constexpr int T = TiledImage::kTileSize;

// Storage every writer fills completely: resize() leaves the values
// unset instead of clearing hundreds of megabytes a commit overwrites anyway.
// The blocks come from the tile memory (huge pages).
template <class V>
struct UnsetAllocator : std::allocator<V> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    V* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(V)) throw std::bad_array_new_length();
        return static_cast<V*>(detail::allocateTileBlock(n * sizeof(V)));
    }
    void deallocate(V* p, std::size_t n) noexcept { detail::releaseTileBlock(p, n * sizeof(V)); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// What an opaque pixel of a byte tile reads as (decoded, then rounded
// through half floats): [0...255] per colour code, [256] the alpha.
const float* opaqueCodeValues(bool linearise);
inline bool opaqueRun(const std::uint8_t* rgba, int n) {
    std::uint8_t all = 255;
    for (int i = 0; i < n; ++i) all &= rgba[i * 4 + 3];
    return all == 255;
}

// One tile: half floats, or the 8-bit bytes it was given. Rows bottom-up
// (row j holds y = rect.y + j). Either way it reads as half-float values.
struct TileData {
    IRect rect;
    std::vector<std::uint16_t, UnsetAllocator<std::uint16_t>> half;  // premultiplied working values
    std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> bytes;   // RGBA8 (RGB8 when opaque), decoded as the flags say
    bool linearise = false;
    bool premultiplied = false;
    // Every pixel opaque, so the bytes keep the colours only: a photo's
    // tiles and levels take three quarters of the memory.
    bool opaque = false;

    std::size_t byteSize() const { return half.size() * sizeof(std::uint16_t) + bytes.size(); }
    std::size_t pixelIndex(int x, int y) const { return std::size_t(y - rect.y) * rect.w + (x - rect.x); }
    // Working values of pixels x0...x0 + n - 1 of row y (inside the tile).
    void readRow(int y, int x0, int n, float* dst) const {
        const std::size_t at = pixelIndex(x0, y) * 4;
        if (!half.empty()) {
            detail::halfsToFloats(half.data() + at, dst, std::size_t(n) * 4);
            return;
        }
        if (opaque) {
            const float* v = opaqueCodeValues(linearise);
            const std::uint8_t* src = bytes.data() + pixelIndex(x0, y) * 3;
            for (int i = 0; i < n; ++i, src += 3, dst += 4) {
                dst[0] = v[src[0]];
                dst[1] = v[src[1]];
                dst[2] = v[src[2]];
                dst[3] = v[256];
            }
            return;
        }
        const std::uint8_t* src = bytes.data() + at;
        if (opaqueRun(src, n)) {
            // A photo's usual case: every value straight from one table.
            const float* v = opaqueCodeValues(linearise);
            for (int i = 0; i < n; ++i, src += 4, dst += 4) {
                dst[0] = v[src[0]];
                dst[1] = v[src[1]];
                dst[2] = v[src[2]];
                dst[3] = v[256];
            }
            return;
        }
        detail::decodeRow8(src, dst, n, linearise, premultiplied);
        // Rounded to half floats as a written tile would hold them, so that
        // re-storing pixels read from here (a turn, a commit) loses nothing.
        std::uint16_t h[T * 4];
        detail::floatsToHalfs(dst, h, std::size_t(n) * 4);
        detail::halfsToFloats(h, dst, std::size_t(n) * 4);
    }
    // Pixels x0...x0 + n - 1 of row y as the 8-bit encode of readRow would
    // write them, copied: only for bytes kept as they came, opaque, whose
    // decode and encode are exact inverses.
    bool copyRow8(int y, int x0, int n, std::uint8_t* dst, bool managed, bool bgra) const;
};

// RGBA bytes whose alpha is 255 throughout become colours only (opaque);
// other tiles are left as they are.
void dropOpaqueAlpha(TileData& t);
// Opaque colours back to RGBA bytes (alpha 255), for a writer that adds
// translucent pixels.
void restoreAlpha(TileData& t);

using TilePtr = std::shared_ptr<const TileData>;

// One level: a grid of tiles over `bounds`.
struct Plane {
    IRect bounds;
    int cols = 0, rows = 0;
    // Holds no tiles: its pixels are made from the level above when read
    // (TiledImage::Storage::readRow), never through the plane itself.
    bool derived = false;
    std::vector<TilePtr> tiles;

    static Plane over(const IRect& b, bool derived = false) {
        Plane p;
        p.bounds = b;
        p.cols = (b.w + T - 1) / T;
        p.rows = (b.h + T - 1) / T;
        p.derived = derived;
        if (!derived) p.tiles.resize(std::size_t(p.cols) * p.rows);
        return p;
    }
    IRect tileRect(int tx, int ty) const {
        return IRect{bounds.x + tx * T, bounds.y + ty * T, std::min(T, bounds.w - tx * T), std::min(T, bounds.h - ty * T)};
    }
    std::size_t index(int tx, int ty) const { return std::size_t(ty) * cols + tx; }
    // Working values of a run of pixels of row y, across tiles.
    void readRow(int y, int x0, int n, float* dst) const {
        const int ty = (y - bounds.y) / T;
        while (n > 0) {
            const int tx = (x0 - bounds.x) / T;
            const TileData& t = *tiles[index(tx, ty)];
            const int take = std::min(n, t.rect.maxX() - x0);
            t.readRow(y, x0, take, dst);
            x0 += take;
            n -= take;
            dst += std::size_t(take) * 4;
        }
    }
    // TileData::copyRow8 across tiles, transparent off the plane; false
    // when any part may not be copied.
    bool copyRow8(int y, int x0, int n, std::uint8_t* dst, bool managed, bool bgra) const {
        if (derived) return false;
        const int from = std::clamp(x0, bounds.x, bounds.maxX()), to = std::clamp(x0 + n, bounds.x, bounds.maxX());
        if (y < bounds.y || y >= bounds.maxY() || from >= to) {
            std::memset(dst, 0, std::size_t(n) * 4);
            return true;
        }
        const int ty = (y - bounds.y) / T;
        std::uint8_t* d = dst + std::size_t(from - x0) * 4;
        for (int x = from; x < to;) {
            const TilePtr& t = tiles[index((x - bounds.x) / T, ty)];
            if (!t) return false;
            const int take = std::min(to, t->rect.maxX()) - x;
            if (!t->copyRow8(y, x, take, d, managed, bgra)) return false;
            x += take;
            d += std::size_t(take) * 4;
        }
        std::memset(dst, 0, std::size_t(from - x0) * 4);
        std::memset(d, 0, std::size_t(x0 + n - to) * 4);
        return true;
    }
    // Tiles meeting r (inside bounds), as a range of tile indices.
    void tilesMeeting(const IRect& r, int& tx0, int& ty0, int& tx1, int& ty1) const {
        tx0 = (r.x - bounds.x) / T;
        tx1 = (r.maxX() - 1 - bounds.x) / T;
        ty0 = (r.y - bounds.y) / T;
        ty1 = (r.maxY() - 1 - bounds.y) / T;
    }
};

}  // namespace imaging::tiling

namespace imaging {

struct TiledImage::Storage {
    std::vector<tiling::Plane> levels;  // [0] full size
    bool managed = true;                // how the reduced levels' bytes are encoded
    bool eightBit = false;              // TiledImage::Keep::eightBitCopy: byte tiles, no levels
    const tiling::Plane& full() const { return levels[0]; }
    // Working values of pixels x0...x0 + n - 1 of row y of a level (inside
    // it); a derived level's are the 2x2 box averages of the level above,
    // kept as floats. Goes through the storage, not the plane, because a
    // copy of the storage must not read its original's planes.
    void readRow(int level, int y, int x0, int n, float* dst) const;
};

namespace tiling {

// A rendered tile as 8-bit bytes (sRGB-encoded when managed, straight
// colours), for storage that keeps eight bits.
std::shared_ptr<TileData> eightBitTile(const detail::Tile& rendered, bool managed);

// The context of the overloads that take none.
const RenderContext& defaultContext();
// Whole-tile work items over the tiles of `plane` meeting r.
void forEachTileOf(const Plane& plane, const IRect& r, int threads, const std::function<void(int tx, int ty)>& fn);
// Builds every reduced level from level 0; level 1 is derived.
void buildLevels(TiledImage::Storage& s, int threads);
// After level 0 changed over `changed` (level-0 pixels), the stored level
// pixels that average any of them.
void updateLevels(TiledImage::Storage& s, const IRect& changed, int threads);

}  // namespace tiling
}  // namespace imaging
