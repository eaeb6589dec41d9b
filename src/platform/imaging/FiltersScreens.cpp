/*
 * Renders an image as a black-and-white halftone. Each covered pixel's perceptual luminance is
 * compared with a cosine pattern, and the outcome becomes a grey clamped to 0…1. The pattern
 * varies with the distance from a centre (rings) or with the signed distance across parallel
 * lines. lineScreen and circularScreen pick the pattern form, screen checks the parameters and
 * builds a ScreenNode, and the node rewrites rows in perceptual space through PerceptualNode.
 */
#include "platform/imaging/FiltersScreens.h"

#include "platform/imaging/detail/Pointwise.h"
#include "platform/imaging/detail/PerceptualRows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace imaging {

using namespace detail;

namespace {

class ScreenNode final : public PerceptualNode {
public:
    // rings: distance from the centre; else distance across lines along (nx, ny).
    ScreenNode(NodePtr in, Point c, bool rings, double angle, double width, double sharpness)
        : PerceptualNode(std::move(in)), c_(c), rings_(rings), nx_(-std::sin(angle)), ny_(std::cos(angle)),
          k_(2 * std::numbers::pi / width), soft_(float(std::clamp(1 - sharpness, 1e-4, 1.0))) {}
    void applyPerceptualRow(float* px, int n, int x, int y, const EvalContext& ctx) const override {
        const double dy = y + 0.5 - c_.y;
        float* p = px;
        for (int i = 0; i < n; ++i, p += 4) {
            // Pixels whose alpha is zero, negative or NaN are left as they are.
            if (!(p[3] > 0)) continue;
            const double dx = x + i + 0.5 - c_.x;
            const double d = rings_ ? std::sqrt(dx * dx + dy * dy) : dx * nx_ + dy * ny_;
            // The pattern keeps half the softness from either end, so white
            // paper stays white and black stays black.
            const float s = soft_ / 2 + (1 - soft_) * float(0.5 + 0.5 * std::cos(d * k_));
            const float l = luminance(p[0], p[1], p[2]);
            // With sharpness 0.7 the softness is 0.3 and s runs from 0.15 to 0.85: luminance 1
            // against the peak gives 0.5 + 0.15 ÷ 0.3 = 1, and luminance 0 against the trough
            // gives 0.5 − 0.15 ÷ 0.3 = 0.
            p[0] = p[1] = p[2] = std::clamp(0.5f + (l - s) / soft_, 0.0f, 1.0f);
        }
    }

private:
    Point c_;
    bool rings_;
    double nx_, ny_, k_;
    float soft_;
};

Image screen(const Image& image, Point c, bool rings, double angle, double width, double sharpness) {
    if (!image.node() || image.extent().isEmpty() || !std::isfinite(c.x) || !std::isfinite(c.y) ||
        !std::isfinite(angle) || !std::isfinite(width) || !(width >= 1) || !std::isfinite(sharpness))
        return image;
    // Sharpness is clamped to 0…1 here, only after the finiteness check has passed.
    return Image(std::make_shared<ScreenNode>(image.node(), c, rings, angle, width, std::clamp(sharpness, 0.0, 1.0)));
}

}  // namespace

Image lineScreen(const Image& image, Point center, double angle, double width, double sharpness) {
    return screen(image, center, false, angle, width, sharpness);
}

Image circularScreen(const Image& image, Point center, double width, double sharpness) {
    return screen(image, center, true, 0, width, sharpness);
}

}  // namespace imaging
