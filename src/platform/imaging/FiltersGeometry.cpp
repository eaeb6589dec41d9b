#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Sampling.h"
#include "platform/imaging/detail/Simd.h"

#include <cmath>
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
        : Node(Rect::infinite()), in_(std::move(in)), p_(pixelsCovering(in_->extent())), inv_(t.inverted()) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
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
};

// Lanczos-3 weights for one output coordinate.
struct Taps {
    int first = 0;  // input index of weights[0] (already clamped per tap below)
    std::vector<int> index;
    std::vector<float> weight;
};

inline double sinc(double x) {
    if (std::fabs(x) < 1e-8) return 1;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

std::vector<Taps> lanczosTaps(int start, int count, double scale, int lo, int hi) {
    const double fscale = std::max(1.0, 1.0 / scale);
    const double support = 3.0 * fscale;
    std::vector<Taps> taps(count);
    for (int i = 0; i < count; ++i) {
        const double u = (start + i + 0.5) / scale - 0.5;
        const int k0 = int(std::ceil(u - support)), k1 = int(std::floor(u + support));
        Taps& t = taps[i];
        double sum = 0;
        for (int k = k0; k <= k1; ++k) {
            const double x = (k - u) / fscale;
            if (std::fabs(x) >= 3) continue;
            const double w = sinc(x) * sinc(x / 3);
            t.index.push_back(std::clamp(k, lo, hi));
            t.weight.push_back(float(w));
            sum += w;
        }
        if (t.index.empty()) {
            t.index.push_back(std::clamp(int(std::lround(u)), lo, hi));
            t.weight.push_back(1);
            sum = 1;
        }
        for (float& w : t.weight) w = float(w / sum);
    }
    return taps;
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
        const auto cols = lanczosTaps(r.x, r.w, sx_, p_.x, p_.maxX() - 1);
        const auto rows = lanczosTaps(r.y, r.h, sy_, p_.y, p_.maxY() - 1);
        // Horizontal pass, fed by strips of source rows that stay in cache.
        const int nrows = y1 - y0 + 1, srcW = x1 - x0 + 1;
        FloatBuffer tmp(std::size_t(nrows) * r.w * 4);
        constexpr int kStrip = 16;
        for (int sy = 0; sy < nrows; sy += kStrip) {
            Tile strip(IRect{x0, y0 + sy, srcW, std::min(kStrip, nrows - sy)});
            evaluate(in_.get(), ctx, strip);
            for (int j = 0; j < strip.rect.h; ++j) {
                const float* s = strip.px.data() + std::size_t(j) * srcW * 4;
                float* d = tmp.data() + std::size_t(sy + j) * r.w * 4;
                for (int i = 0; i < r.w; ++i, d += 4) {
                    const Taps& t = cols[i];
                    V acc = V::splat(0);
                    for (std::size_t k = 0; k < t.index.size(); ++k)
                        acc = acc + V::load(s + std::size_t(t.index[k] - x0) * 4) * V::splat(t.weight[k]);
                    acc.store(d);
                }
            }
        }
        // Vertical pass.
        const std::size_t rowFloats = std::size_t(r.w) * 4;
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            const Taps& t = rows[j];
            {
                const float* s = tmp.data() + std::size_t(t.index[0] - y0) * rowFloats;
                const V w = V::splat(t.weight[0]);
                for (std::size_t i = 0; i < rowFloats; i += 4) (V::load(s + i) * w).store(d + i);
            }
            for (std::size_t k = 1; k < t.index.size(); ++k) {
                const float* s = tmp.data() + std::size_t(t.index[k] - y0) * rowFloats;
                const V w = V::splat(t.weight[k]);
                for (std::size_t i = 0; i < rowFloats; i += 4) (V::load(d + i) + V::load(s + i) * w).store(d + i);
            }
        }
    }

    NodePtr in_;
    IRect p_;
    double sx_, sy_;
};

}  // namespace

Image affineTile(const Image& image, const AffineTransform& transform) {
    if (!image.node() || pixelsCovering(image.extent()).empty() || image.extent().isInfinite()) return image;
    if (transform.determinant() == 0 || !std::isfinite(transform.determinant())) return Image();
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
