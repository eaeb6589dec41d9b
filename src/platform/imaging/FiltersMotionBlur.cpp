#include "platform/imaging/FiltersMotionBlur.h"

#include "platform/imaging/detail/CvArea.h"
#include "platform/imaging/detail/Simd.h"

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
        // The streak's points as fractions of the way to the centre, shared
        // by every pixel of the region.
        double along[64];
        for (int t = 0; t < taps; ++t) along[t] = 1 - k_ * (t + 0.5) / taps;
        // A few rows at a time, tap by tap: one tap of neighbouring pixels reads
        // neighbouring input, so the long streaks stay in cache, and a tap's
        // columns serve every row. Each pixel still adds its taps in order.
        constexpr int kRows = 16;
        std::vector<V> acc(std::size_t(r.w) * kRows);
        std::vector<Tap> cols(std::size_t(r.w));
        const V inv = V::splat(1.0f / float(taps));
        for (int j0 = 0; j0 < r.h; j0 += kRows) {
            const int rows = std::min(kRows, r.h - j0);
            std::fill(acc.begin(), acc.end(), V::splat(0.0f));
            for (int t = 0; t < taps; ++t) {
                const double f = along[t];
                for (int i = 0; i < r.w; ++i)
                    cols[std::size_t(i)] = tap(float(c_.x + (r.x + i + 0.5 - c_.x) * f - 0.5), src.rect.x, src.rect.w);
                for (int j = 0; j < rows; ++j) {
                    const Tap ty = tap(float(c_.y + (r.y + j0 + j + 0.5 - c_.y) * f - 0.5), src.rect.y, src.rect.h);
                    const float* r0 = src.px.data() + std::size_t(ty.a) / 4 * src.rect.w * 4;
                    const float* r1 = src.px.data() + std::size_t(ty.b) / 4 * src.rect.w * 4;
                    const V ay = V::splat(ty.w);
                    V* a = acc.data() + std::size_t(j) * r.w;
                    for (int i = 0; i < r.w; ++i) {
                        const Tap& tx = cols[std::size_t(i)];
                        const V ax = V::splat(tx.w);
                        const V p00 = V::load(r0 + tx.a), p10 = V::load(r0 + tx.b);
                        const V p01 = V::load(r1 + tx.a), p11 = V::load(r1 + tx.b);
                        const V lo = p00 + (p10 - p00) * ax, hi = p01 + (p11 - p01) * ax;
                        a[i] = a[i] + (lo + (hi - lo) * ay);
                    }
                }
            }
            for (int j = 0; j < rows; ++j) {
                float* d = out + (j0 + j) * stride;
                const V* a = acc.data() + std::size_t(j) * r.w;
                for (int i = 0; i < r.w; ++i) (a[i] * inv).store(d + std::size_t(i) * 4);
            }
        }
    }

private:
    // One axis of a bilinear sample at pixel index u on a buffer whose pixels
    // run from `first` for `size`, its edge pixels repeated: the float offsets
    // (4 per pixel) of the two pixels and the weight of the second.
    struct Tap {
        int a, b;
        float w;
    };
    static Tap tap(float u, int first, int size) {
        const int last = first + size - 1;
        u = std::clamp(u, float(first), float(last));
        const int i = int(u);
        return {(i - first) * 4, (std::min(i + 1, last) - first) * 4, u - float(i)};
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
