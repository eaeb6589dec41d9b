#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Transfer.h"

#include <array>
#include <cstdint>

namespace imaging {

using namespace detail;

namespace {

// Un-premultiplied working-space components of a colour for a render.
std::array<float, 4> working(const Color& c, bool managed) {
    std::array<float, 4> v{c.red, c.green, c.blue, c.alpha};
    if (managed && !c.isLinear)
        for (int i = 0; i < 3; ++i) v[i] = srgbToLinearExact(v[i]);
    return v;
}

// Interpolates premultiplied colours, so a colour fading to clear keeps its hue.
inline void writeMix(float* d, std::array<float, 4> a, std::array<float, 4> b, float t) {
    premultiply(a.data());
    premultiply(b.data());
    for (int c = 0; c < 4; ++c) d[c] = a[c] + (b[c] - a[c]) * t;
}

class RadialGradientNode final : public Node {
public:
    RadialGradientNode(Point c, double r0, double r1, const Color& c0, const Color& c1)
        : Node(Rect::infinite()), c_(c), r0_(r0), r1_(r1), c0_(c0), c1_(c1) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const auto a = working(c0_, ctx.colorManaged), b = working(c1_, ctx.colorManaged);
        const double span = r1_ - r0_;
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const double dx = r.x + i + 0.5 - c_.x;
                const double dist = std::sqrt(dx * dx + dy * dy);
                float t;
                if (span > 1e-9)
                    t = float(std::clamp((dist - r0_) / span, 0.0, 1.0));
                else if (span < -1e-9)
                    t = float(std::clamp((r0_ - dist) / -span, 0.0, 1.0));
                else
                    t = dist < r0_ ? 0.0f : 1.0f;
                writeMix(d, a, b, t);
            }
        }
    }

private:
    Point c_;
    double r0_, r1_;
    Color c0_, c1_;
};

class LinearGradientNode final : public Node {
public:
    LinearGradientNode(Point p0, Point p1, const Color& c0, const Color& c1)
        : Node(Rect::infinite()), p0_(p0), p1_(p1), c0_(c0), c1_(c1) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const auto a = working(c0_, ctx.colorManaged), b = working(c1_, ctx.colorManaged);
        const double vx = p1_.x - p0_.x, vy = p1_.y - p0_.y, len2 = vx * vx + vy * vy;
        for (int j = 0; j < r.h; ++j) {
            const double py = r.y + j + 0.5 - p0_.y;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const double px = r.x + i + 0.5 - p0_.x;
                const float t = len2 > 0 ? float(std::clamp((px * vx + py * vy) / len2, 0.0, 1.0)) : 0.0f;
                writeMix(d, a, b, t);
            }
        }
    }

private:
    Point p0_, p1_;
    Color c0_, c1_;
};

inline std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

class RandomNode final : public Node {
public:
    RandomNode() : Node(Rect::infinite()) {}
    void evalRegion(const EvalContext&, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        constexpr float k = 1.0f / 16777216.0f;
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            const std::uint32_t hy = hash32(std::uint32_t(r.y + j) * 0x9E3779B9u + 0x632BE5ABu);
            for (int i = 0; i < r.w; ++i, d += 4) {
                std::uint32_t h = hash32(std::uint32_t(r.x + i) ^ hy);
                d[0] = float(h >> 8) * k;
                h = hash32(h + 0x68E31DA4u);
                d[1] = float(h >> 8) * k;
                h = hash32(h + 0xB5297A4Du);
                d[2] = float(h >> 8) * k;
                d[3] = 1.0f;
            }
        }
    }
};

class StarShineNode final : public Node {
public:
    StarShineNode(Point c, const Color& color, double radius, double crossScale, double crossAngle,
                  double crossOpacity, double crossWidth, double epsilon)
        : Node(Rect::infinite()),
          c_(c),
          color_(color),
          radius_(std::max(radius, 1e-3)),
          length_(std::max(crossScale, 0.0) * std::max(radius, 1e-3)),
          cos_(std::cos(crossAngle)),
          sin_(std::sin(crossAngle)),
          rayStrength_(std::exp(std::clamp(crossOpacity, -20.0, 5.0))),
          width_(std::max(crossWidth, 0.1)),
          edge_(std::exp(std::clamp(epsilon, -8.0, 8.0) * 0.25)) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const auto col = working(color_, ctx.colorManaged);
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const double dx = r.x + i + 0.5 - c_.x;
                const double dist = std::sqrt(dx * dx + dy * dy) / radius_;
                // A bright core with a soft halo.
                double v = std::exp(-dist * dist * 2.0 * edge_) + 0.25 * std::exp(-dist * 1.5);
                if (length_ > 0 && rayStrength_ > 0) {
                    const double along1 = dx * cos_ + dy * sin_, across1 = -dx * sin_ + dy * cos_;
                    for (const auto& [along, across] : {std::pair{along1, across1}, std::pair{across1, along1}}) {
                        const double fall = std::max(0.0, 1.0 - std::fabs(along) / length_);
                        if (fall <= 0) continue;
                        const double w = width_ * (0.5 + fall);
                        v += rayStrength_ * fall * fall * std::exp(-across * across / (2 * w * w));
                    }
                }
                const float a = float(std::min(1.0, v)) * col[3];
                d[0] = col[0] * a;
                d[1] = col[1] * a;
                d[2] = col[2] * a;
                d[3] = a;
            }
        }
    }

private:
    Point c_;
    Color color_;
    double radius_, length_, cos_, sin_, rayStrength_, width_, edge_;
};

}  // namespace

Image randomGenerator() { return Image(std::make_shared<RandomNode>()); }

Image radialGradient(Point center, double radius0, double radius1, const Color& color0, const Color& color1) {
    return Image(std::make_shared<RadialGradientNode>(center, radius0, radius1, color0, color1));
}

Image linearGradient(Point point0, Point point1, const Color& color0, const Color& color1) {
    return Image(std::make_shared<LinearGradientNode>(point0, point1, color0, color1));
}

Image starShineGenerator(Point center, const Color& color, double radius, double crossScale, double crossAngle,
                         double crossOpacity, double crossWidth, double epsilon) {
    return Image(std::make_shared<StarShineNode>(center, color, radius, crossScale, crossAngle, crossOpacity,
                                                 crossWidth, epsilon));
}

}  // namespace imaging
