/*
 * Stores an image as a grid of tiles, each holding either half floats or 8-bit bytes, with the
 * alpha dropped from fully opaque byte tiles, plus further levels built from the first.
 * materialize fills the tiles in parallel, either by rendering or by copying an 8-bit source
 * bitmap's bytes; an optional watch gets progress and can stop it. replacingRegion copies the
 * storage, sharing every tile pointer, and re-renders only the tiles that meet the region, so
 * unchanged tiles stay shared. PlaneNode reads a level back as an Image, and the size queries
 * compare tile pointers to measure what is shared.
 */
#include "platform/imaging/TiledImage.h"

#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/TilePlanes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace imaging {

using namespace detail;
using namespace tiling;

namespace {

// A lazy reader of one level (keeps the storage alive).
class PlaneNode final : public Node {
public:
    // Holds the storage by shared_ptr, so an image from image() keeps working after the TiledImage
    // is gone.
    PlaneNode(std::shared_ptr<const TiledImage::Storage> s, int level)
        : Node(rectOf(s->levels[std::size_t(level)].bounds)), s_(std::move(s)), level_(level) {}
    static Rect rectOf(const IRect& b) { return Rect(b.x, b.y, b.w, b.h); }
    bool rowSource() const override { return true; }
    void evalRegion(const EvalContext&, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // Reads one row per output row, straight into the caller's block.
        for (int y = r.y; y < r.maxY(); ++y) s_->readRow(level_, y, r.x, r.w, out + std::ptrdiff_t(y - r.y) * stride);
    }
    bool copyRow8(int y, int x0, int n, std::uint8_t* dst, bool managed, bool bgra) const override {
        return s_->levels[std::size_t(level_)].copyRow8(y, x0, n, dst, managed, bgra);
    }

private:
    std::shared_ptr<const TiledImage::Storage> s_;
    int level_;
};

// The 8-bit bitmap behind `image` when it is nothing else, and so can be
// kept as bytes.
const PixelBuffer* plainBitmap8(const Image& image) {
    // A bitmap counts as plain only when the node reports it as its source, it is RGBA8, and it is
    // not null.
    const PixelBuffer* b = image.node() ? image.node()->sourceBitmap() : nullptr;
    return b && b->format == PixelBuffer::Format::RGBA8 && !b->isNull() ? b : nullptr;
}

}  // namespace

namespace tiling {

namespace {
// Whether every opaque 8-bit value reads back, through the half floats a
// tile reads as, to the byte the 8-bit encode writes for it.
bool bytesRoundTrip(bool managed) {
    // Builds 256 opaque greys and decodes them as straight and as premultiplied. It rounds them
    // through half floats and encodes each result both ways. Any byte that differs makes it false,
    // which tells copyRow8 whether it may pass bytes through.
    std::uint8_t in[256 * 4], out[256 * 4];
    for (int v = 0; v < 256; ++v) {
        in[v * 4] = in[v * 4 + 1] = in[v * 4 + 2] = std::uint8_t(v);
        in[v * 4 + 3] = 255;
    }
    float px[256 * 4];
    std::uint16_t h[256 * 4];
    for (const bool storedPremultiplied : {false, true}) {
        detail::decodeRow8(in, px, 256, managed, storedPremultiplied);
        detail::floatsToHalfs(px, h, std::size(h));
        detail::halfsToFloats(h, px, std::size(h));
        for (const bool premultiplied : {false, true}) {
            detail::encodeRow8(px, out, 256, managed, premultiplied);
            if (std::memcmp(in, out, sizeof in) != 0) return false;
        }
    }
    return true;
}
}  // namespace

// Gives the float each opaque code reads as after the half round trip, for either linearisation.
// Index 256 holds opaque alpha. Both tables are built once on first use.
const float* opaqueCodeValues(bool linearise) {
    static const auto tables = [] {
        std::array<std::array<float, 257>, 2> t{};
        std::uint8_t in[256 * 4];
        for (int v = 0; v < 256; ++v) {
            in[v * 4] = in[v * 4 + 1] = in[v * 4 + 2] = std::uint8_t(v);
            in[v * 4 + 3] = 255;
        }
        float px[256 * 4];
        std::uint16_t h[256 * 4];
        for (const bool lin : {false, true}) {
            detail::decodeRow8(in, px, 256, lin, false);
            detail::floatsToHalfs(px, h, std::size(h));
            detail::halfsToFloats(h, px, std::size(h));
            std::array<float, 257>& out = t[lin ? 1 : 0];
            for (int v = 0; v < 256; ++v) out[std::size_t(v)] = px[v * 4];
            // The first pixel's alpha is the value an opaque 255 reads back as.
            out[256] = px[3];
        }
        return t;
    }();
    return tables[linearise ? 1 : 0].data();
}

// Stores an 8-bit tile with no translucent pixel at 3 bytes per pixel. For example, a 256 x 256
// tile shrinks from 262144 to 196608 bytes. Half tiles, tiles that are already opaque, and tiles
// without bytes are left alone.
void dropOpaqueAlpha(TileData& t) {
    if (!t.half.empty() || t.opaque || t.bytes.empty()) return;
    const std::size_t n = t.bytes.size() / 4;
    if (!opaqueRun(t.bytes.data(), int(n))) return;
    decltype(t.bytes) rgb(n * 3);
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&rgb[i * 3], &t.bytes[i * 4], 3);
    t.bytes = std::move(rgb);
    t.opaque = true;
}

