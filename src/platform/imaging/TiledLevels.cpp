// The reduced levels of a TiledImage: 2x2 box averages kept as 8-bit sRGB
// (level 1 made when read instead), rebuilt where a commit wrote, and
// resampled to whole-pixel display sizes.
#include "platform/imaging/detail/Simd.h"
#include "platform/imaging/detail/TilePlanes.h"

#include <cmath>

namespace imaging {

using namespace detail;

namespace tiling {
namespace {

// Pixel i of `out` as the 2x2 box average of pixels 2i, 2i + 1 of two rows.
// Every level averages in this one order, so a derived level reads exactly
// as a stored one would before its 8-bit encode.
void boxAverage(const float* row0, const float* row1, int n, float* out) {
    const V quarter = V::splat(0.25f);
    for (int i = 0; i < n; ++i) {
        const float* a = row0 + std::size_t(i) * 8;
        const float* b = row1 + std::size_t(i) * 8;
        (((V::load(a) + V::load(a + 4)) + (V::load(b) + V::load(b + 4))) * quarter).store(out + std::size_t(i) * 4);
    }
}

// Rows sy0 and sy1 of level `level`, from column sx0 on: `want` pixels,
// of which the level has `have` (the last repeated when the side is odd).
void readPair(const TiledImage::Storage& s, int level, int sy0, int sy1, int sx0, int have, int want, float* row0,
              float* row1) {
    s.readRow(level, sy0, sx0, have, row0);
    s.readRow(level, sy1, sx0, have, row1);
    if (have < want) {
        std::memcpy(row0 + std::size_t(have) * 4, row0 + std::size_t(have - 1) * 4, 16);
        std::memcpy(row1 + std::size_t(have) * 4, row1 + std::size_t(have - 1) * 4, 16);
    }
}

// Source rows and columns of level pixels: 2y, 2y + 1 (the last repeated
// when the side is odd) in the grid of the level above.
int sourceRow(const Plane& src, const Plane& dst, int y) { return 2 * (y - dst.bounds.y) + src.bounds.y; }
int sourceColumn(const Plane& src, const Plane& dst, int x) { return 2 * (x - dst.bounds.x) + src.bounds.x; }

// Level pixels of `dst` over r (its own grid) as 2x2 box averages of level
// `from` of `s`, written into copies of the tiles they fall in (tiles wholly
// inside r are made anew).
void reduceInto(const TiledImage::Storage& s, int from, Plane& dst, const IRect& region, bool managed, int threads) {
    const Plane& src = s.levels[std::size_t(from)];
    const IRect r = region.intersected(dst.bounds);
    forEachTileOf(dst, r, threads, [&](int tx, int ty) {
        const std::size_t idx = dst.index(tx, ty);
        const IRect tr = dst.tileRect(tx, ty);
        const IRect part = tr.intersected(r);
        std::shared_ptr<TileData> nt;
        if (part == tr || !dst.tiles[idx]) {
            nt = std::make_shared<TileData>();
            nt->rect = tr;
            // A tile the region covers is written whole below.
            if (part == tr)
                nt->bytes.resize(std::size_t(tr.w) * tr.h * 4);
            else
                nt->bytes.assign(std::size_t(tr.w) * tr.h * 4, 0);
            nt->linearise = managed;
            nt->premultiplied = true;
        } else {
            nt = std::make_shared<TileData>(*dst.tiles[idx]);
            restoreAlpha(*nt);  // written as RGBA below, then packed again when it stays opaque
        }
        const int sx0 = sourceColumn(src, dst, part.x);
        const int sw = std::min(2 * part.w, src.bounds.maxX() - sx0);
        std::vector<float> row0(std::size_t(2 * part.w) * 4), row1(row0.size()), out(std::size_t(part.w) * 4);
        for (int y = part.y; y < part.maxY(); ++y) {
            const int sy0 = sourceRow(src, dst, y);
            readPair(s, from, sy0, std::min(sy0 + 1, src.bounds.maxY() - 1), sx0, sw, 2 * part.w, row0.data(),
                     row1.data());
            boxAverage(row0.data(), row1.data(), part.w, out.data());
            std::uint8_t* d = nt->bytes.data() + (std::size_t(y - tr.y) * tr.w + (part.x - tr.x)) * 4;
            encodeRow8(out.data(), d, part.w, managed, true);
        }
        dropOpaqueAlpha(*nt);
        dst.tiles[idx] = std::move(nt);
    });
}

// Pixels x0...x0 + n - 1 of row y of derived level `level`, a run of tile
// width at a time so the rows of the level above stay on the stack.
void averageRow(const TiledImage::Storage& s, int level, int y, int x0, int n, float* dst) {
    const Plane& p = s.levels[std::size_t(level)];
    const Plane& src = s.levels[std::size_t(level) - 1];
    const int sy0 = sourceRow(src, p, y), sy1 = std::min(sy0 + 1, src.bounds.maxY() - 1);
    float row0[2 * T * 4], row1[2 * T * 4];
    for (int done = 0; done < n;) {
        const int m = std::min(T, n - done);
        const int sx0 = sourceColumn(src, p, x0 + done);
        readPair(s, level - 1, sy0, sy1, sx0, std::min(2 * m, src.bounds.maxX() - sx0), 2 * m, row0, row1);
        boxAverage(row0, row1, m, dst + std::size_t(done) * 4);
        done += m;
    }
}

// Level n + 1's size for level n's.
IRect reducedBounds(const IRect& b) { return IRect{0, 0, (b.w + 1) / 2, (b.h + 1) / 2}; }

}  // namespace

void buildLevels(TiledImage::Storage& s, int threads) {
    s.levels.resize(1);
    while (std::max(s.levels.back().bounds.w, s.levels.back().bounds.h) > TiledImage::kSmallestLevelEdge) {
        // Level 1 would hold three quarters of the levels' bytes and is only
        // shown between a quarter and half size: it is made when read.
        const bool derived = s.levels.size() == 1;
        Plane next = Plane::over(reducedBounds(s.levels.back().bounds), derived);
        if (!derived) reduceInto(s, int(s.levels.size()) - 1, next, next.bounds, s.managed, threads);
        s.levels.push_back(std::move(next));
    }
}

void updateLevels(TiledImage::Storage& s, const IRect& changed, int threads) {
    IRect r{changed.x - s.levels[0].bounds.x, changed.y - s.levels[0].bounds.y, changed.w, changed.h};
    for (std::size_t n = 1; n < s.levels.size(); ++n) {
        const int x0 = r.x / 2, y0 = r.y / 2;
        r = IRect{x0, y0, (r.maxX() + 1) / 2 - x0, (r.maxY() + 1) / 2 - y0};
        if (!s.levels[n].derived) reduceInto(s, int(n) - 1, s.levels[n], r, s.managed, threads);
    }
}
}  // namespace tiling

void TiledImage::Storage::readRow(int level, int y, int x0, int n, float* dst) const {
    const tiling::Plane& p = levels[std::size_t(level)];
    if (p.derived) tiling::averageRow(*this, level, y, x0, n, dst);
    else p.readRow(y, x0, n, dst);
}

using namespace tiling;

namespace {

// Plane::readRow without the rounding of 8-bit pixels to half floats: a
// resampled screen view is never stored again, so the rounding only costs.
void readRowForSampling(const Plane& plane, int y, int x0, int n, float* dst) {
    const int ty = (y - plane.bounds.y) / T;
    while (n > 0) {
        const TileData& t = *plane.tiles[plane.index((x0 - plane.bounds.x) / T, ty)];
        const int take = std::min(n, t.rect.maxX() - x0);
        if (t.half.empty() && t.opaque) {
            std::uint8_t rgba[T * 4];
            const std::uint8_t* src = t.bytes.data() + t.pixelIndex(x0, y) * 3;
            for (int i = 0; i < take; ++i) {
                std::memcpy(rgba + i * 4, src + i * 3, 3);
                rgba[i * 4 + 3] = 255;
            }
            decodeRow8(rgba, dst, take, t.linearise, t.premultiplied);
        } else if (t.half.empty()) {
            const std::size_t at = (std::size_t(y - t.rect.y) * t.rect.w + (x0 - t.rect.x)) * 4;
            decodeRow8(t.bytes.data() + at, dst, take, t.linearise, t.premultiplied);
        } else {
            t.readRow(y, x0, take, dst);
        }
        x0 += take;
        n -= take;
        dst += std::size_t(take) * 4;
    }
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
        // Taps count from the level's corner; level 0 keeps the photo's own
        // origin, so rows and columns are read in the plane's coordinates.
        const int ox = plane.bounds.x, oy = plane.bounds.y;
        const IRect need{ox + cols.front().i0, oy + rows.front().i0, cols.back().i1 - cols.front().i0 + 1,
                         rows.back().i1 - rows.front().i0 + 1};
        Tile src(need);
        for (int y = need.y; y < need.maxY(); ++y) {
            if (plane.derived) s_->readRow(level_, y, need.x, need.w, src.row(y));
            else readRowForSampling(plane, y, need.x, need.w, src.row(y));
        }
        for (int j = 0; j < r.h; ++j) {
            const Tap& ty = rows[std::size_t(j)];
            const float* r0 = src.row(oy + ty.i0);
            const float* r1 = src.row(oy + ty.i1);
            const V w0 = V::splat(1.0f - ty.t), w1 = V::splat(ty.t);
            float* d = out + std::ptrdiff_t(j) * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const Tap& tx = cols[std::size_t(i)];
                const std::size_t a = std::size_t(ox + tx.i0 - need.x) * 4, b = std::size_t(ox + tx.i1 - need.x) * 4;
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

int TiledImage::levelForScale(double scale) const {
    int n = 0;
    if (!(scale > 0)) return std::max(0, levelCount() - 1);
    while (n + 1 < levelCount() && std::ldexp(1.0, -(n + 1)) >= scale) ++n;
    return n;
}

Image TiledImage::imageAtScale(double scale) const {
    if (!storage_ || !(scale > 0)) return Image();
    if (!(scale < 1)) return image();
    const IRect& b = storage_->full().bounds;
    const int w = std::max(1, int(std::lround(b.w * scale))), h = std::max(1, int(std::lround(b.h * scale)));
    const IRect out{int(std::lround(b.x * scale)), int(std::lround(b.y * scale)), w, h};
    if (out == b) return image();
    return Image(std::make_shared<LevelSampleNode>(storage_, levelForScale(scale), out));
}

}  // namespace imaging
