#include "platform/imaging/TiledImage.h"

#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/Simd.h"
#include "platform/imaging/detail/Transfer.h"

#include <cmath>

namespace imaging {

using namespace detail;

// Named (not anonymous) because TiledImage::Storage holds them.
namespace tiling {

constexpr int T = TiledImage::kTileSize;

// One tile: half floats, or the 8-bit bytes it was given. Rows bottom-up
// (row j holds y = rect.y + j). Either way it reads as half-float values.
struct TileData {
    IRect rect;
    std::vector<std::uint16_t> half;  // premultiplied working values
    std::vector<std::uint8_t> bytes;  // RGBA8, decoded as the flags say
    bool linearise = false;
    bool premultiplied = false;

    std::size_t byteSize() const { return half.size() * sizeof(std::uint16_t) + bytes.size(); }
    // Working values of pixels x0...x0 + n - 1 of row y (inside the tile).
    void readRow(int y, int x0, int n, float* dst) const {
        const std::size_t at = (std::size_t(y - rect.y) * rect.w + (x0 - rect.x)) * 4;
        if (!half.empty()) {
            halfsToFloats(half.data() + at, dst, std::size_t(n) * 4);
            return;
        }
        decodeRow8(bytes.data() + at, dst, n, linearise, premultiplied);
        // Rounded to half floats as a written tile would hold them, so that
        // re-storing pixels read from here (a turn, a commit) loses nothing.
        std::uint16_t h[T * 4];
        floatsToHalfs(dst, h, std::size_t(n) * 4);
        halfsToFloats(h, dst, std::size_t(n) * 4);
    }
};

using TilePtr = std::shared_ptr<const TileData>;

// One level: a grid of tiles over `bounds`.
struct Plane {
    IRect bounds;
    int cols = 0, rows = 0;
    std::vector<TilePtr> tiles;

