#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Blur.h"
#include "platform/imaging/detail/Pointwise.h"

namespace imaging {

using namespace detail;

namespace {

bool passThrough(const Image& image) { return !image.node() || image.extent().isEmpty(); }

// Filters that keep their input's extent judge edge pixels against repeated
// edge pixels rather than transparent surroundings (no bright or dark rims).
NodePtr edgeExtended(const Image& image) { return image.clampedToExtent().node(); }

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

class GaussianBlurNode final : public Node {
public:
    GaussianBlurNode(NodePtr in, double sigma)
        : Node(in->extent().insetBy(-std::ceil(3 * sigma), -std::ceil(3 * sigma))), in_(std::move(in)) {
        // Wide blurs run on a 2x or 4x box-reduced copy and are interpolated
        // back: the reduction and the bilinear enlargement add known variances
        // (f^2-1)/12 and f^2/6, which the reduced kernel leaves out.
        factor_ = sigma >= 8 ? 4 : sigma >= 3 ? 2 : 1;
        const double f = factor_;
        const double extra = factor_ > 1 ? (f * f - 1) / 12 + f * f / 6 : 0;
        half_ = gaussianHalfKernel(std::sqrt(std::max(sigma * sigma - extra, 0.25 * f * f)) / f);
    }
    bool cacheable() const override { return true; }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const int K = int(half_.size()) - 1;
        if (factor_ == 1) {
            Tile src(r.grown(K, K));
            evaluate(in_.get(), ctx, src);
            convolve4(src.px.data(), src.stride(), r.w, r.h, half_, out, stride);
            return;
        }
        const int f = factor_;
        const float invF = 1.0f / float(f);
        auto floorDiv = [](double v) { return int(std::floor(v)); };
        // Reduced pixels the bilinear enlargement of r reads.
        const int X0 = floorDiv((r.x + 0.5) / f - 0.5), X1 = floorDiv((r.maxX() - 0.5) / f - 0.5) + 1;
        const int Y0 = floorDiv((r.y + 0.5) / f - 0.5), Y1 = floorDiv((r.maxY() - 0.5) / f - 0.5) + 1;
        const IRect R{X0, Y0, X1 - X0 + 1, Y1 - Y0 + 1};
        const IRect Rin = R.grown(K, K);
        Tile src(IRect{Rin.x * f, Rin.y * f, Rin.w * f, Rin.h * f});
        evaluate(in_.get(), ctx, src);
        // Box reduction (grid aligned to multiples of f, so tiles agree).
        FloatBuffer small(std::size_t(Rin.w) * Rin.h * 4);
        const float norm = 1.0f / float(f * f);
        for (int j = 0; j < Rin.h; ++j) {
            float* d = small.data() + std::size_t(j) * Rin.w * 4;
            std::fill(d, d + std::size_t(Rin.w) * 4, 0.0f);
            for (int dy = 0; dy < f; ++dy) {
                const float* s = src.px.data() + std::size_t(j * f + dy) * src.rect.w * 4;
                for (int i = 0; i < Rin.w; ++i) {
                    const float* p = s + std::size_t(i) * f * 4;
                    float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
                    for (int dx = 0; dx < f; ++dx, p += 4) {
                        a0 += p[0];
                        a1 += p[1];
                        a2 += p[2];
                        a3 += p[3];
                    }
                    d[i * 4] += a0;
                    d[i * 4 + 1] += a1;
                    d[i * 4 + 2] += a2;
                    d[i * 4 + 3] += a3;
                }
            }
            for (std::size_t i = 0; i < std::size_t(Rin.w) * 4; ++i) d[i] *= norm;
        }
        FloatBuffer blurred(std::size_t(R.w) * R.h * 4);
        convolve4(small.data(), std::ptrdiff_t(Rin.w) * 4, R.w, R.h, half_, blurred.data(), std::ptrdiff_t(R.w) * 4);
        // Bilinear enlargement back to full resolution.
        std::vector<int> xi(r.w);
        std::vector<float> xf(r.w);
        for (int i = 0; i < r.w; ++i) {
            const float u = (r.x + i + 0.5f) * invF - 0.5f;
            const float fu = std::floor(u);
            xi[i] = int(fu) - R.x;
            xf[i] = u - fu;
        }
        for (int j = 0; j < r.h; ++j) {
            const float v = (r.y + j + 0.5f) * invF - 0.5f;
            const float fv = std::floor(v);
            const int y0 = int(fv) - R.y;
            const float ay = v - fv;
            const float* row0 = blurred.data() + std::size_t(y0) * R.w * 4;
            const float* row1 = row0 + std::size_t(R.w) * 4;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const float ax = xf[i];
                const float* a = row0 + std::size_t(xi[i]) * 4;
                const float* b = row1 + std::size_t(xi[i]) * 4;
                for (int c = 0; c < 4; ++c) {
                    const float top = a[c] + (a[c + 4] - a[c]) * ax;
                    const float bot = b[c] + (b[c + 4] - b[c]) * ax;
                    d[c] = top + (bot - top) * ay;
                }
            }
        }
    }

private:
    NodePtr in_;
    int factor_ = 1;
    std::vector<float> half_;
};

