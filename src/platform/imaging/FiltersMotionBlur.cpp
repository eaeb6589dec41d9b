#include "platform/imaging/FiltersMotionBlur.h"

#include "platform/imaging/detail/CvArea.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

// A line of 2r + 1 taps at the angle, each tap bilinearly split over its
// neighbours, normalised; rows of the kernel go up in y as the engine's do.
cv::Mat lineKernel(int r, double angle) {
    const int size = 2 * r + 1;
    cv::Mat k = cv::Mat::zeros(size, size, CV_32F);
    const double c = std::cos(angle), s = std::sin(angle);
    for (int t = -r; t <= r; ++t) {
        const double x = r + t * c, y = r + t * s;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        auto add = [&](int px, int py, double w) {
            if (px >= 0 && py >= 0 && px < size && py < size) k.at<float>(py, px) += float(w);
        };
        add(x0, y0, (1 - fx) * (1 - fy));
        add(x0 + 1, y0, fx * (1 - fy));
        add(x0, y0 + 1, (1 - fx) * fy);
        add(x0 + 1, y0 + 1, fx * fy);
    }
    return k / cv::sum(k)[0];
}

class MotionBlurNode final : public CvAreaNode {
public:
    MotionBlurNode(NodePtr in, int radius, double angle)
        : CvAreaNode(in->extent().insetBy(-radius, -radius), in, radius), kernel_(lineKernel(radius, angle)) {}

protected:
    void run(const cv::Mat& src, cv::Mat& dst) const override {
        cv::filter2D(src, dst, CV_32F, kernel_, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    }

private:
    cv::Mat kernel_;
};

class ZoomBlurNode final : public Node {
public:
    ZoomBlurNode(NodePtr in, Point c, double amount)
        : Node(in->extent()), in_(std::move(in)), c_(c), k_(amount / 100), inputPixels_(pixelsCovering(extent())) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // The rays of the region run from its pixels to the region pulled
        // towards the centre by the amount: the input box covers both.
        const double x0 = r.x + 0.5 - c_.x, x1 = r.maxX() - 0.5 - c_.x;
        const double y0 = r.y + 0.5 - c_.y, y1 = r.maxY() - 0.5 - c_.y;
        const double s = std::max(1 - k_, -1.0);
        const double lx = std::min({x0, x1, x0 * s, x1 * s}) + c_.x, hx = std::max({x0, x1, x0 * s, x1 * s}) + c_.x;
        const double ly = std::min({y0, y1, y0 * s, y1 * s}) + c_.y, hy = std::max({y0, y1, y0 * s, y1 * s}) + c_.y;
        const IRect need = IRect{int(std::floor(lx - 1)), int(std::floor(ly - 1)), int(std::ceil(hx - lx)) + 3,
                                 int(std::ceil(hy - ly)) + 3}
                               .intersected(inputPixels_);
        if (need.empty()) {
            zeroRect(out, stride, r.w, r.h);
            return;
        }
        Tile src(need);
        evaluate(in_.get(), ctx, src);
        // One tap per pixel of the longest streak in the region, at most 64.
        const double far = std::max(std::hypot(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1))), 1.0);
        const int taps = std::clamp(int(std::ceil(far * k_)), 1, 64);
        const float inv = 1.0f / float(taps);
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const double dx = r.x + i + 0.5 - c_.x;
                float acc[4] = {0, 0, 0, 0};
                for (int t = 0; t < taps; ++t) {
                    const double f = 1 - k_ * (t + 0.5) / taps;
                    sample(src, float(c_.x + dx * f - 0.5), float(c_.y + dy * f - 0.5), acc);
                }
                for (int c = 0; c < 4; ++c) d[c] = acc[c] * inv;
            }
        }
    }

private:
    // Adds the bilinear sample at pixel-index (u, v), the tile's edge pixels repeated.
    static void sample(const Tile& t, float u, float v, float* acc) {
        const int xMax = t.rect.maxX() - 1, yMax = t.rect.maxY() - 1;
        u = std::clamp(u, float(t.rect.x), float(xMax));
        v = std::clamp(v, float(t.rect.y), float(yMax));
        const int xa = int(u), ya = int(v);
        const int xb = std::min(xa + 1, xMax), yb = std::min(ya + 1, yMax);
        const float ax = u - float(xa), ay = v - float(ya);
        const float* p00 = t.row(ya) + std::size_t(xa - t.rect.x) * 4;
        const float* p10 = t.row(ya) + std::size_t(xb - t.rect.x) * 4;
        const float* p01 = t.row(yb) + std::size_t(xa - t.rect.x) * 4;
        const float* p11 = t.row(yb) + std::size_t(xb - t.rect.x) * 4;
        for (int c = 0; c < 4; ++c) {
            const float lo = p00[c] + (p10[c] - p00[c]) * ax, hi = p01[c] + (p11[c] - p01[c]) * ax;
            acc[c] += lo + (hi - lo) * ay;
        }
    }

    NodePtr in_;
    Point c_;
    double k_;
    IRect inputPixels_;
};

}  // namespace

Image motionBlur(const Image& image, double radius, double angle) {
    if (!image.node() || image.extent().isEmpty() || !std::isfinite(radius) || !std::isfinite(angle) || radius < 0.5)
        return image;
    const int r = int(std::lround(std::min(radius, 1000.0)));
    return Image(std::make_shared<MotionBlurNode>(image.node(), r, angle));
}

Image zoomBlur(const Image& image, Point center, double amount) {
    if (!image.node() || image.extent().isEmpty() || image.extent().isInfinite() || !std::isfinite(center.x) ||
        !std::isfinite(center.y) || !std::isfinite(amount) || !(amount > 0))
        return image;
    if (pixelsCovering(image.extent()).empty()) return image;
    return Image(std::make_shared<ZoomBlurNode>(image.node(), center, std::min(amount, 200.0)));
}

}  // namespace imaging