    static Plane over(const IRect& b) {
        Plane p;
        p.bounds = b;
        p.cols = (b.w + T - 1) / T;
        p.rows = (b.h + T - 1) / T;
        p.tiles.resize(std::size_t(p.cols) * p.rows);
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
    // Tiles meeting r (inside bounds), as a range of tile indices.
    void tilesMeeting(const IRect& r, int& tx0, int& ty0, int& tx1, int& ty1) const {
        tx0 = (r.x - bounds.x) / T;
        tx1 = (r.maxX() - 1 - bounds.x) / T;
        ty0 = (r.y - bounds.y) / T;
        ty1 = (r.maxY() - 1 - bounds.y) / T;
    }
};

}  // namespace tiling

using namespace tiling;

struct TiledImage::Storage {
    std::vector<Plane> levels;  // [0] full size
    bool managed = true;        // how the reduced levels' bytes are encoded
    const Plane& full() const { return levels[0]; }
};

namespace {

class PlaneNode final : public Node {
public:
    PlaneNode(std::shared_ptr<const TiledImage::Storage> s, int level)
        : Node(rectOf(s->levels[std::size_t(level)].bounds)), s_(std::move(s)), plane_(&s_->levels[std::size_t(level)]) {}
    static Rect rectOf(const IRect& b) { return Rect(b.x, b.y, b.w, b.h); }
    bool rowSource() const override { return true; }
    void evalRegion(const EvalContext&, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        for (int y = r.y; y < r.maxY(); ++y) plane_->readRow(y, r.x, r.w, out + std::ptrdiff_t(y - r.y) * stride);
    }

private:
    std::shared_ptr<const TiledImage::Storage> s_;
    const Plane* plane_;
};

const RenderContext& defaultContext() {
    static const RenderContext ctx(RenderOptions{false, true, 0});
    return ctx;
}

// Whole-tile work items over the tiles of `plane` meeting r.
void forEachTileOf(const Plane& plane, const IRect& r, int threads, const std::function<void(int tx, int ty)>& fn) {
    if (r.empty()) return;
    int tx0, ty0, tx1, ty1;
    plane.tilesMeeting(r, tx0, ty0, tx1, ty1);
    const int nx = tx1 - tx0 + 1, count = nx * (ty1 - ty0 + 1);
    // Units of one tile, so each tile is written by exactly one worker.
    forEachTile(IRect{0, 0, count, 1}, 1, threads, [&](const IRect& u) { fn(tx0 + u.x % nx, ty0 + u.x / nx); });
}

// Level pixels of `dst` over r (its own grid) as 2x2 box averages of `src`,
// written into copies of the tiles they fall in (tiles wholly inside r are
// made anew).
void reduceInto(const Plane& src, Plane& dst, const IRect& region, bool managed, int threads) {
    const IRect r = region.intersected(dst.bounds);
    forEachTileOf(dst, r, threads, [&](int tx, int ty) {
        const std::size_t idx = dst.index(tx, ty);
        const IRect tr = dst.tileRect(tx, ty);
        const IRect part = tr.intersected(r);
        std::shared_ptr<TileData> nt;
        if (part == tr || !dst.tiles[idx]) {
            nt = std::make_shared<TileData>();
            nt->rect = tr;
            nt->bytes.assign(std::size_t(tr.w) * tr.h * 4, 0);
            nt->linearise = managed;
            nt->premultiplied = true;
        } else {
            nt = std::make_shared<TileData>(*dst.tiles[idx]);
        }
        // Source columns 2x...2x + 1, the last repeated when the side is odd.
        const int sx0 = 2 * (part.x - dst.bounds.x) + src.bounds.x;
        const int sw = std::min(2 * part.w, src.bounds.maxX() - sx0);
        std::vector<float> row0(std::size_t(2 * part.w) * 4), row1(row0.size()), out(std::size_t(part.w) * 4);
        for (int y = part.y; y < part.maxY(); ++y) {
            const int sy0 = 2 * (y - dst.bounds.y) + src.bounds.y;
            const int sy1 = std::min(sy0 + 1, src.bounds.maxY() - 1);
            src.readRow(sy0, sx0, sw, row0.data());
            src.readRow(sy1, sx0, sw, row1.data());
            if (sw < 2 * part.w) {
                std::memcpy(&row0[std::size_t(sw) * 4], &row0[std::size_t(sw - 1) * 4], 16);
                std::memcpy(&row1[std::size_t(sw) * 4], &row1[std::size_t(sw - 1) * 4], 16);
            }
            const V quarter = V::splat(0.25f);
            for (int i = 0; i < part.w; ++i) {
                const float* a = &row0[std::size_t(i) * 8];
                const float* b = &row1[std::size_t(i) * 8];
                ((V::load(a) + V::load(a + 4)) + (V::load(b) + V::load(b + 4))).store(&out[std::size_t(i) * 4]);
                (V::load(&out[std::size_t(i) * 4]) * quarter).store(&out[std::size_t(i) * 4]);
            }
            std::uint8_t* d = nt->bytes.data() + (std::size_t(y - tr.y) * tr.w + (part.x - tr.x)) * 4;
            encodeRow8(out.data(), d, part.w, managed, true);
        }
        dst.tiles[idx] = std::move(nt);
    });
}

// Level n + 1's size for level n's.
IRect reducedBounds(const IRect& b) { return IRect{0, 0, (b.w + 1) / 2, (b.h + 1) / 2}; }

void buildLevels(TiledImage::Storage& s, int threads) {
    s.levels.resize(1);
    while (std::max(s.levels.back().bounds.w, s.levels.back().bounds.h) > TiledImage::kSmallestLevelEdge) {
        Plane next = Plane::over(reducedBounds(s.levels.back().bounds));
        reduceInto(s.levels.back(), next, next.bounds, s.managed, threads);
        s.levels.push_back(std::move(next));
    }
}

// After level 0 changed over `changed` (level-0 pixels), the level pixels
// that average any of them.
void updateLevels(TiledImage::Storage& s, const IRect& changed, int threads) {
    IRect r{changed.x - s.levels[0].bounds.x, changed.y - s.levels[0].bounds.y, changed.w, changed.h};
    for (std::size_t n = 1; n < s.levels.size(); ++n) {
        const int x0 = r.x / 2, y0 = r.y / 2;
        r = IRect{x0, y0, (r.maxX() + 1) / 2 - x0, (r.maxY() + 1) / 2 - y0};
        reduceInto(s.levels[n - 1], s.levels[n], r, s.managed, threads);
    }
}

// The 8-bit bitmap behind `image` when it is nothing else, and so can be
// kept as bytes.
const PixelBuffer* plainBitmap8(const Image& image) {
    const PixelBuffer* b = image.node() ? image.node()->sourceBitmap() : nullptr;
    return b && b->format == PixelBuffer::Format::RGBA8 && !b->isNull() ? b : nullptr;
}

// A level-sized picture resampled to a whole-pixel size: output pixel
// centres map linearly onto the level, bilinear between level pixels, edges
// repeated.
class LevelSampleNode final : public Node {
public:
    LevelSampleNode(std::shared_ptr<const TiledImage::Storage> s, int level, const IRect& out)
        : Node(Rect(out.x, out.y, out.w, out.h)), s_(std::move(s)), level_(level), out_(out) {
        const Plane& full = s_->full();
        const double k = std::ldexp(1.0, -level);
        fx_ = double(full.bounds.w) * k / out.w;
        fy_ = double(full.bounds.h) * k / out.h;
    }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const Plane& plane = s_->levels[std::size_t(level_)];
        std::vector<Tap> cols(std::size_t(r.w)), rows(std::size_t(r.h));
        for (int i = 0; i < r.w; ++i) cols[std::size_t(i)] = tap(r.x + i - out_.x, fx_, plane.bounds.w);
        for (int j = 0; j < r.h; ++j) rows[std::size_t(j)] = tap(r.y + j - out_.y, fy_, plane.bounds.h);
        const IRect need{cols.front().i0, rows.front().i0, cols.back().i1 - cols.front().i0 + 1,
                         rows.back().i1 - rows.front().i0 + 1};
        Tile src(need);
        for (int y = need.y; y < need.maxY(); ++y) plane.readRow(y, need.x, need.w, src.row(y));
        for (int j = 0; j < r.h; ++j) {
            const Tap& ty = rows[std::size_t(j)];
            const float* r0 = src.row(ty.i0);
            const float* r1 = src.row(ty.i1);
            const V w0 = V::splat(1.0f - ty.t), w1 = V::splat(ty.t);
            float* d = out + std::ptrdiff_t(j) * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const Tap& tx = cols[std::size_t(i)];
                const std::size_t a = std::size_t(tx.i0 - need.x) * 4, b = std::size_t(tx.i1 - need.x) * 4;
                const V u0 = V::splat(1.0f - tx.t), u1 = V::splat(tx.t);
                const V top = V::load(r0 + a) * u0 + V::load(r0 + b) * u1;
                const V bottom = V::load(r1 + a) * u0 + V::load(r1 + b) * u1;
                (top * w0 + bottom * w1).store(d);
            }
        }
        (void)ctx;
    }

private:
    struct Tap {
        int i0 = 0, i1 = 0;
        float t = 0;
    };
    static Tap tap(int i, double f, int size) {
        const double u = std::clamp((i + 0.5) * f - 0.5, 0.0, double(size - 1));
        Tap t;
        t.i0 = int(u);
        t.i1 = std::min(t.i0 + 1, size - 1);
        t.t = float(u - t.i0);
        return t;
    }

