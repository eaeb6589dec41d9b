#include "platform/imaging/FiltersCells.h"

#include "platform/imaging/detail/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

// A fixed hash of a square's index: the same cell always gets the same point.
double jitter(long i, long j, std::uint64_t salt) {
    std::uint64_t h = std::uint64_t(i) * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(j) + 0x632BE59BD9B4E019ull + salt) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

class CellNode final : public Node {
public:
    // dotRadius 0: polygons; else dots of that radius on white.
    CellNode(NodePtr in, double cell, Point c, double dotRadius)
        : Node(in->extent()), in_(std::move(in)), s_(cell), c_(c), dot_(dotRadius),
          inputPixels_(pixelsCovering(extent())) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // The squares whose points can be nearest to the region's pixels:
        // one more square on every side (points stay inside 0.1…0.9 of theirs).
        const long i0 = square(r.x + 0.5, c_.x) - 1, i1 = square(r.maxX() - 0.5, c_.x) + 1;
        const long j0 = square(r.y + 0.5, c_.y) - 1, j1 = square(r.maxY() - 0.5, c_.y) + 1;
        const long ni = i1 - i0 + 1, nj = j1 - j0 + 1;
        std::vector<double> px(std::size_t(ni * nj)), py(std::size_t(ni * nj));
        double lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
        for (long j = 0; j < nj; ++j)
            for (long i = 0; i < ni; ++i) {
                const std::size_t k = std::size_t(j * ni + i);
                px[k] = c_.x + (double(i0 + i) + 0.1 + 0.8 * jitter(i0 + i, j0 + j, 1)) * s_;
                py[k] = c_.y + (double(j0 + j) + 0.1 + 0.8 * jitter(i0 + i, j0 + j, 2)) * s_;
                lx = std::min(lx, px[k]), hx = std::max(hx, px[k]);
                ly = std::min(ly, py[k]), hy = std::max(hy, py[k]);
            }
        // Colours at the points: the input's pixel under each, held to the image.
        const IRect need = IRect{int(std::floor(lx)) - 1, int(std::floor(ly)) - 1, int(std::ceil(hx - lx)) + 3,
                                 int(std::ceil(hy - ly)) + 3}
                               .intersected(inputPixels_);
        std::vector<float> colour(std::size_t(ni * nj) * 4, 0.0f);
        if (!need.empty()) {
            Tile src(need);
            evaluate(in_.get(), ctx, src);
            for (std::size_t k = 0; k < px.size(); ++k) {
                const int x = std::clamp(int(std::floor(px[k])), need.x, need.maxX() - 1);
                const int y = std::clamp(int(std::floor(py[k])), need.y, need.maxY() - 1);
                std::copy_n(src.row(y) + std::size_t(x - need.x) * 4, 4, colour.data() + k * 4);
            }
        }
        std::vector<float> alpha;
        if (dot_ > 0) {
            // The paper keeps the input's coverage.
            Tile a(r);
            evaluate(in_.get(), ctx, a);
            alpha.resize(std::size_t(r.w) * r.h);
            for (int j = 0; j < r.h; ++j)
                for (int i = 0; i < r.w; ++i) alpha[std::size_t(j) * r.w + i] = a.row(r.y + j)[std::size_t(i) * 4 + 3];
        }
        for (int j = 0; j < r.h; ++j) {
            const double y = r.y + j + 0.5;
            const long sj = square(y, c_.y) - j0;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const double x = r.x + i + 0.5;
                const long si = square(x, c_.x) - i0;
                double best = INFINITY;
                std::size_t bestK = 0;
                for (long dj = -1; dj <= 1; ++dj)
                    for (long di = -1; di <= 1; ++di) {
                        const std::size_t k = std::size_t((sj + dj) * ni + si + di);
                        const double ddx = px[k] - x, ddy = py[k] - y, d2 = ddx * ddx + ddy * ddy;
                        if (d2 < best) best = d2, bestK = k;
                    }
                if (dot_ > 0 && best > dot_ * dot_) {
                    const float a = alpha[std::size_t(j) * r.w + i];
                    d[0] = d[1] = d[2] = d[3] = a;
                } else {
                    std::copy_n(colour.data() + bestK * 4, 4, d);
                }
            }
        }
    }

private:
    long square(double v, double origin) const { return long(std::floor((v - origin) / s_)); }

    NodePtr in_;
    double s_;
    Point c_;
    double dot_;
    IRect inputPixels_;
};

Image cells(const Image& image, double radius, Point center, bool dots) {
    if (!image.node() || image.extent().isEmpty() || image.extent().isInfinite() || !std::isfinite(radius) ||
        !(radius >= 1) || !std::isfinite(center.x) || !std::isfinite(center.y))
        return image;
    if (pixelsCovering(image.extent()).empty()) return image;
    const double r = std::min(radius, 1.0e5);
    return Image(std::make_shared<CellNode>(image.node(), dots ? 1.5 * r : r, center, dots ? r : 0));
}

}  // namespace

Image crystallize(const Image& image, double radius, Point center) { return cells(image, radius, center, false); }
Image pointillize(const Image& image, double radius, Point center) { return cells(image, radius, center, true); }

}  // namespace imaging
