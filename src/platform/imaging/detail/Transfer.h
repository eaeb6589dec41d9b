#pragma once
// sRGB transfer curve, premultiplication and half floats.
#include <cmath>
#include <cstddef>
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
// Interpolated curves over 0...kCurveMax (kCurveSteps steps per unit).
constexpr int kCurveSteps = 4096;
constexpr float kCurveMax = 2.0f;
const float* srgbToLinearCurve();
const float* linearToSrgbCurve();
inline float curveLookup(const float* table, float v) {
    const float s = v * kCurveSteps;
    const int i = int(s);
    const float f = s - float(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}
// Both curves are odd, so negative values (contrast pushing shadows below
// zero) take the table too instead of a pow per channel.
inline float srgbToLinearFast(float v) {
    static const float* const table = srgbToLinearCurve();
    if (v >= 0.0f && v < kCurveMax) return curveLookup(table, v);
    if (v < 0.0f && v > -kCurveMax) return -curveLookup(table, -v);
    return srgbToLinearExact(v);
}
inline float linearToSrgbFast(float v) {
    static const float* const table = linearToSrgbCurve();
    if (v >= 0.0f && v < kCurveMax) return curveLookup(table, v);
    if (v < 0.0f && v > -kCurveMax) return -curveLookup(table, -v);
    return linearToSrgbExact(v);
}
// Linear (0...1, clamped; NaN gives 0) to an 8-bit sRGB code, rounded.
constexpr int kEncode8Size = 16384;
// kEncode8Size + 1 entries, followed by padding so a 4-byte gather at the
// last entry stays inside the table.
const std::uint8_t* linearToSrgb8Table();
// The clamps as the vector units compute them (the second operand when the
// comparison fails), so scalar and vector code agree on every input.
inline float max2(float x, float y) { return x > y ? x : y; }
inline float min2(float x, float y) { return x < y ? x : y; }
inline float clamp01(float v) { return min2(max2(v, 0.0f), 1.0f); }
inline std::uint8_t linearToSrgb8(float v) {
    static const std::uint8_t* const table = linearToSrgb8Table();
    return table[int(clamp01(v) * kEncode8Size + 0.5f)];
}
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
// Whole runs, the same values as the per-value functions (hardware
// conversion where the CPU has it).
void halfsToFloats(const std::uint16_t* src, float* dst, std::size_t n);
void floatsToHalfs(const float* src, std::uint16_t* dst, std::size_t n);

inline float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

}  // namespace imaging::detail
