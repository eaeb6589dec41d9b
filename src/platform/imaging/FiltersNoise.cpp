/*
 * Builds three neighbourhood filters as nodes of a lazily evaluated image graph: a 3 × 3
 * per-component median, a noise reduction that blends a local blur with a sharpened pixel
 * according to the luminance difference between them, and a flat mean over a disc. Each public
 * function returns its input unchanged when there is nothing to filter, and otherwise wraps the
 * input's node in a new node. When a region is evaluated, the node asks its input for a tile grown
 * by the kernel's reach and then writes the region row by row at the caller's stride. The median
 * and noise reduction read a clamped input and keep the extent, while the disc blur reads the raw
 * input and grows the extent.
 */
#include "platform/imaging/FiltersNoise.h"

#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Transfer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging {

using namespace detail;

namespace {

// Every filter here returns an image with no node or an empty extent as it is.
bool passThrough(const Image& image) { return !image.node() || image.extent().isEmpty(); }

// ---- Median ------------------------------------------------------------------

// One RGBA pixel; min and max work per component, so one sorting network
// finds the median of all four components at once.
#if defined(__SSE2__)
struct Px {
    __m128 v;
    static Px load(const float* p) { return {_mm_loadu_ps(p)}; }
    void store(float* p) const { _mm_storeu_ps(p, v); }
};
// Afterwards a holds the per-component minimum and b the maximum; lo is taken before b is
// overwritten so a's old value is still available.
inline void sort2(Px& a, Px& b) {
    const __m128 lo = _mm_min_ps(a.v, b.v);
    b.v = _mm_max_ps(a.v, b.v);
    a.v = lo;
}
#else
struct Px {
    float v[4];
    static Px load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    void store(float* p) const { std::copy(v, v + 4, p); }
};
inline void sort2(Px& a, Px& b) {
    for (int c = 0; c < 4; ++c) {
        const float lo = std::min(a.v[c], b.v[c]);
        b.v[c] = std::max(a.v[c], b.v[c]);
        a.v[c] = lo;
    }
}
#endif

// The classic 19-exchange network for the median of nine.
inline Px median9(Px* p) {
    // The exchanges reorder p in place, and only p[4] is the median afterwards. Because each
    // component is sorted on its own, the result can combine components from different neighbours.
    sort2(p[1], p[2]); sort2(p[4], p[5]); sort2(p[7], p[8]);
    sort2(p[0], p[1]); sort2(p[3], p[4]); sort2(p[6], p[7]);
    sort2(p[1], p[2]); sort2(p[4], p[5]); sort2(p[7], p[8]);
    sort2(p[0], p[3]); sort2(p[5], p[8]); sort2(p[4], p[7]);
    sort2(p[3], p[6]); sort2(p[1], p[4]); sort2(p[2], p[5]);
    sort2(p[4], p[7]); sort2(p[4], p[2]); sort2(p[6], p[4]);
    sort2(p[4], p[2]);
    return p[4];
}

class MedianNode final : public Node {
public:
    MedianNode(const Rect& extent, NodePtr in) : Node(extent), in_(std::move(in)) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // The tile is grown by one pixel on each side so every output pixel has all eight
        // neighbours. The input is clamped, so neighbours past the border repeat edge pixels.
        Tile src(r.grown(1, 1));
        evaluate(in_.get(), ctx, src);
        for (int j = 0; j < r.h; ++j) {
            // Row pointers start at the tile's left column, so m = 0, 1 and 2 read the columns
            // left of, at and right of output column i.
            const float* rows[3] = {src.row(r.y + j - 1), src.row(r.y + j), src.row(r.y + j + 1)};
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                Px p[9];
                for (int k = 0; k < 3; ++k)
                    for (int m = 0; m < 3; ++m) p[k * 3 + m] = Px::load(rows[k] + std::size_t(i + m) * 4);
                median9(p).store(d);
            }
        }
    }

private:
    NodePtr in_;
};

// ---- Noise reduction ---------------------------------------------------------

float smoothstepLinear(float e0, float e1, float x) {
    // When e1 is not above e0, as with a noise level of 0, the ramp becomes a hard step: any
    // difference above e0 counts fully as an edge.
    if (!(e1 > e0)) return x > e0 ? 1.0f : 0.0f;
    return std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
}

// Perceptual luminance of a premultiplied working pixel.
inline float perceptualLuma(const float* p, bool managed) {
    float l = luminance(p[0], p[1], p[2]);
    // Dividing by alpha un-premultiplies the luminance. It is skipped at alpha 0 to avoid dividing
    // by zero, and at alpha 1 where it would change nothing.
    if (p[3] > 0 && p[3] != 1) l /= p[3];
    return managed ? linearToSrgbFast(l) : l;
}

