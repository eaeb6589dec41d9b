#pragma once
// sRGB transfer curve, premultiplication and half floats.
#include <cmath>
#include <cstdint>

namespace imaging::detail {

inline float srgbToLinearExact(float v) {
    const float a = std::fabs(v);
    const float r = a <= 0.04045f ? a / 12.92f : std::pow((a + 0.055f) / 1.055f, 2.4f);
    return v < 0 ? -r : r;
}
inline float linearToSrgbExact(float v) {
    const float a = std::fabs(v);
    const float r = a <= 0.0031308f ? a * 12.92f : 1.055f * std::pow(a, 1.0f / 2.4f) - 0.055f;
    return v < 0 ? -r : r;
}

// Table-driven versions for hot loops (exact for 8- and 16-bit codes, within
// ~1e-4 elsewhere in 0...1, exact formula outside).
const float* srgb8ToLinearTable();    // 256 entries
const float* srgb16ToLinearTable();   // 65536 entries
float srgbToLinearFast(float v);
float linearToSrgbFast(float v);
// Linear (0...1, clamped) to an 8-bit sRGB code, rounded.
std::uint8_t linearToSrgb8(float v);
std::uint16_t linearToSrgb16(float v);

inline void unpremultiply(float* p) {
    const float a = p[3];
    if (a > 0 && a != 1) {
        const float ia = 1.0f / a;
        p[0] *= ia;
        p[1] *= ia;
        p[2] *= ia;
    }
}
inline void premultiply(float* p) {
    const float a = p[3];
    if (a != 1) {
        p[0] *= a;
        p[1] *= a;
        p[2] *= a;
    }
}

std::uint16_t floatToHalf(float f);
float halfToFloat(std::uint16_t h);

inline float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

}  // namespace imaging::detail
