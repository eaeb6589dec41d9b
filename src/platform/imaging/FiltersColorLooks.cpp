#include "platform/imaging/FiltersColorLooks.h"

#include "platform/imaging/detail/Pointwise.h"
#include "platform/imaging/detail/PerceptualRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

bool passThrough(const Image& image) { return !image.node() || image.extent().isEmpty(); }

// A per-pixel look over perceptual un-premultiplied colour; `Look` maps
// c[0..2] in place, told whether the render is colour-managed.
template <class Look>
class LookNode final : public PerceptualNode {
public:
    LookNode(NodePtr in, Look look) : PerceptualNode(std::move(in)), look_(look) {}
    void applyPerceptualRow(float* p, int n, int, int, const EvalContext& ctx) const override {
        float* q = p;
        for (int i = 0; i < n; ++i, q += 4)
            if (q[3] > 0) look_(q, ctx.colorManaged);
    }

private:
    Look look_;
};

template <class Look>
Image look(const Image& image, Look fn) {
    if (passThrough(image)) return image;
    return Image(std::make_shared<LookNode<Look>>(image.node(), fn));
}

inline float luma(const float* c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

// Components of a colour beside perceptual pixels: sRGB-encoded in a managed
// render (a linear colour is encoded), as given in an unmanaged one.
std::array<float, 3> perceptual(const Color& c, bool managed) {
    if (!c.isLinear || !managed) return {c.red, c.green, c.blue};
    return {linearToSrgbExact(c.red), linearToSrgbExact(c.green), linearToSrgbExact(c.blue)};
}

class CheckerboardNode final : public Node {
public:
    CheckerboardNode(Point c, const Color& c0, const Color& c1, double width, double sharpness)
        : Node(Rect::infinite()), c_(c), c0_(c0), c1_(c1), k_(std::numbers::pi / width),
          soft_(std::max(1 - sharpness, 1e-6)) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        std::array<float, 4> a{c0_.red, c0_.green, c0_.blue, c0_.alpha}, b{c1_.red, c1_.green, c1_.blue, c1_.alpha};
        if (ctx.colorManaged) {
            for (int i = 0; i < 3; ++i) {
                if (!c0_.isLinear) a[i] = srgbToLinearExact(a[i]);
                if (!c1_.isLinear) b[i] = srgbToLinearExact(b[i]);
            }
        }
        premultiply(a.data());
        premultiply(b.data());
        std::vector<double> sx(std::size_t(r.w));
        for (int i = 0; i < r.w; ++i) sx[std::size_t(i)] = std::sin((r.x + i + 0.5 - c_.x) * k_);
        for (int j = 0; j < r.h; ++j) {
            const double sy = std::sin((r.y + j + 0.5 - c_.y) * k_);
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                // The product's sign tells the square; its size how far from an edge.
                const double v = sx[std::size_t(i)] * sy;
                const float t = float(std::clamp(0.5 - 0.5 * v / soft_, 0.0, 1.0));
                for (int c = 0; c < 4; ++c) d[c] = a[c] + (b[c] - a[c]) * t;
            }
        }
    }

private:
    Point c_;
    Color c0_, c1_;
    double k_, soft_;
};

}  // namespace

Image colorPosterize(const Image& image, double levels) {
    if (!std::isfinite(levels) || levels < 2) return image;
    const float n = float(std::min(levels, 65536.0));
    return look(image, [n](float* c, bool) {
        for (int i = 0; i < 3; ++i) {
            const float s = std::clamp(c[i], 0.0f, 1.0f) * n;
            // Truncation is the floor here (0...n), without a library call; NaN stays NaN.
            const float step = s == s ? float(int(s)) : s;
            c[i] = std::min(step, n - 1) / (n - 1);
        }
    });
}

Image falseColor(const Image& image, const Color& color0, const Color& color1) {
    const std::array<float, 3> a[2] = {perceptual(color0, false), perceptual(color0, true)};
    const std::array<float, 3> b[2] = {perceptual(color1, false), perceptual(color1, true)};
    return look(image, [a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1]](float* c, bool managed) {
        const std::array<float, 3>& from = managed ? a1 : a0;
        const std::array<float, 3>& to = managed ? b1 : b0;
        const float l = std::clamp(luma(c), 0.0f, 1.0f);
        for (std::size_t i = 0; i < 3; ++i) c[i] = from[i] + (to[i] - from[i]) * l;
    });
}

Image photoEffectNoir(const Image& image) {
    return look(image, [](float* c, bool) { c[0] = c[1] = c[2] = std::clamp(0.5f + 1.45f * (luma(c) - 0.53f), 0.0f, 1.0f); });
}

Image photoEffectProcess(const Image& image) {
    return look(image, [](float* c, bool) {
        c[0] = std::clamp(0.5f + 1.2f * (c[0] - 0.5f) + 0.04f, 0.0f, 1.0f);
        c[1] = std::clamp(0.5f + 1.1f * (c[1] - 0.5f) + 0.02f, 0.0f, 1.0f);
        c[2] = std::clamp(0.14f + 0.72f * c[2], 0.0f, 1.0f);
    });
}

Image checkerboardGenerator(Point center, const Color& color0, const Color& color1, double width, double sharpness) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(width) || !(width > 0) ||
        !std::isfinite(sharpness))
        return Image::constantColor(color0);
    return Image(std::make_shared<CheckerboardNode>(center, color0, color1, width, std::clamp(sharpness, 0.0, 1.0)));
}

}  // namespace imaging
