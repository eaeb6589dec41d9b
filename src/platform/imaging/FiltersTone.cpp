/*
 * Tone curves and hue rotation as per-pixel colour filters. MonotoneCurve turns five control
 * points into a clamped piecewise cubic. Non-finite points take the identity's place, the points
 * are sorted, repeated x values are dropped and then tangents are computed. toneCurve bakes such a
 * curve into ToneCurveNode's lookup table, which is applied to each colour channel in perceptual
 * space, while toneCurveValue evaluates the curve directly. hueAdjust builds a 3×3 matrix that
 * turns chroma around the luminance axis, and HueAdjustNode applies it to each pixel.
 */
#include "platform/imaging/FiltersTone.h"
#include "platform/imaging/detail/PerceptualRows.h"
#include "platform/imaging/detail/Pointwise.h"
#include "platform/imaging/detail/ScalarKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

bool passThrough(const Image& image) { return !image.node() || image.extent().isEmpty(); }

// A monotone cubic (Steffen's tangents) through up to five knots: every
// segment stays between its end values, so the curve has no overshoot.
class MonotoneCurve {
public:
    explicit MonotoneCurve(const std::array<Point, 5>& points) {
        const std::array<Point, 5> identity = identityToneCurvePoints();
        std::array<Point, 5> p = points;
        for (int i = 0; i < 5; ++i)
            if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) p[i] = identity[i];
        // The stable sort keeps equal-x points in their given order, so the loop below keeps the
        // first of each repeated x.
        std::stable_sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        // Only strictly increasing x values are kept: x values 0, 0.5, 0.5, 0.5, 1 leave three
        // knots, and at least one knot always remains.
        for (const Point& q : p)
            if (n_ == 0 || q.x > x_[n_ - 1]) {
                x_[n_] = q.x;
                y_[n_] = q.y;
                ++n_;
            }
        computeTangents();
    }

    double operator()(double x) const {
        // Outside the knots the curve is flat at the end values.
        if (!(x > x_[0])) return clamp(y_[0]);  // NaN lands here too
        if (x >= x_[n_ - 1]) return clamp(y_[n_ - 1]);
        // A linear search finds the segment; k stops at n_ − 2, the last segment, so k + 1 is
        // always a valid knot.
        int k = 0;
        while (k + 2 < n_ && x >= x_[k + 1]) ++k;
        const double h = x_[k + 1] - x_[k];
        const double t = (x - x_[k]) / h;
        const double t2 = t * t, t3 = t2 * t;
        // This is the cubic Hermite form, with the tangents scaled by the segment width h.
        const double y = (2 * t3 - 3 * t2 + 1) * y_[k] + (t3 - 2 * t2 + t) * h * m_[k] + (-2 * t3 + 3 * t2) * y_[k + 1] +
                         (t3 - t2) * h * m_[k + 1];
        return clamp(y);
    }

private:
    static double clamp(double v) { return std::clamp(v, 0.0, 1.0); }
    static double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

    void computeTangents() {
        // A single knot needs no tangent, because every x then returns y_[0] from the checks in
        // operator().
        if (n_ < 2) return;
        double h[4], d[4];
        for (int k = 0; k + 1 < n_; ++k) {
            h[k] = x_[k + 1] - x_[k];
            d[k] = (y_[k + 1] - y_[k]) / h[k];
        }
        // Two knots give a straight line.
        if (n_ == 2) {
            m_[0] = m_[1] = d[0];
            return;
        }
        for (int k = 1; k + 1 < n_; ++k) {
            const double p = (d[k - 1] * h[k] + d[k] * h[k - 1]) / (h[k - 1] + h[k]);
            // (sign + sign) is ±2 when the neighbouring secants agree and 0 at a peak or valley,
            // which flattens the curve there. Example: secants 1 and 3 over equal widths give p =
            // 2 and m = 2 × min(1, 3, 1) = 2.
            m_[k] = (sign(d[k - 1]) + sign(d[k])) *
                    std::min({std::abs(d[k - 1]), std::abs(d[k]), 0.5 * std::abs(p)});
        }
        m_[0] = endTangent(d[0], d[1], h[0], h[1]);
        m_[n_ - 1] = endTangent(d[n_ - 2], d[n_ - 3], h[n_ - 2], h[n_ - 3]);
    }

    // A one-sided three-point slope estimate, set to 0 if it opposes the first secant and capped
    // at twice that secant; the last knot calls it with the segments mirrored.
    static double endTangent(double d0, double d1, double h0, double h1) {
        const double p = d0 * (1 + h0 / (h0 + h1)) - d1 * h0 / (h0 + h1);
        if (p * d0 <= 0) return 0;
        if (std::abs(p) > 2 * std::abs(d0)) return 2 * d0;
        return p;
    }

    double x_[5] = {}, y_[5] = {}, m_[5] = {};
    int n_ = 0;
};

