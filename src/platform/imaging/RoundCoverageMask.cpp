/*
 * Makes a radial dab mask as a node that computes each pixel's coverage from the distance between
 * its centre and the mask centre, writing the same value to all four channels. roundCoverageMask
 * rejects unusable numbers and clamps inner into [0, outer] before building the node.
 */
#include "platform/imaging/RoundCoverageMask.h"

#include "platform/imaging/detail/Node.h"

#include <algorithm>
#include <cmath>

namespace imaging {

using namespace detail;

namespace {

class RoundCoverageNode final : public Node {
public:
    // The extent is the square around the outer radius, so nothing is evaluated beyond it.
    RoundCoverageNode(Point c, double inner, double outer, double peak)
        : Node(Rect(c.x - outer, c.y - outer, 2 * outer, 2 * outer)), c_(c), inner_(inner), outer_(outer),
          peak_(float(peak)) {}
    void evalRegion(const EvalContext&, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const double span = outer_ - inner_;
        // Compares squared distances, so sqrt is only taken inside the ramp.
        const double inner2 = inner_ * inner_, outer2 = outer_ * outer_;
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            // Measures from pixel centres, hence the + 0.5.
            const double dy = r.y + j + 0.5 - c_.y;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const double dx = r.x + i + 0.5 - c_.x;
                const double d2 = dx * dx + dy * dy;
                float k;
                if (span > 1e-9) {
                    // A linear falloff between the radii. For example, inner 2, outer 4 and
                    // distance 3 give peak * (1 - 1/2) = peak / 2.
                    k = d2 <= inner2 ? peak_ : d2 >= outer2 ? 0.0f : peak_ * float(1 - (std::sqrt(d2) - inner_) / span);
                } else {
                    // When inner equals outer the edge is hard, and a pixel exactly on the radius
                    // is left out.
                    k = d2 < inner2 ? peak_ : 0.0f;
                }
                d[0] = d[1] = d[2] = d[3] = k;
            }
        }
    }

private:
    Point c_;
    double inner_, outer_;
    float peak_;
};

}  // namespace

Image roundCoverageMask(Point center, double inner, double outer, double peak) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(inner) || !std::isfinite(outer) ||
        !std::isfinite(peak) || !(outer > 0))
        return Image();
    return Image(std::make_shared<RoundCoverageNode>(center, std::clamp(inner, 0.0, outer), outer, peak));
}

}  // namespace imaging
