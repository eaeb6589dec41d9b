#include "platform/imaging/FiltersMorphology.h"

#include "platform/imaging/detail/CvArea.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace imaging {

using namespace detail;

namespace {

class MorphologyNode final : public CvAreaNode {
public:
    MorphologyNode(NodePtr in, int radius, bool maximum)
        : CvAreaNode(in->extent().insetBy(-radius, -radius), in, radius), maximum_(maximum),
          disc_(cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1))) {}

protected:
    void run(const cv::Mat& src, cv::Mat& dst) const override {
        if (maximum_)
            cv::dilate(src, dst, disc_, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        else
            cv::erode(src, dst, disc_, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    }

private:
    bool maximum_;
    cv::Mat disc_;
};

Image morphology(const Image& image, double radius, bool maximum) {
    if (!image.node() || image.extent().isEmpty() || !std::isfinite(radius) || radius < 0.5) return image;
    const int r = int(std::lround(std::min(radius, 500.0)));
    return Image(std::make_shared<MorphologyNode>(image.node(), r, maximum));
}

}  // namespace

Image morphologyMaximum(const Image& image, double radius) { return morphology(image, radius, true); }
Image morphologyMinimum(const Image& image, double radius) { return morphology(image, radius, false); }

}  // namespace imaging
