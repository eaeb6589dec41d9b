#include "platform/imaging/detail/CvArea.h"

#include <opencv2/core.hpp>

namespace imaging::detail {

void CvAreaNode::evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const {
    Tile src(r.grown(halo_, halo_));
    evaluate(in_.get(), ctx, src);
    const cv::Mat whole(src.rect.h, src.rect.w, CV_32FC4, src.px.data(), std::size_t(src.stride()) * sizeof(float));
    const cv::Mat region = whole(cv::Rect(halo_, halo_, r.w, r.h));
    cv::Mat dst(r.h, r.w, CV_32FC4, out, std::size_t(stride) * sizeof(float));
    run(region, dst);
}

}  // namespace imaging::detail
