#pragma once
// Internal to the imaging engine: OpenCV filters as area nodes.
#include "platform/imaging/detail/Node.h"

namespace cv {
class Mat;
}

namespace imaging::detail {

// Evaluates the input over the region plus `halo` pixels on every side and
// hands both to `run` as CV_32FC4 matrices over the engine's own buffers, no
// copy: `src` is the region inside the larger input (an OpenCV filter reads
// its halo from around it), `dst` the output rows. Rows go bottom-up (y up).
class CvAreaNode : public Node {
public:
    CvAreaNode(const Rect& extent, NodePtr in, int halo) : Node(extent), in_(std::move(in)), halo_(halo) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const final;

protected:
    virtual void run(const cv::Mat& src, cv::Mat& dst) const = 0;

private:
    NodePtr in_;
    int halo_;
};

}  // namespace imaging::detail
