#include "platform/imaging/FiltersDistortion.h"

#include "platform/imaging/detail/Node.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

enum class Warp { bump, hole, twirl };

class DistortionNode final : public Node {
public:
    DistortionNode(NodePtr in, Warp warp, Point c, double radius, double amount)
        : Node(in->extent()), in_(std::move(in)), warp_(warp), c_(c), radius_(radius), amount_(amount),
          inputPixels_(pixelsCovering(in_->extent())),
          circleBox_(enclosingPixels(Rect(c.x - radius, c.y - radius, 2 * radius, 2 * radius))) {
        if (warp_ != Warp::twirl) return;
        // The turn depends on the distance alone: a table of its cosine and
        // sine over t spares two calls per pixel.
        turn_.resize(2 * (kTurnSteps + 2));
        for (int i = 0; i <= kTurnSteps + 1; ++i) {
            const double t = std::min(double(i) / kTurnSteps, 1.0), a = amount_ * (1 - t) * (1 - t);
            turn_[std::size_t(2 * i)] = std::cos(a);
            turn_[std::size_t(2 * i + 1)] = std::sin(a);
        }
    }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        evaluate(in_.get(), ctx, r, out, stride);
        const IRect inside = r.intersected(circleBox_);
        if (inside.empty()) return;
        // First the source position of every output pixel inside the circle,
        // then the input over just the box those positions need.
        const std::size_t n = std::size_t(inside.w) * inside.h;
        std::vector<float> u(n), v(n);
        std::vector<unsigned char> moved(n, 0);
        double minU = INFINITY, minV = INFINITY, maxU = -INFINITY, maxV = -INFINITY;
        const double lastX = inputPixels_.maxX() - 1, lastY = inputPixels_.maxY() - 1;
        for (int j = 0; j < inside.h; ++j) {
            const double dy = inside.y + j + 0.5 - c_.y;
            for (int i = 0; i < inside.w; ++i) {
                const double dx = inside.x + i + 0.5 - c_.x;
                const double d2 = dx * dx + dy * dy;
                if (d2 >= radius_ * radius_) continue;
                double sx = dx, sy = dy;
                source(dx, dy, std::sqrt(d2) / radius_, sx, sy);
                // Pixel-index coordinates (centres at whole numbers), held on
                // the image so its border is repeated rather than faded.
                const double pu = std::clamp(c_.x + sx - 0.5, double(inputPixels_.x), lastX);
                const double pv = std::clamp(c_.y + sy - 0.5, double(inputPixels_.y), lastY);
                const std::size_t k = std::size_t(j) * inside.w + i;
                u[k] = float(pu);
                v[k] = float(pv);
                moved[k] = 1;
                minU = std::min(minU, pu);
                maxU = std::max(maxU, pu);
                minV = std::min(minV, pv);
                maxV = std::max(maxV, pv);
            }
        }
        if (!(minU <= maxU)) return;
        const int x0 = int(std::floor(minU)), y0 = int(std::floor(minV));
        // Held to the radius's square too: only at the rim could a bilinear
        // neighbour lie beyond it, where the displacement is all but nothing.
        const IRect need = IRect{x0, y0, int(std::floor(maxU)) + 2 - x0, int(std::floor(maxV)) + 2 - y0}
                               .intersected(inputPixels_)
                               .intersected(circleBox_);
        if (need.empty()) return;
        Tile src(need);
        evaluate(in_.get(), ctx, src);
        for (int j = 0; j < inside.h; ++j) {
            float* d = out + std::ptrdiff_t(inside.y - r.y + j) * stride + std::ptrdiff_t(inside.x - r.x) * 4;
            for (int i = 0; i < inside.w; ++i, d += 4) {
                const std::size_t k = std::size_t(j) * inside.w + i;
                if (moved[k]) sampleEdge(src, u[k], v[k], d);
            }
        }
    }

private:
    // Offset from the centre of the point shown at offset (dx, dy), t = distance / radius < 1.
    void source(double dx, double dy, double t, double& sx, double& sy) const {
        switch (warp_) {
        case Warp::bump: {
            const double q = 1 - t * t;
            const double f = 1 - amount_ * q * q;
            sx = dx * f;
            sy = dy * f;
            return;
        }
        case Warp::hole: {
            const double f = 1 - 0.9 * (1 - t) * (1 - t);
            sx = dx * f;
            sy = dy * f;
            return;
        }
        case Warp::twirl: {
            const double u = t * kTurnSteps;
            const int i = std::min(int(u), kTurnSteps);
            const double f = u - i;
            const double* p = turn_.data() + 2 * i;
            const double cs = p[0] + (p[2] - p[0]) * f, sn = p[1] + (p[3] - p[1]) * f;
            sx = dx * cs - dy * sn;
            sy = dx * sn + dy * cs;
            return;
        }
        }
    }

    // Bilinear sample held on the tile: its edge pixels repeat.
    static void sampleEdge(const Tile& t, float u, float v, float* dst) {
        const int xMax = t.rect.maxX() - 1, yMax = t.rect.maxY() - 1;
        u = std::clamp(u, float(t.rect.x), float(xMax));
        v = std::clamp(v, float(t.rect.y), float(yMax));
        const float fu = std::floor(u), fv = std::floor(v);
        const int xa = std::clamp(int(fu), t.rect.x, xMax), ya = std::clamp(int(fv), t.rect.y, yMax);
        const int xb = std::min(xa + 1, xMax), yb = std::min(ya + 1, yMax);
        const float ax = u - fu, ay = v - fv;
        auto at = [&](int x, int y) { return t.px.data() + (std::size_t(y - t.rect.y) * t.rect.w + (x - t.rect.x)) * 4; };
        const float *p00 = at(xa, ya), *p10 = at(xb, ya), *p01 = at(xa, yb), *p11 = at(xb, yb);
        for (int c = 0; c < 4; ++c) {
            const float top = p00[c] + (p10[c] - p00[c]) * ax;
            const float bottom = p01[c] + (p11[c] - p01[c]) * ax;
            dst[c] = top + (bottom - top) * ay;
        }
    }

    static constexpr int kTurnSteps = 2048;

    NodePtr in_;
    Warp warp_;
    Point c_;
    double radius_, amount_;
    IRect inputPixels_, circleBox_;
    std::vector<double> turn_;  // cos, sin of the twirl's turn at t = i / kTurnSteps
};

Image distort(const Image& image, Warp warp, Point center, double radius, double amount) {
    if (!image.node() || image.extent().isEmpty() || image.extent().isInfinite()) return image;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || !(radius > 0) ||
        !std::isfinite(amount))
        return image;
    if (pixelsCovering(image.extent()).empty()) return image;
    return Image(std::make_shared<DistortionNode>(image.node(), warp, center, radius, amount));
}

}  // namespace

Image bumpDistortion(const Image& image, Point center, double radius, double scale) {
    if (scale == 0) return image;
    return distort(image, Warp::bump, center, radius, std::isfinite(scale) ? std::clamp(scale, -1.0, 1.0) : scale);
}

Image holeDistortion(const Image& image, Point center, double radius) {
    return distort(image, Warp::hole, center, radius, 0);
}

Image twirlDistortion(const Image& image, Point center, double radius, double angle) {
    if (angle == 0) return image;
    return distort(image, Warp::twirl, center, radius, angle);
}

}  // namespace imaging
