#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/CvArea.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace imaging {

using namespace detail;

namespace {

// OpenCV's 3 × 3 Sobel pair over the clamped input, then the magnitude.
class EdgesNode final : public CvAreaNode {
public:
    EdgesNode(NodePtr clampedInput, const Rect& extent, double intensity)
        : CvAreaNode(extent, std::move(clampedInput), 1), k_(float(intensity) / 4.0f) {}

protected:
    void run(const cv::Mat& src, cv::Mat& dst) const override {
        cv::Mat gx, gy;
        cv::Sobel(src, gx, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::Sobel(src, gy, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
        for (int j = 0; j < dst.rows; ++j) {
            const float* a = src.ptr<float>(j);
            const float* x = gx.ptr<float>(j);
            const float* y = gy.ptr<float>(j);
            float* d = dst.ptr<float>(j);
            for (int i = 0; i < dst.cols * 4; i += 4) {
                const float alpha = a[i + 3];
                for (int c = 0; c < 3; ++c) {
                    const float m = std::sqrt(x[i + c] * x[i + c] + y[i + c] * y[i + c]) * k_;
                    d[i + c] = std::clamp(std::isfinite(m) ? m : 0.0f, 0.0f, alpha);
                }
                d[i + 3] = alpha;
            }
        }
    }

private:
    float k_;
};

}  // namespace

Image edges(const Image& image, double intensity) {
    if (!image.node() || image.extent().isEmpty()) return image;
    if (!std::isfinite(intensity)) intensity = 0;
    return Image(std::make_shared<EdgesNode>(image.clampedToExtent().node(), image.extent(), intensity));
}

}  // namespace imaging