// The inverse of dropOpaqueAlpha: puts back 4-byte pixels with alpha 255.
void restoreAlpha(TileData& t) {
    if (!t.opaque) return;
    const std::size_t n = t.bytes.size() / 3;
    decltype(t.bytes) rgba(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(&rgba[i * 4], &t.bytes[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    t.bytes = std::move(rgba);
    t.opaque = false;
}

// Passes bytes through only when the tile holds bytes and was stored with the linearisation now
// asked for, and only when the round trip is exact for that mode. Otherwise it returns false, so
// the caller evaluates instead.
bool TileData::copyRow8(int y, int x0, int n, std::uint8_t* dst, bool managed, bool bgra) const {
    static const bool exact[2] = {bytesRoundTrip(false), bytesRoundTrip(true)};
    if (!half.empty() || bytes.empty() || linearise != managed || !exact[managed ? 1 : 0]) return false;
    if (opaque) {
        const std::uint8_t* src = bytes.data() + pixelIndex(x0, y) * 3;
        // The red and blue destinations swap for BGRA, while green and alpha stay put.
        const int r = bgra ? 2 : 0, b = bgra ? 0 : 2;
        for (int i = 0; i < n; ++i, src += 3, dst += 4) {
            dst[r] = src[0];
            dst[1] = src[1];
            dst[b] = src[2];
            dst[3] = 255;
        }
        return true;
    }
    const std::uint8_t* src = bytes.data() + (std::size_t(y - rect.y) * rect.w + (x0 - rect.x)) * 4;
    // A translucent pixel in the span refuses the copy. Only fully opaque runs pass, where
    // straight and premultiplied bytes are the same.
    for (int i = 0; i < n; ++i)
        if (src[i * 4 + 3] != 255) return false;
    if (!bgra) {
        std::memcpy(dst, src, std::size_t(n) * 4);
        return true;
    }
    for (int i = 0; i < n; ++i) {
        std::uint32_t p;
        std::memcpy(&p, src + i * 4, 4);
        // RGBA bytes to BGRA: swap the first and third.
        p = (p & 0xff00ff00u) | ((p & 0x00ff0000u) >> 16) | ((p & 0x000000ffu) << 16);
        std::memcpy(dst + i * 4, &p, 4);
    }
    return true;
}

// Encodes a rendered float tile to straight 8-bit bytes, linearised as the context is managed,
// then drops alpha if every pixel is opaque.
std::shared_ptr<TileData> eightBitTile(const Tile& rendered, bool managed) {
    auto d = std::make_shared<TileData>();
    d->rect = rendered.rect;
    d->linearise = managed;
    d->premultiplied = false;  // straight colours keep translucent pixels' precision
    d->bytes.resize(std::size_t(rendered.rect.w) * rendered.rect.h * 4);
    encodeRow8(rendered.px.data(), d->bytes.data(), rendered.rect.w * rendered.rect.h, managed, false);
    dropOpaqueAlpha(*d);
    return d;
}

const RenderContext& defaultContext() {
    // Intermediate caching is off, colour management on, and all cores are used.
    static const RenderContext ctx(RenderOptions{false, true, 0});
    return ctx;
}

// Visits each tile that meets r, in parallel; tilesMeeting gives an inclusive range. For example,
// columns 2..4 and rows 1..2 give nx = 3 and count = 6, so unit 4 becomes tile (3, 2).
void forEachTileOf(const Plane& plane, const IRect& r, int threads, const std::function<void(int tx, int ty)>& fn) {
    if (r.empty()) return;
    int tx0, ty0, tx1, ty1;
    plane.tilesMeeting(r, tx0, ty0, tx1, ty1);
    const int nx = tx1 - tx0 + 1, count = nx * (ty1 - ty0 + 1);
    // Units of one tile, so each tile is written by exactly one worker.
    forEachTile(IRect{0, 0, count, 1}, 1, threads, [&](const IRect& u) { fn(tx0 + u.x % nx, ty0 + u.x / nx); });
}

}  // namespace tiling

TiledImage TiledImage::materialize(const Image& image, const RenderContext& context, Keep keep) {
    return materialize(image, context, keep, TileWatch());
}

TiledImage TiledImage::materialize(const Image& image, const RenderContext& context, Keep keep,
                                   const TileWatch& watch) {
    TiledImage out;
    const Rect e = image.extent().integral();
    // A null image or an empty or non-finite extent gives an empty TiledImage.
    if (!image.node() || e.isEmpty() || !e.isFinite()) return out;
    auto s = std::make_shared<Storage>();
    const EvalContext ctx = ContextAccess::evalContext(context);
    const int threads = ContextAccess::threads(context);
    s->managed = ctx.colorManaged;
    s->eightBit = keep == Keep::eightBitCopy;
    s->levels.push_back(Plane::over(enclosingPixels(e)));
    Plane& full = s->levels[0];
    // Tiles after a stop are skipped; the tiles written so far are dropped with s.
    std::atomic<bool> stopped{false};
    std::atomic<std::size_t> done{0};
    // At least 1, so the progress fraction never divides by zero.
    const std::size_t total = std::max<std::size_t>(1, full.tiles.size());
    // Wraps a tile writer so that it does nothing once stopped, counts finished tiles, and passes
    // the watch the fraction done. For example, the 4th of 10 tiles reports 0.4. A watch returning
    // false stops the remaining tiles.
    const auto watched = [&](auto&& write) {
        return [&, write](int tx, int ty) {
            if (stopped.load(std::memory_order_relaxed)) return;
            write(tx, ty);
            if (watch && !watch(double(done.fetch_add(1, std::memory_order_relaxed) + 1) / double(total)))
                stopped.store(true, std::memory_order_relaxed);
        };
    };
    // Eight-bit copies render and then encode each tile. This path returns without buildLevels, so
    // only the full level exists.
    if (s->eightBit) {
        const Node* node = image.node().get();
        forEachTileOf(full, full.bounds, threads, watched([&](int tx, int ty) {
            Tile buf(full.tileRect(tx, ty));
            evaluate(node, ctx, buf);
            full.tiles[full.index(tx, ty)] = eightBitTile(buf, ctx.colorManaged);
        }));
        // A stop gives an empty result; the partly filled storage is freed with s.
        if (stopped) return out;
        out.storage_ = std::move(s);
        return out;
    }
    if (const PixelBuffer* b = plainBitmap8(image)) {
        // An 8-bit bitmap: its bytes are the tiles, decoded when read exactly
        // as the bitmap itself would be.
        const bool linearise = ctx.colorManaged && b->encoding == PixelBuffer::Encoding::SRGB;
        // Linearises only in a managed context and only when the bitmap says it is sRGB-encoded.
        forEachTileOf(full, full.bounds, threads, watched([&](int tx, int ty) {
            auto d = std::make_shared<TileData>();
            d->rect = full.tileRect(tx, ty);
            d->linearise = linearise;
            d->premultiplied = b->premultiplied;
            d->bytes.resize(std::size_t(d->rect.w) * d->rect.h * 4);
            // bitmapRow turns y into the bitmap's top-down row; columns start at the tile's x.
            for (int y = d->rect.y; y < d->rect.maxY(); ++y)
                std::memcpy(d->bytes.data() + std::size_t(y - d->rect.y) * d->rect.w * 4,
                            b->data.data() + std::size_t(bitmapRow(y, 0, b->height)) * b->bytesPerRow() +
                                std::size_t(d->rect.x) * 4,
                            std::size_t(d->rect.w) * 4);
            dropOpaqueAlpha(*d);
            full.tiles[full.index(tx, ty)] = std::move(d);
        }));
    } else {
        const Node* node = image.node().get();
        // Any other image is evaluated per tile and stored as half floats.
        forEachTileOf(full, full.bounds, threads, watched([&](int tx, int ty) {
            Tile buf(full.tileRect(tx, ty));
            evaluate(node, ctx, buf);
            auto d = std::make_shared<TileData>();
            d->rect = buf.rect;
            d->half.resize(buf.px.size());
            floatsToHalfs(buf.px.data(), d->half.data(), buf.px.size());
            full.tiles[full.index(tx, ty)] = std::move(d);
        }));
    }
    if (stopped) return out;
    // Levels are built only once every tile of the full level is written.
    buildLevels(*s, threads);
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::materialize(const Image& image) { return materialize(image, defaultContext()); }

// Returns a new TiledImage whose tiles meeting region are re-rendered from source, while all the
// others keep their pointers. With no storage, an empty region, or no overlap, it returns *this.
TiledImage TiledImage::replacingRegion(const Image& source, const Rect& region, const RenderContext& context) const {
    if (!storage_) return *this;
    const Plane& old = storage_->full();
    const Rect ir = region.integral();
    if (ir.isEmpty()) return *this;
    // An infinite region means the whole image. Either way it is clamped to the stored bounds.
    const IRect reg = (ir.isInfinite() ? old.bounds : enclosingPixels(ir.intersected(extent()))).intersected(old.bounds);
    if (reg.empty()) return *this;
    auto s = std::make_shared<Storage>(*storage_);  // shares every tile pointer
    Plane& full = s->levels[0];
    const EvalContext ctx = ContextAccess::evalContext(context);
    const int threads = ContextAccess::threads(context);
    const Node* node = source.node().get();
    forEachTileOf(full, reg, threads, [&](int tx, int ty) {
        const std::size_t idx = full.index(tx, ty);
        const IRect tr = full.tileRect(tx, ty);
        const IRect part = tr.intersected(reg);
        // A written tile holds working values from now on; the pixels the
        // commit leaves are carried over.
        Tile buf(tr);
        // A tile the region only partly covers first reads its old pixels, so whatever lies
        // outside the region is kept.
        if (!(part == tr))
            for (int y = tr.y; y < tr.maxY(); ++y) old.tiles[idx]->readRow(y, tr.x, tr.w, buf.row(y));
        // Only the covered part is evaluated, written at its offset inside the tile buffer.
        evaluate(node, ctx, part, buf.row(part.y) + std::size_t(part.x - tr.x) * 4, buf.stride());
        if (s->eightBit) {
            // Byte storage stays bytes: the mixed tile is re-encoded as an 8-bit tile.
            full.tiles[idx] = eightBitTile(buf, ctx.colorManaged);
            return;
        }
        auto nt = std::make_shared<TileData>();
        nt->rect = tr;
        nt->half.resize(buf.px.size());
        floatsToHalfs(buf.px.data(), nt->half.data(), buf.px.size());
        full.tiles[idx] = std::move(nt);
    });
    // Only the levels over the changed region are rebuilt.
    updateLevels(*s, reg, threads);
    TiledImage out;
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::replacingRegion(const Image& source, const Rect& region) const {
    return replacingRegion(source, region, defaultContext());
}

Image TiledImage::image() const {
    if (!storage_) return Image();
    return Image(std::make_shared<PlaneNode>(storage_, 0));
}

Rect TiledImage::extent() const {
    if (!storage_) return Rect::null();
    const IRect& b = storage_->full().bounds;
    return Rect(b.x, b.y, b.w, b.h);
}

int TiledImage::tileColumns() const { return storage_ ? storage_->full().cols : 0; }
int TiledImage::tileRows() const { return storage_ ? storage_->full().rows : 0; }
std::size_t TiledImage::tileCount() const { return storage_ ? storage_->full().tiles.size() : 0; }

// Counts grid positions where both hold the same tile pointer. Grids of different sizes share
// nothing.
std::size_t TiledImage::sharedTileCount(const TiledImage& other) const {
    if (!storage_ || !other.storage_ || tileCount() != other.tileCount()) return 0;
    const auto& a = storage_->full().tiles;
    const auto& b = other.storage_->full().tiles;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] == b[i];
    return n;
}

std::size_t TiledImage::byteSize() const {
    if (!storage_) return 0;
    std::size_t n = 0;
    // Counts the full level only; the other levels are measured by levelByteSize.
    for (const auto& t : storage_->full().tiles) n += t->byteSize();
    return n;
}

// Bytes of tiles this image does not share with other. If other has no storage or a different
// grid, every byte counts.
std::size_t TiledImage::byteSizeNotSharedWith(const TiledImage& other) const {
    if (!storage_) return 0;
    if (!other.storage_ || tileCount() != other.tileCount()) return byteSize();
    const auto& a = storage_->full().tiles;
    const auto& b = other.storage_->full().tiles;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) n += a[i]->byteSize();
    return n;
}

std::size_t TiledImage::levelByteSize() const {
    if (!storage_) return 0;
    std::size_t n = 0;
    // Starts at 1: every level except the full one.
    for (std::size_t l = 1; l < storage_->levels.size(); ++l)
        for (const auto& t : storage_->levels[l].tiles) n += t->byteSize();
    return n;
}

int TiledImage::levelCount() const { return storage_ ? int(storage_->levels.size()) : 0; }

Image TiledImage::levelImage(int level) const {
    if (!storage_ || level < 0 || level >= levelCount()) return Image();
    return Image(std::make_shared<PlaneNode>(storage_, level));
}

// Renders through the default context and returns the stored copy as an Image.
Image materialize(const Image& image) { return TiledImage::materialize(image).image(); }

}  // namespace imaging