class NoiseReductionNode final : public Node {
public:
    NoiseReductionNode(const Rect& extent, NodePtr in, float level, float sharpness)
        : Node(extent), in_(std::move(in)), level_(level), sharpness_(sharpness) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        Tile src(r.grown(1, 1));
        evaluate(in_.get(), ctx, src);
        for (int j = 0; j < r.h; ++j) {
            const float* a = src.row(r.y + j - 1);
            const float* b = src.row(r.y + j);
            const float* c = src.row(r.y + j + 1);
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const std::size_t l = std::size_t(i) * 4, m = l + 4, n = l + 8;
                float blur[4];
                // 1 2 1 binomial in both directions.
                for (int k = 0; k < 4; ++k)
                    blur[k] = (a[l + k] + 2 * a[m + k] + a[n + k] + 2 * (b[l + k] + 2 * b[m + k] + b[n + k]) +
                               c[l + k] + 2 * c[m + k] + c[n + k]) *
                              (1.0f / 16.0f);
                const float* in = b + m;
                const float diff = std::fabs(perceptualLuma(in, ctx.colorManaged) - perceptualLuma(blur, ctx.colorManaged));
                // For example, with level 0.02 a difference of 0.01 gives 0 (pure blur), 0.03
                // gives 0.5, and 0.05 gives 1.
                const float edge = smoothstepLinear(level_, 2 * level_, diff);
                for (int k = 0; k < 4; ++k) {
                    const float sharpened = in[k] + sharpness_ * (in[k] - blur[k]);
                    // The output mixes blur and sharpened pixel by edge. For example, with in 0.6,
                    // blur 0.5 and sharpness 0.4, sharpened is 0.64; at edge 0.5 the output is
                    // 0.57.
                    d[k] = blur[k] + (sharpened - blur[k]) * edge;
                }
            }
        }
    }

private:
    NodePtr in_;
    float level_, sharpness_;
};

// ---- Disc blur ---------------------------------------------------------------

class DiscBlurNode final : public Node {
public:
    DiscBlurNode(NodePtr in, double radius, int reach)
        : Node(in->extent().insetBy(-reach, -reach)), in_(std::move(in)), reach_(reach) {
        // Half-widths of the disc's rows: pixel (dx, dy) is in when dx² + dy² <= radius².
        halfWidth_.resize(std::size_t(2 * reach + 1));
        int count = 0;
        for (int dy = -reach; dy <= reach; ++dy) {
            // Worked example with radius 2 and reach 2: dy 0 gives w 2, dy ±1 gives floor(√3) = 1,
            // and dy ±2 gives 0. The count is 5 + 3 + 3 + 1 + 1 = 13, so norm_ is 1/13.
            const int w = int(std::floor(std::sqrt(std::max(radius * radius - double(dy) * dy, 0.0))));
            halfWidth_[std::size_t(dy + reach)] = w;
            count += 2 * w + 1;
        }
        norm_ = 1.0f / float(count);
    }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const int K = reach_;
        Tile src(r.grown(K, K));
        evaluate(in_.get(), ctx, src);
        // Running sums along each source row, so a row of the disc costs one
        // subtraction whatever its width.
        const int sw = src.rect.w, sh = src.rect.h;
        // Each prefix row has sw + 1 entries starting at zero, so entry x holds the sum of the
        // row's first x pixels.
        std::vector<float> prefix(std::size_t(sw + 1) * sh * 4);
        for (int y = 0; y < sh; ++y) {
            const float* s = src.px.data() + std::size_t(y) * sw * 4;
            float* p = prefix.data() + std::size_t(y) * (sw + 1) * 4;
            p[0] = p[1] = p[2] = p[3] = 0;
            for (int x = 0; x < sw; ++x)
                for (int c = 0; c < 4; ++c) p[(x + 1) * 4 + c] = p[x * 4 + c] + s[x * 4 + c];
        }
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                float acc[4] = {0, 0, 0, 0};
                for (int dy = -K; dy <= K; ++dy) {
                    const int w = halfWidth_[std::size_t(dy + K)];
                    const float* p = prefix.data() + std::size_t(j + K + dy) * (sw + 1) * 4;
                    // The difference hi − lo sums tile columns i + K − w through i + K + w, which
                    // are centred on output column i (tile column i + K).
                    const float* hi = p + std::size_t(i + K + w + 1) * 4;
                    const float* lo = p + std::size_t(i + K - w) * 4;
                    for (int c = 0; c < 4; ++c) acc[c] += hi[c] - lo[c];
                }
                // The divisor is the fixed disc count. Pixels outside the input come back
                // transparent and still count, which is why edges fade out.
                for (int c = 0; c < 4; ++c) d[c] = acc[c] * norm_;
            }
        }
    }

private:
    NodePtr in_;
    int reach_;
    std::vector<int> halfWidth_;
    float norm_ = 1;
};

}  // namespace

Image medianFilter(const Image& image) {
    if (passThrough(image)) return image;
    // Neighbours beyond the edge read the clamped input, while the output extent stays the input's
    // own.
    return Image(std::make_shared<MedianNode>(image.extent(), image.clampedToExtent().node()));
}

Image noiseReduction(const Image& image, double noiseLevel, double sharpness) {
    // Non-finite parameters return the input unchanged. A negative noise level becomes 0, which
    // turns the ramp into a hard switch.
    if (passThrough(image) || !std::isfinite(noiseLevel) || !std::isfinite(sharpness)) return image;
    return Image(std::make_shared<NoiseReductionNode>(image.extent(), image.clampedToExtent().node(),
                                                      float(std::max(noiseLevel, 0.0)), float(sharpness)));
}

Image discBlur(const Image& image, double radius) {
    if (passThrough(image) || !std::isfinite(radius) || radius < 0.5) return image;
    // The radius is capped at 500 so the tile grows by at most 500 pixels per side. The reach is
    // the floor of that radius, while the half-widths use the radius itself: 2.7 gives reach 2,
    // and row 0 spans 5 pixels.
    const double held = std::min(radius, 500.0);
    return Image(std::make_shared<DiscBlurNode>(image.node(), held, int(std::floor(held))));
}

}  // namespace imaging
