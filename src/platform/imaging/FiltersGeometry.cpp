#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/LanczosRows.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Sampling.h"
#include "platform/imaging/detail/Simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace imaging {

using namespace detail;

namespace {

inline int wrap(int v, int n) {
    const int m = v % n;
    return m < 0 ? m + n : m;
}

class AffineTileNode final : public Node {
public:
    AffineTileNode(NodePtr in, const AffineTransform& t)
        : Node(Rect::infinite()), in_(std::move(in)), p_(pixelsCovering(in_->extent())), inv_(t.inverted()) {
        // A shift by whole pixels reads the input's own pixels: no tile to
        // keep and nothing to interpolate.
        wholeShift_ = inv_.a == 1 && inv_.b == 0 && inv_.c == 0 && inv_.d == 1 && std::fabs(inv_.tx) < kMaxShift &&
                      std::fabs(inv_.ty) < kMaxShift && inv_.tx == std::floor(inv_.tx) && inv_.ty == std::floor(inv_.ty);
    }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        if (wholeShift_) {
            evalShifted(ctx, r, out, stride);
            return;
        }
        const Tile& src = tileFor(ctx);
        auto at = [&](int x, int y) { return src.px.data() + (std::size_t(wrap(y, p_.h)) * p_.w + wrap(x, p_.w)) * 4; };
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const Point q = inv_.apply(Point{r.x + i + 0.5, r.y + j + 0.5});
                const double u = q.x - 0.5 - p_.x, v = q.y - 0.5 - p_.y;
                const double fu = std::floor(u), fv = std::floor(v);
                const float ax = float(u - fu), ay = float(v - fv);
                const int x0 = int(std::fmod(fu, double(p_.w))), y0 = int(std::fmod(fv, double(p_.h)));
                const float* a = at(x0, y0);
                const float* b = at(x0 + 1, y0);
                const float* c = at(x0, y0 + 1);
                const float* e = at(x0 + 1, y0 + 1);
                for (int k = 0; k < 4; ++k)
                    d[k] = (a[k] * (1 - ax) + b[k] * ax) * (1 - ay) + (c[k] * (1 - ax) + e[k] * ax) * ay;
            }
        }
    }

private:
    static constexpr double kMaxShift = 1 << 29;

    // Output pixel x shows input pixel p.x + wrap(x + tx - p.x): runs of
    // output pixels that read contiguous input are evaluated in place.
    void evalShifted(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const {
        const int dx = int(inv_.tx), dy = int(inv_.ty);
        for (int j = 0; j < r.h;) {
            const int sy = wrap(r.y + j + dy - p_.y, p_.h);
            const int rows = std::min(r.h - j, p_.h - sy);
            for (int i = 0; i < r.w;) {
                const int sx = wrap(r.x + i + dx - p_.x, p_.w);
                const int cols = std::min(r.w - i, p_.w - sx);
                evaluate(in_.get(), ctx, IRect{p_.x + sx, p_.y + sy, cols, rows}, out + j * stride + std::ptrdiff_t(i) * 4,
                         stride);
                i += cols;
            }
            j += rows;
        }
    }

    // The tile is evaluated once per node (per colour management), not per
    // output tile.
    const Tile& tileFor(const EvalContext& ctx) const {
        const int k = ctx.colorManaged ? 1 : 0;
        std::call_once(once_[k], [&] {
            auto t = std::make_unique<Tile>(p_);
            EvalContext plain = ctx;
            plain.cache = nullptr;
            evaluate(in_.get(), plain, *t);
            tile_[k] = std::move(t);
        });
        return *tile_[k];
    }

    NodePtr in_;
    IRect p_;
    AffineTransform inv_;
    mutable std::once_flag once_[2];
    mutable std::unique_ptr<Tile> tile_[2];
    bool wholeShift_ = false;
};

// Lanczos-3 weights for a run of output coordinates: output i reads the
// contiguous inputs first[i] .. first[i] + count[i] - 1 with weights
// weight[i * width + k]. Taps beyond the input's edge fold onto the edge
// pixel, which extends the edges instead of fading them.
struct Taps {
    int width = 0;
    std::vector<int> first, count;
    std::vector<float> weight;
};