class UnsharpMaskNode final : public Node {
public:
    UnsharpMaskNode(const Rect& extent, NodePtr in, double sigma, float intensity)
        : Node(extent), in_(std::move(in)), half_(gaussianHalfKernel(sigma)), intensity_(intensity) {}
    bool cacheable() const override { return true; }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const int K = int(half_.size()) - 1;
        Tile src(r.grown(K, K));
        evaluate(in_.get(), ctx, src);
        convolve4(src.px.data(), src.stride(), r.w, r.h, half_, out, stride);
        for (int j = 0; j < r.h; ++j) {
            const float* s = src.row(r.y + j) + std::size_t(K) * 4;
            float* d = out + j * stride;
            for (int i = 0; i < r.w * 4; ++i) d[i] = s[i] + intensity_ * (s[i] - d[i]);
        }
    }

private:
    NodePtr in_;
    std::vector<float> half_;
    float intensity_;
};

// Luminance planes (premultiplied linear luminance) of a tile.
std::vector<float> lumaPlane(const Tile& t) {
    std::vector<float> l(std::size_t(t.rect.w) * t.rect.h);
    const float* p = t.px.data();
    for (std::size_t i = 0; i < l.size(); ++i, p += 4) l[i] = luminance(p[0], p[1], p[2]);
    return l;
}

class SharpenLuminanceNode final : public Node {
public:
    SharpenLuminanceNode(const Rect& extent, NodePtr in, float sharpness, double sigma)
        : Node(extent), in_(std::move(in)), half_(gaussianHalfKernel(sigma)), sharpness_(sharpness) {}
    bool cacheable() const override { return true; }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const int K = int(half_.size()) - 1;
        Tile src(r.grown(K, K));
        evaluate(in_.get(), ctx, src);
        const std::vector<float> l = lumaPlane(src);
        std::vector<float> b(std::size_t(r.w) * r.h);
        convolve1(l.data(), r.w, r.h, half_, b.data());
        for (int j = 0; j < r.h; ++j) {
            const float* s = src.row(r.y + j) + std::size_t(K) * 4;
            const float* lc = l.data() + std::size_t(j + K) * src.rect.w + K;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, s += 4, d += 4) {
                const float add = sharpness_ * (lc[i] - b[std::size_t(j) * r.w + i]);
                d[0] = s[0] + add;
                d[1] = s[1] + add;
                d[2] = s[2] + add;
                d[3] = s[3];
            }
        }
    }

private:
    NodePtr in_;
    std::vector<float> half_;
    float sharpness_;
};

// Tone change of one un-premultiplied perceptual colour, judged on weight luma lw.
inline void highlightShadowTone(float* c, float lw, float hl, float sh) {
    const float l = luminance(c[0], c[1], c[2]);
    float l2 = l;
    if (hl != 0) l2 -= hl * smoothstep(0.5f, 1.0f, lw) * (l - 0.35f) * 0.6f;
    if (sh != 0) {
        const float ws = 1.0f - smoothstep(0.0f, 0.5f, lw);
        if (sh > 0)
            l2 += sh * ws * std::sqrt(std::max(l, 0.0f)) * (0.5f - std::min(l, 0.5f));
        else
            l2 += sh * ws * l * 0.6f;
    }
    if (l > 1e-5f) {
        const float k = l2 / l;
        c[0] *= k;
        c[1] *= k;
        c[2] *= k;
    } else {
        c[0] += l2 - l;
        c[1] += l2 - l;
        c[2] += l2 - l;
    }
}

class HighlightShadowNode final : public PointwiseNode {
public:
    HighlightShadowNode(NodePtr in, float hl, float sh) : PointwiseNode(std::move(in)), hl_(hl), sh_(sh) {}
    void applyRow(float* p, int n, int, int, const EvalContext& ctx) const override {
        for (int i = 0; i < n; ++i, p += 4) {
            if (p[3] <= 0) continue;
            unpremultiply(p);
            toPerceptual(p, ctx.colorManaged);
            highlightShadowTone(p, luminance(p[0], p[1], p[2]), hl_, sh_);
            fromPerceptual(p, ctx.colorManaged);
            premultiply(p);
        }
    }

private:
    float hl_, sh_;
};

