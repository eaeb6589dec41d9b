#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"

#include <algorithm>
#include <cmath>

namespace imaging {

using namespace detail;

namespace {

class EdgesNode final : public Node {
public:
    EdgesNode(NodePtr clampedInput, const Rect& extent, double intensity)
        : Node(extent), in_(std::move(clampedInput)), k_(float(intensity) / 4.0f) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        Tile src(r.grown(1, 1));
        evaluate(in_.get(), ctx, src);
        const std::ptrdiff_t row = src.stride();
        for (int j = 0; j < r.h; ++j) {
            // Rows bottom-up: `below`, `mid`, `above` around output row j.
            const float* below = src.row(r.y + j - 1) + 4;
            const float* mid = below + row;
            const float* above = mid + row;
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4, below += 4, mid += 4, above += 4) {
                const float a = mid[3];
                for (int c = 0; c < 3; ++c) {
                    const float gx = (below[c + 4] + 2 * mid[c + 4] + above[c + 4]) - (below[c - 4] + 2 * mid[c - 4] + above[c - 4]);
                    const float gy = (above[c - 4] + 2 * above[c] + above[c + 4]) - (below[c - 4] + 2 * below[c] + below[c + 4]);
                    const float m = std::sqrt(gx * gx + gy * gy) * k_;
                    d[c] = std::clamp(std::isfinite(m) ? m : 0.0f, 0.0f, a);
                }
                d[3] = a;
            }
        }
    }

private:
    NodePtr in_;
    float k_;
};

}  // namespace

Image edges(const Image& image, double intensity) {
    if (!image.node() || image.extent().isEmpty()) return image;
    if (!std::isfinite(intensity)) intensity = 0;
    return Image(std::make_shared<EdgesNode>(image.clampedToExtent().node(), image.extent(), intensity));
}

}  // namespace imaging
