#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/Pointwise.h"

#include <array>

namespace imaging {

using namespace detail;

namespace {

bool passThrough(const Image& image) { return !image.node() || image.extent().isEmpty(); }

class ColorControlsNode final : public PerceptualNode {
public:
    ColorControlsNode(NodePtr in, float sat, float bright, float contrast)
        : PerceptualNode(std::move(in)), sat_(sat), contrast_(contrast), off_(0.5f - 0.5f * contrast + bright * contrast) {}
    void applyPerceptualRow(float* p, int n, int, int, const EvalContext&) const override {
        colorControlsStraightRow(p, n, sat_, contrast_, off_);
    }

private:
    float sat_, contrast_, off_;
};

class ExposureNode final : public PointwiseNode {
public:
    ExposureNode(NodePtr in, float gain) : PointwiseNode(std::move(in)), gain_(gain) {}
    void applyRow(float* p, int n, int, int, const EvalContext&) const override { exposureRow(p, n, gain_); }

private:
    float gain_;
};

class ColorMatrixNode final : public PointwiseNode {
public:
    ColorMatrixNode(NodePtr in, const std::array<float, 20>& m) : PointwiseNode(std::move(in)), m_(m) {}
    void applyRow(float* p, int n, int, int, const EvalContext&) const override { colorMatrixRow(p, n, m_.data()); }

private:
    std::array<float, 20> m_;  // rows r, g, b, a then bias
};

// A 3x3 matrix on linear RGB (commutes with premultiplication).
class Matrix3Node final : public PointwiseNode {
public:
    Matrix3Node(NodePtr in, const std::array<float, 9>& m) : PointwiseNode(std::move(in)), m_(m) {}
    void applyRow(float* p, int n, int, int, const EvalContext&) const override { matrix3Row(p, n, m_.data()); }

private:
    std::array<float, 9> m_;
};

class VibranceNode final : public PerceptualNode {
public:
    VibranceNode(NodePtr in, float amount) : PerceptualNode(std::move(in)), amount_(amount) {}
    void applyPerceptualRow(float* p, int n, int, int, const EvalContext&) const override {
        vibranceStraightRow(p, n, amount_);
    }

private:
    float amount_;
};

class InvertNode final : public PerceptualNode {
public:
    explicit InvertNode(NodePtr in) : PerceptualNode(std::move(in)) {}
    void applyPerceptualRow(float* p, int n, int, int, const EvalContext&) const override { invertStraightRow(p, n); }
};

// ---- Temperature and tint ----------------------------------------------------

// CIE 1960 (u, v) of a blackbody at t kelvin (rational approximation, valid
// 1000 K to 15000 K).
void planckUV(double t, double& u, double& v) {
    u = (0.860117757 + 1.54118254e-4 * t + 1.28641212e-7 * t * t) / (1 + 8.42420235e-4 * t + 7.08145163e-7 * t * t);
    v = (0.317398726 + 4.22806245e-5 * t + 4.20481691e-8 * t * t) / (1 - 2.89741816e-5 * t + 1.61456053e-7 * t * t);
}

// XYZ (Y = 1) of the white point of (temperature, tint). Positive tint moves
// below the locus (magenta), negative above it (green).
std::array<double, 3> whiteXYZ(const Vector2& tt) {
    const double t = std::clamp(std::isfinite(tt.x) ? tt.x : 6500.0, 1000.0, 15000.0);
    double u, v, u2, v2;
    planckUV(t, u, v);
    planckUV(t + 1, u2, v2);
    double nx = -(v2 - v), ny = u2 - u;  // normal to the locus, pointing to +v (green)
    const double len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    const double shift = -(std::isfinite(tt.y) ? std::clamp(tt.y, -150.0, 150.0) : 0.0) / 3000.0;
    u += nx * shift;
    v += ny * shift;
    const double d = 2 * u - 8 * v + 4;
    const double x = 3 * u / d, y = 2 * v / d;
    return {x / y, 1.0, (1 - x - y) / y};
}

using M3 = std::array<double, 9>;
M3 mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}
M3 inverse(const M3& m) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    M3 r{(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
         (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
         (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
    return r;
}

// Linear sRGB matrix that renders what looked white under `from` as white
// under `to` (Bradford cone response).
std::array<float, 9> adaptation(const Vector2& from, const Vector2& to) {
    const M3 rgbToXyz{0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522, 0.0721750, 0.0193339, 0.1191920, 0.9503041};
    const M3 bradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const auto ws = whiteXYZ(from), wd = whiteXYZ(to);
    double cs[3], cd[3];
    for (int i = 0; i < 3; ++i) {
        cs[i] = bradford[i * 3] * ws[0] + bradford[i * 3 + 1] * ws[1] + bradford[i * 3 + 2] * ws[2];
        cd[i] = bradford[i * 3] * wd[0] + bradford[i * 3 + 1] * wd[1] + bradford[i * 3 + 2] * wd[2];
    }
    const M3 scale{cd[0] / cs[0], 0, 0, 0, cd[1] / cs[1], 0, 0, 0, cd[2] / cs[2]};
    const M3 m = mul(inverse(rgbToXyz), mul(inverse(bradford), mul(scale, mul(bradford, rgbToXyz))));
    std::array<float, 9> r;
    for (int i = 0; i < 9; ++i) r[i] = float(m[i]);
    return r;
}

}  // namespace

Image colorControls(const Image& image, double saturation, double brightness, double contrast) {
    if (passThrough(image) || (saturation == 1 && brightness == 0 && contrast == 1)) return image;
    return Image(std::make_shared<ColorControlsNode>(image.node(), float(saturation), float(brightness), float(contrast)));
}

Image exposureAdjust(const Image& image, double ev) {
    if (passThrough(image) || !std::isfinite(ev) || ev == 0) return image;
    return Image(std::make_shared<ExposureNode>(image.node(), float(std::exp2(ev))));
}

Image colorMatrix(const Image& image, const Vector4& r, const Vector4& g, const Vector4& b, const Vector4& a,
                  const Vector4& bias) {
    if (passThrough(image)) return image;
    // The identity matrix with no bias only clamps alpha, which working
    // pixels already keep in 0...1.
    if (r == Vector4{1, 0, 0, 0} && g == Vector4{0, 1, 0, 0} && b == Vector4{0, 0, 1, 0} && a == Vector4{0, 0, 0, 1} &&
        bias == Vector4{0, 0, 0, 0})
        return image;
    std::array<float, 20> m;
    const Vector4* rows[4] = {&r, &g, &b, &a};
    for (int k = 0; k < 4; ++k) {
        m[k * 4] = float(rows[k]->x);
        m[k * 4 + 1] = float(rows[k]->y);
        m[k * 4 + 2] = float(rows[k]->z);
        m[k * 4 + 3] = float(rows[k]->w);
    }
    m[16] = float(bias.x);
    m[17] = float(bias.y);
    m[18] = float(bias.z);
    m[19] = float(bias.w);
    return Image(std::make_shared<ColorMatrixNode>(image.node(), m));
}

Image temperatureAndTint(const Image& image, const Vector2& neutral, const Vector2& targetNeutral) {
    if (passThrough(image) || neutral == targetNeutral) return image;
    // The target's white point is what the output shows as white: a warmer
    // (higher) target than the neutral maps the neutral white to a warmer tone.
    return Image(std::make_shared<Matrix3Node>(image.node(), adaptation(targetNeutral, neutral)));
}

Image vibrance(const Image& image, double amount) {
    if (passThrough(image) || amount == 0) return image;
    return Image(std::make_shared<VibranceNode>(image.node(), float(amount)));
}

Image colorInvert(const Image& image) {
    if (passThrough(image)) return image;
    return Image(std::make_shared<InvertNode>(image.node()));
}

}  // namespace imaging
