#pragma once
// The scalar form of each kernel, one pixel at a time: the reference the
// vector forms reproduce lane for lane (and the tails they leave over).
#include "platform/imaging/detail/Transfer.h"

#include <cstdint>

namespace imaging::detail::scalar {

inline void toPerceptual3(float& r, float& g, float& b) {
    r = linearToSrgbFast(r);
    g = linearToSrgbFast(g);
    b = linearToSrgbFast(b);
}
inline void fromPerceptual3(float& r, float& g, float& b) {
    r = srgbToLinearFast(r);
    g = srgbToLinearFast(g);
    b = srgbToLinearFast(b);
}

// Transparent (and NaN-alpha) pixels keep their values; the others are
// un-premultiplied (1 / a, so a = 1 changes nothing), changed and premultiplied.
template <class Op>
inline void onColour(float* p, bool managed, Op op) {
    const float a = p[3];
    if (!(a > 0.0f)) return;
    const float ia = 1.0f / a;
    float r = p[0] * ia, g = p[1] * ia, b = p[2] * ia;
    if (managed) toPerceptual3(r, g, b);
    op(r, g, b);
    if (managed) fromPerceptual3(r, g, b);
    p[0] = r * a;
    p[1] = g * a;
    p[2] = b * a;
}

// The changes themselves, on un-premultiplied colour.
inline void colorControlsOf(float& r, float& g, float& b, float sat, float contrast, float off) {
    const float l = luminance(r, g, b);
    r = (l + (r - l) * sat) * contrast + off;
    g = (l + (g - l) * sat) * contrast + off;
    b = (l + (b - l) * sat) * contrast + off;
}
inline void vibranceOf(float& r, float& g, float& b, float amount) {
    const float mx = max2(max2(r, g), b), mn = min2(min2(r, g), b);
    const float sat = clamp01(mx - mn);
    const float k = 1.0f + amount * (1.0f - sat) * (1.0f - sat);
    const float l = luminance(r, g, b);
    r = l + (r - l) * k;
    g = l + (g - l) * k;
    b = l + (b - l) * k;
}
inline void invertOf(float& r, float& g, float& b) {
    r = 1.0f - r;
    g = 1.0f - g;
    b = 1.0f - b;
}

// Applies a change to a pixel already un-premultiplied and perceptual;
// transparent (and NaN-alpha) pixels keep their values, as onColour keeps them.
template <class Op>
inline void onStraight(float* p, Op op) {
    if (p[3] > 0.0f) op(p[0], p[1], p[2]);
}

inline void exposure(float* p, float gain) {
    p[0] *= gain;
    p[1] *= gain;
    p[2] *= gain;
}

inline void matrix3(float* p, const float* m) {
    const float r = p[0], g = p[1], b = p[2];
    p[0] = m[0] * r + m[1] * g + m[2] * b;
    p[1] = m[3] * r + m[4] * g + m[5] * b;
    p[2] = m[6] * r + m[7] * g + m[8] * b;
}

inline void colorMatrix(float* p, const float* m) {
    const float a = p[3];
    const float ia = a > 0.0f ? 1.0f / a : 1.0f;
    const float c[4] = {p[0] * ia, p[1] * ia, p[2] * ia, a};
    float o[4];
    for (int k = 0; k < 4; ++k)
        o[k] = m[k * 4] * c[0] + m[k * 4 + 1] * c[1] + m[k * 4 + 2] * c[2] + m[k * 4 + 3] * c[3] + m[16 + k];
    const float oa = clamp01(o[3]);
    p[0] = o[0] * oa;
    p[1] = o[1] * oa;
    p[2] = o[2] * oa;
    p[3] = oa;
}

inline std::uint8_t unit8(float v) { return std::uint8_t(int(clamp01(v) * 255.0f + 0.5f)); }

// One pixel to 8 bits, channels in RGBA order.
inline void encode8(const float* s, std::uint8_t* d, bool managed, bool premul) {
    const float a0 = s[3];
    if (!(a0 > 0.0f)) {
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    }
    const float a = min2(a0, 1.0f);
    for (int c = 0; c < 3; ++c) {
        if (managed) {
            const std::uint8_t e = linearToSrgb8(s[c] / a);
            d[c] = premul ? std::uint8_t(int(float(e) * a + 0.5f)) : e;
        } else {
            d[c] = unit8(premul ? s[c] : s[c] / a);
        }
    }
    d[3] = std::uint8_t(int(a * 255.0f + 0.5f));
}

// One un-premultiplied perceptual pixel to 8 bits (RGBA order): the codes
// are the values themselves, so no curve is looked up. Premultiplied as
// encode8 does it: the code times alpha when managed, the value times alpha
// when plain.
inline void encodeStraight8(const float* s, std::uint8_t* d, bool managed, bool premul) {
    const float a0 = s[3];
    if (!(a0 > 0.0f)) {
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    }
    const float a = min2(a0, 1.0f);
    for (int c = 0; c < 3; ++c) {
        if (managed || !premul) {
            const std::uint8_t e = unit8(s[c]);
            d[c] = premul ? std::uint8_t(int(float(e) * a + 0.5f)) : e;
        } else {
            d[c] = unit8(s[c] * a0);
        }
    }
    d[3] = std::uint8_t(int(a * 255.0f + 0.5f));
}

inline void decode8(const std::uint8_t* s, float* d, bool linearise, bool premul) {
    static const float* const lin = srgb8ToLinearTable();
    constexpr float k = 1.0f / 255.0f;
    const std::uint8_t a8 = s[3];
    const float a = float(a8) * k;
    if (a8 == 255 || !premul) {
        for (int c = 0; c < 3; ++c) d[c] = linearise ? lin[s[c]] : float(s[c]) * k;
        d[3] = a;
        if (a8 != 255) {
            d[0] *= a;
            d[1] *= a;
            d[2] *= a;
        }
    } else if (a8 == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
    } else {
        for (int c = 0; c < 3; ++c) d[c] = float(s[c]) * k;
        d[3] = a;
        if (linearise) {
            const float ia = 1.0f / a;
            for (int c = 0; c < 3; ++c) d[c] = srgbToLinearFast(d[c] * ia) * a;
        }
    }
}

}  // namespace imaging::detail::scalar