    std::shared_ptr<const TiledImage::Storage> s_;
    int level_;
    IRect out_;
    double fx_ = 1, fy_ = 1;
};

}  // namespace

TiledImage TiledImage::materialize(const Image& image, const RenderContext& context) {
    TiledImage out;
    const Rect e = image.extent().integral();
    if (!image.node() || e.isEmpty() || !e.isFinite()) return out;
    auto s = std::make_shared<Storage>();
    const EvalContext ctx = ContextAccess::evalContext(context);
    const int threads = ContextAccess::threads(context);
    s->managed = ctx.colorManaged;
    s->levels.push_back(Plane::over(enclosingPixels(e)));
    Plane& full = s->levels[0];
    if (const PixelBuffer* b = plainBitmap8(image)) {
        // An 8-bit bitmap: its bytes are the tiles, decoded when read exactly
        // as the bitmap itself would be.
        const bool linearise = ctx.colorManaged && b->encoding == PixelBuffer::Encoding::SRGB;
        forEachTileOf(full, full.bounds, threads, [&](int tx, int ty) {
            auto d = std::make_shared<TileData>();
            d->rect = full.tileRect(tx, ty);
            d->linearise = linearise;
            d->premultiplied = b->premultiplied;
            d->bytes.resize(std::size_t(d->rect.w) * d->rect.h * 4);
            for (int y = d->rect.y; y < d->rect.maxY(); ++y)
                std::memcpy(d->bytes.data() + std::size_t(y - d->rect.y) * d->rect.w * 4,
                            b->data.data() + std::size_t(bitmapRow(y, 0, b->height)) * b->bytesPerRow() +
                                std::size_t(d->rect.x) * 4,
                            std::size_t(d->rect.w) * 4);
            full.tiles[full.index(tx, ty)] = std::move(d);
        });
    } else {
        const Node* node = image.node().get();
        forEachTileOf(full, full.bounds, threads, [&](int tx, int ty) {
            Tile buf(full.tileRect(tx, ty));
            evaluate(node, ctx, buf);
            auto d = std::make_shared<TileData>();
            d->rect = buf.rect;
            d->half.resize(buf.px.size());
            floatsToHalfs(buf.px.data(), d->half.data(), buf.px.size());
            full.tiles[full.index(tx, ty)] = std::move(d);
        });
    }
    buildLevels(*s, threads);
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::materialize(const Image& image) { return materialize(image, defaultContext()); }

TiledImage TiledImage::replacingRegion(const Image& source, const Rect& region, const RenderContext& context) const {
    if (!storage_) return *this;
    const Plane& old = storage_->full();
    const Rect ir = region.integral();
    if (ir.isEmpty()) return *this;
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
        if (!(part == tr))
            for (int y = tr.y; y < tr.maxY(); ++y) old.tiles[idx]->readRow(y, tr.x, tr.w, buf.row(y));
        evaluate(node, ctx, part, buf.row(part.y) + std::size_t(part.x - tr.x) * 4, buf.stride());
        auto nt = std::make_shared<TileData>();
        nt->rect = tr;
        nt->half.resize(buf.px.size());
        floatsToHalfs(buf.px.data(), nt->half.data(), buf.px.size());
        full.tiles[idx] = std::move(nt);
    });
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
    for (const auto& t : storage_->full().tiles) n += t->byteSize();
    return n;
}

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