// With a radius, tones are judged on a blurred luminance so detail survives.
class HighlightShadowAreaNode final : public Node {
public:
    HighlightShadowAreaNode(const Rect& extent, NodePtr in, float hl, float sh, double sigma)
        : Node(extent), in_(std::move(in)), hl_(hl), sh_(sh), half_(gaussianHalfKernel(sigma)) {}
    bool cacheable() const override { return true; }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const int K = int(half_.size()) - 1;
        Tile src(r.grown(K, K));
        evaluate(in_.get(), ctx, src);
        std::vector<float> l = lumaPlane(src);
        std::vector<float> b(std::size_t(r.w) * r.h);
        convolve1(l.data(), r.w, r.h, half_, b.data());
        for (int j = 0; j < r.h; ++j) {
            const float* s = src.row(r.y + j) + std::size_t(K) * 4;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, s += 4, d += 4) {
                std::memcpy(d, s, 16);
                if (d[3] <= 0) continue;
                unpremultiply(d);
                toPerceptual(d, ctx.colorManaged);
                float lw = b[std::size_t(j) * r.w + i] / d[3];
                if (ctx.colorManaged) lw = linearToSrgbFast(lw);
                highlightShadowTone(d, lw, hl_, sh_);
                fromPerceptual(d, ctx.colorManaged);
                premultiply(d);
            }
        }
    }

private:
    NodePtr in_;
    float hl_, sh_;
    std::vector<float> half_;
};

class VignetteNode final : public PointwiseNode {
public:
    VignetteNode(NodePtr in, float intensity, float radius)
        : PointwiseNode(std::move(in)),
          cx_(extent().midX()),
          cy_(extent().midY()),
          invR_(1.0 / std::max(1e-3f, radius)),
          intensity_(intensity) {}
    void applyRow(float* p, int n, int x, int y, const EvalContext&) const override {
        const double dy = (y + 0.5 - cy_) * invR_;
        const float dy2 = float(dy * dy);
        for (int i = 0; i < n; ++i, p += 4) {
            const float dx = float((x + i + 0.5 - cx_) * invR_);
            const float d = std::sqrt(dx * dx + dy2);
            const float f = 1.0f - intensity_ * smoothstep(0.5f, 1.5f, d);
            p[0] *= f;
            p[1] *= f;
            p[2] *= f;
        }
    }

private:
    double cx_, cy_, invR_;
    float intensity_;
};

}  // namespace

Image gaussianBlur(const Image& image, double radius) {
    if (passThrough(image) || !(radius >= 0.1) || !std::isfinite(radius)) return image;
    return Image(std::make_shared<GaussianBlurNode>(image.node(), std::min(radius, 2000.0)));
}

Image unsharpMask(const Image& image, double radius, double intensity) {
    if (passThrough(image) || !(radius >= 0.1) || !std::isfinite(radius) || intensity == 0) return image;
    return Image(std::make_shared<UnsharpMaskNode>(image.extent(), edgeExtended(image), std::min(radius, 2000.0), float(intensity)));
}

Image sharpenLuminance(const Image& image, double sharpness, double radius) {
    if (passThrough(image) || !(radius >= 0.1) || !std::isfinite(radius) || sharpness == 0) return image;
    return Image(std::make_shared<SharpenLuminanceNode>(image.extent(), edgeExtended(image), float(sharpness), std::min(radius, 2000.0)));
}

Image highlightShadowAdjust(const Image& image, double highlightAmount, double shadowAmount, double radius) {
    if (passThrough(image)) return image;
    const float hl = float(1.0 - highlightAmount), sh = float(std::clamp(shadowAmount, -1.0, 1.0));
    if (hl == 0 && sh == 0) return image;
    if (radius >= 0.5 && std::isfinite(radius))
        return Image(std::make_shared<HighlightShadowAreaNode>(image.extent(), edgeExtended(image), hl, sh, std::min(radius, 2000.0)));
    return Image(std::make_shared<HighlightShadowNode>(image.node(), hl, sh));
}

Image vignette(const Image& image, double intensity, double radius) {
    if (passThrough(image) || intensity == 0 || image.extent().isInfinite()) return image;
    return Image(std::make_shared<VignetteNode>(image.node(), float(intensity), float(radius)));
}

}  // namespace imaging
