// Binarising a grey map into a mask, and the "process" photo look.
#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Pointwise.h"

#include <cmath>
#include <memory>

namespace imaging {

using namespace detail;

namespace {

// Binarises each colour channel: a channel whose unpremultiplied value exceeds the threshold
// becomes its alpha, otherwise 0. Alpha itself is unchanged.
class ThresholdNode final : public PointwiseNode {
public:
    ThresholdNode(NodePtr in, float threshold) : PointwiseNode(std::move(in)), threshold_(threshold) {}
    void applyRow(float* p, int n, int, int, const EvalContext&) const override {
        for (int i = 0; i < n; ++i, p += 4) {
            const float a = p[3];
            if (!(a > 0)) continue;
            // Example: alpha 0.5 and a channel of 0.3 unpremultiply to 0.6, which is above a 0.5
            // threshold, so the channel becomes 0.5.
            for (int c = 0; c < 3; ++c) p[c] = p[c] / a > threshold_ ? a : 0.0f;  // stays premultiplied
        }
    }

private:
    float threshold_;
};

}  // namespace

Image colorThreshold(const Image& image, double threshold) {
    if (!image.node() || image.extent().isEmpty()) return image;
    // A threshold that is not finite becomes 0.
    const float t = std::isfinite(threshold) ? float(threshold) : 0.0f;
    return Image(std::make_shared<ThresholdNode>(image.node(), t));
}

}  // namespace imaging