// The curve sampled finely enough that linear steps between samples stay far
// below one 16-bit code; knots land exactly on samples when their x does.
class ToneCurveNode final : public PerceptualNode {
public:
    // With 4096 steps, knots at 0.25, 0.5 and 0.75 land exactly on samples 1024, 2048 and 3072.
    static constexpr int kSteps = 4096;

    ToneCurveNode(NodePtr in, const MonotoneCurve& curve) : PerceptualNode(std::move(in)) {
        table_.resize(kSteps + 2);
        for (int i = 0; i <= kSteps; ++i) table_[i] = float(curve(double(i) / kSteps));
        // The repeated last entry keeps table_[i + 1] in range should i reach kSteps.
        table_[kSteps + 1] = table_[kSteps];
    }
    void applyPerceptualRow(float* px, int n, int, int, const EvalContext& ctx) const override {
        float* p = px;
        for (int i = 0; i < n; ++i, p += 4)
            if (p[3] > 0) {
                p[0] = lookup(p[0]);
                p[1] = lookup(p[1]);
                p[2] = lookup(p[2]);
            }
    }

private:
    float lookup(float v) const {
        // Values at or below 0, and NaN, map to the curve's start; values at or above 1 map to its
        // end.
        if (!(v > 0.0f)) return table_[0];
        if (v >= 1.0f) return table_[kSteps];
        const float f = v * kSteps;
        const int i = int(f);
        const float t = f - float(i);
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

    std::vector<float> table_;
};

class HueAdjustNode final : public PointwiseNode {
public:
    HueAdjustNode(NodePtr in, const std::array<float, 9>& m) : PointwiseNode(std::move(in)), m_(m) {}
    void applyRow(float* p, int n, int, int, const EvalContext& ctx) const override {
        for (int i = 0; i < n; ++i, p += 4)
            scalar::onColour(p, ctx.colorManaged, [this](float& r, float& g, float& b) {
                const float r0 = r, g0 = g, b0 = b;
                r = m_[0] * r0 + m_[1] * g0 + m_[2] * b0;
                g = m_[3] * r0 + m_[4] * g0 + m_[5] * b0;
                b = m_[6] * r0 + m_[7] * g0 + m_[8] * b0;
            });
    }

private:
    std::array<float, 9> m_;
};

using M3 = std::array<double, 9>;

M3 multiply(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}

// The inverse is the adjugate divided by the determinant.
M3 inverse(const M3& m) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    return {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
            (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
            (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
}

// RGB -> (luminance, I, Q): the chroma rows of YIQ, whose rows sum to zero so
// greys have no chroma, under the luminance the engine uses everywhere.
// Turning the (I, Q) plane keeps the first coordinate, the luminance.
std::array<float, 9> hueRotation(double angle) {
    const M3 toYiq{0.2126, 0.7152, 0.0722, 0.595716, -0.274453, -0.321263, 0.211456, -0.522591, 0.311135};
    // In the (I, Q) plane red, green and blue lie clockwise, so a positive
    // angle turns clockwise there: red towards yellow and green, as hues rise.
    const double c = std::cos(-angle), s = std::sin(-angle);
    const M3 turn{1, 0, 0, 0, c, -s, 0, s, c};
    // Colour goes to (luminance, I, Q), the chroma plane turns, and the inverse returns to RGB;
    // the turn leaves the luminance row untouched.
    const M3 m = multiply(inverse(toYiq), multiply(turn, toYiq));
    std::array<float, 9> r;
    for (int i = 0; i < 9; ++i) r[i] = float(m[i]);
    return r;
}

}  // namespace

std::array<Point, 5> identityToneCurvePoints() { return {{{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {1, 1}}}; }

// The curve is rebuilt on every call.
double toneCurveValue(const std::array<Point, 5>& points, double x) { return MonotoneCurve(points)(x); }

Image toneCurve(const Image& image, const std::array<Point, 5>& points) {
    if (passThrough(image)) return image;
    return Image(std::make_shared<ToneCurveNode>(image.node(), MonotoneCurve(points)));
}

Image hueAdjust(const Image& image, double angle) {
    // A zero or non-finite angle gives the input back without building a node.
    if (passThrough(image) || !std::isfinite(angle) || angle == 0) return image;
    return Image(std::make_shared<HueAdjustNode>(image.node(), hueRotation(angle)));
}

}  // namespace imaging