inline double sinc(double x) {
    if (std::fabs(x) < 1e-8) return 1;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

Taps lanczosTaps(int start, int n, double scale, int lo, int hi) {
    const double fscale = std::max(1.0, 1.0 / scale);
    const double support = 3.0 * fscale;
    Taps t;
    t.width = int(std::ceil(2 * support)) + 2;
    t.first.resize(n);
    t.count.resize(n);
    t.weight.assign(std::size_t(n) * t.width, 0.0f);
    std::vector<double> w(t.width);
    for (int i = 0; i < n; ++i) {
        const double u = (start + i + 0.5) / scale - 0.5;
        const int k0 = int(std::ceil(u - support)), k1 = int(std::floor(u + support));
        const int a = std::clamp(k0, lo, hi), b = std::clamp(k1, lo, hi);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        for (int k = k0; k <= k1; ++k) {
            const double x = (k - u) / fscale;
            if (std::fabs(x) >= 3) continue;
            const double v = sinc(x) * sinc(x / 3);
            w[std::clamp(k, lo, hi) - a] += v;
            sum += v;
        }
        if (sum == 0) {
            w[std::clamp(int(std::lround(u)), lo, hi) - a] = 1;
            sum = 1;
        }
        t.first[i] = a;
        t.count[i] = std::min(b - a + 1, t.width);
        for (int k = 0; k < t.count[i]; ++k) t.weight[std::size_t(i) * t.width + k] = float(w[k] / sum);
    }
    return t;
}

class LanczosNode final : public Node {
public:
    LanczosNode(NodePtr in, double sx, double sy)
        : Node(AffineTransform::scale(sx, sy).apply(in->extent())),
          in_(std::move(in)),
          p_(pixelsCovering(in_->extent())),
          sx_(sx),
          sy_(sy) {}
    bool cacheable() const override { return true; }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        auto span = [&](int start, int count, double s, int lo, int hi) {
            const double sup = 3.0 * std::max(1.0, 1.0 / s);
            const int a = std::clamp(int(std::floor((start + 0.5) / s - 0.5 - sup)), lo, hi);
            const int b = std::clamp(int(std::ceil((start + count - 0.5) / s - 0.5 + sup)), lo, hi);
            return std::pair{a, b};
        };
        evalInParts(
            r, out, stride,
            [&](const IRect& part) {
                const auto [x0, x1] = span(part.x, part.w, sx_, p_.x, p_.maxX() - 1);
                const auto [y0, y1] = span(part.y, part.h, sy_, p_.y, p_.maxY() - 1);
                return double(x1 - x0 + 1) * (y1 - y0 + 1);
            },
            [&](const IRect& part, float* dst) { evalPart(ctx, part, dst, stride, span); }, 4.0e6);
    }

private:
    template <class Span>
    void evalPart(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride, Span span) const {
        const auto [x0, x1] = span(r.x, r.w, sx_, p_.x, p_.maxX() - 1);
        const auto [y0, y1] = span(r.y, r.h, sy_, p_.y, p_.maxY() - 1);
        // Every output column's and row's weights are made once for the
        // whole picture: a render asks for many parts, and each would
        // otherwise evaluate its own sines.
        const IRect all = pixelsCovering(extent());
        std::call_once(tapsOnce_, [&] {
            cols_ = lanczosTaps(all.x, all.w, sx_, p_.x, p_.maxX() - 1);
            rows_ = lanczosTaps(all.y, all.h, sy_, p_.y, p_.maxY() - 1);
        });
        Taps ownCols, ownRows;
        std::size_t cx = std::size_t(r.x - all.x), cy = std::size_t(r.y - all.y);
        const bool inside = all.intersected(r) == r;
        if (!inside) {
            ownCols = lanczosTaps(r.x, r.w, sx_, p_.x, p_.maxX() - 1);
            ownRows = lanczosTaps(r.y, r.h, sy_, p_.y, p_.maxY() - 1);
            cx = cy = 0;
        }
        const Taps& colTaps = inside ? cols_ : ownCols;
        const Taps& rowTaps = inside ? rows_ : ownRows;
        const int* rowFirst = rowTaps.first.data() + cy;
        const int* rowCount = rowTaps.count.data() + cy;
        const float* rowWeight = rowTaps.weight.data() + cy * rowTaps.width;
        // The output rows go in bands; each band's source rows come into a
        // window that slides down with the bands, so a large shrink holds a
        // few dozen source rows, not the whole part's. Each output row is
        // the vertical filter of its source rows, then the horizontal one:
        // a shrink filters along its (fewer) output rows.
        const int srcW = x1 - x0 + 1;
        const KernelWidth width = widestKernel();
        const HorizontalTaps horizontal{colTaps.first.data() + cx, colTaps.count.data() + cx,
                                        colTaps.weight.data() + cx * colTaps.width, colTaps.width, x0};
        const std::size_t rowFloats = std::size_t(srcW) * 4;
        constexpr int kBand = 16;
        int have0 = y0, have1 = y0;  // the source rows [have0, have1) in `tmp`
        FloatBuffer tmp(0), column(rowFloats);
        std::size_t capacity = 0;
        for (int j0 = 0; j0 < r.h; j0 += kBand) {
            const int j1 = std::min(r.h, j0 + kBand);
            int need1 = rowFirst[j0];
            for (int j = j0; j < j1; ++j) need1 = std::max(need1, rowFirst[j] + std::max(rowCount[j], 1));
            const int need0 = rowFirst[j0];
            // Rows above the band are done with; rows already read move up.
            const int keep0 = std::max(have0, need0), keep1 = std::min(have1, need1);
            const std::size_t want = std::size_t(need1 - need0) * rowFloats;
            if (want > capacity) {
                FloatBuffer grown(want);
                if (keep1 > keep0)
                    std::memcpy(grown.data(), tmp.data() + std::size_t(keep0 - have0) * rowFloats,
                                std::size_t(keep1 - keep0) * rowFloats * sizeof(float));
                tmp = std::move(grown);
                capacity = want;
            } else if (keep1 > keep0 && keep0 > have0) {
                std::memmove(tmp.data(), tmp.data() + std::size_t(keep0 - have0) * rowFloats,
                             std::size_t(keep1 - keep0) * rowFloats * sizeof(float));
            }
            const int from = keep1 > keep0 ? keep1 : need0;
            have0 = need0;
            if (need1 > from)
                evaluate(in_.get(), ctx, IRect{x0, from, srcW, need1 - from},
                         tmp.data() + std::size_t(from - have0) * rowFloats, std::ptrdiff_t(rowFloats));
            have1 = need1;
            for (int j = j0; j < j1; ++j) {
                lanczosColumn(width, tmp.data() + std::size_t(rowFirst[j] - have0) * rowFloats, rowFloats,
                              rowWeight + std::size_t(j) * rowTaps.width, rowCount[j], rowFloats, column.data());
                lanczosRow(width, column.data(), horizontal, r.w, out + j * stride);
            }
        }
    }

    NodePtr in_;
    IRect p_;
    double sx_, sy_;
    mutable std::once_flag tapsOnce_;
    mutable Taps cols_, rows_;
};

}  // namespace

Image affineTile(const Image& image, const AffineTransform& transform) {
    if (!image.node() || pixelsCovering(image.extent()).empty() || image.extent().isInfinite()) return image;
    if (transform.determinant() == 0 || !std::isfinite(transform.determinant())) return Image();
    // A shift that is not a number would send the tile lookup out of bounds.
    if (!std::isfinite(transform.tx) || !std::isfinite(transform.ty)) return Image();
    return Image(std::make_shared<AffineTileNode>(image.node(), transform));
}

Image lanczosScaleTransform(const Image& image, double scale, double aspectRatio) {
    if (!image.node() || image.extent().isEmpty() || image.extent().isInfinite()) return image;
    const double sy = scale, sx = scale * aspectRatio;
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return Image();
    if (pixelsCovering(image.extent()).empty()) return Image();
    return Image(std::make_shared<LanczosNode>(image.node(), sx, sy));
}

}  // namespace imaging