int TiledImage::levelCount() const { return storage_ ? int(storage_->levels.size()) : 0; }

Image TiledImage::levelImage(int level) const {
    if (!storage_ || level < 0 || level >= levelCount()) return Image();
    return Image(std::make_shared<PlaneNode>(storage_, level));
}

int TiledImage::levelForScale(double scale) const {
    int n = 0;
    if (!(scale > 0)) return std::max(0, levelCount() - 1);
    while (n + 1 < levelCount() && std::ldexp(1.0, -(n + 1)) >= scale) ++n;
    return n;
}

Image TiledImage::imageAtScale(double scale) const {
    if (!storage_ || !(scale < 1) || !std::isfinite(scale)) return image();
    const IRect& b = storage_->full().bounds;
    const int w = std::max(1, int(std::lround(b.w * scale))), h = std::max(1, int(std::lround(b.h * scale)));
    const IRect out{int(std::lround(b.x * scale)), int(std::lround(b.y * scale)), w, h};
    if (out == b) return image();
    return Image(std::make_shared<LevelSampleNode>(storage_, levelForScale(scale), out));
}

Image materialize(const Image& image) { return TiledImage::materialize(image).image(); }

// ---- Row writer ------------------------------------------------------------------

struct TiledImage::RowWriter::State {
    int width, height, orientation;
    int outW, outH;
    PixelBuffer::Encoding encoding;
    bool premultiplied;
    int added = 0;
    Plane plane;
    std::vector<std::shared_ptr<TileData>> tiles;  // writable until finished

    // Upright top-down position of stored pixel (sx, sy).
    void place(int sx, int sy, int& x, int& y) const {
        switch (orientation) {
        case 2: x = width - 1 - sx; y = sy; break;
        case 3: x = width - 1 - sx; y = height - 1 - sy; break;
        case 4: x = sx; y = height - 1 - sy; break;
        case 5: x = sy; y = sx; break;
        case 6: x = height - 1 - sy; y = sx; break;
        case 7: x = height - 1 - sy; y = width - 1 - sx; break;
        case 8: x = sy; y = width - 1 - sx; break;
        default: x = sx; y = sy; break;
        }
    }
    std::uint8_t* at(int x, int yTopDown) {
        const int y = outH - 1 - yTopDown;  // y up
        TileData& t = *tiles[plane.index(x / T, y / T)];
        return t.bytes.data() + (std::size_t(y - t.rect.y) * t.rect.w + (x - t.rect.x)) * 4;
    }
};

TiledImage::RowWriter::RowWriter(int width, int height, PixelBuffer::Encoding encoding, bool premultiplied,
                                 int orientation)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
    s.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    const bool swap = s.orientation >= 5;
    s.outW = swap ? s.height : s.width;
    s.outH = swap ? s.width : s.height;
    s.encoding = encoding;
    s.premultiplied = premultiplied;
    s.plane = Plane::over(IRect{0, 0, s.outW, s.outH});
    s.tiles.resize(s.plane.tiles.size());
    for (int ty = 0; ty < s.plane.rows; ++ty)
        for (int tx = 0; tx < s.plane.cols; ++tx) {
            auto d = std::make_shared<TileData>();
            d->rect = s.plane.tileRect(tx, ty);
            d->premultiplied = premultiplied;
            d->bytes.assign(std::size_t(d->rect.w) * d->rect.h * 4, 0);
            s.tiles[s.plane.index(tx, ty)] = std::move(d);
        }
}

TiledImage::RowWriter::~RowWriter() = default;

int TiledImage::RowWriter::rowsAdded() const { return s_ ? s_->added : 0; }

void TiledImage::RowWriter::addRows(const std::uint8_t* rows, int count, std::size_t bytesPerRow) {
    if (!s_) return;
    State& s = *s_;
    count = std::min(count, s.height - s.added);
    for (int k = 0; k < count; ++k, ++s.added) {
        const std::uint8_t* src = rows + std::size_t(k) * bytesPerRow;
        const int sy = s.added;
        if (s.orientation == 1) {
            // Upright: whole runs per tile.
            for (int x0 = 0; x0 < s.width; x0 += T) {
                const int n = std::min(T, s.width - x0);
                std::memcpy(s.at(x0, sy), src + std::size_t(x0) * 4, std::size_t(n) * 4);
            }
            continue;
        }
        for (int sx = 0; sx < s.width; ++sx) {
            int x, y;
            s.place(sx, sy, x, y);
            std::memcpy(s.at(x, y), src + std::size_t(sx) * 4, 4);
        }
    }
}

TiledImage TiledImage::RowWriter::finish(const RenderContext& context) {
    TiledImage out;
    if (!s_) return out;
    std::unique_ptr<State> st = std::move(s_);
    if (st->outW <= 0 || st->outH <= 0) return out;
    const EvalContext ctx = ContextAccess::evalContext(context);
    auto s = std::make_shared<Storage>();
    s->managed = ctx.colorManaged;
    const bool linearise = ctx.colorManaged && st->encoding == PixelBuffer::Encoding::SRGB;
    Plane full = st->plane;
    for (std::size_t i = 0; i < st->tiles.size(); ++i) {
        st->tiles[i]->linearise = linearise;
        full.tiles[i] = std::move(st->tiles[i]);
    }
    s->levels.push_back(std::move(full));
    buildLevels(*s, ContextAccess::threads(context));
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::RowWriter::finish() { return finish(defaultContext()); }

}  // namespace imaging
