#pragma once
// Per-pixel kernels over rows of premultiplied float RGBA, and the 8-bit
// decode and encode at either end of a pass. Each has a scalar form and, on
// CPUs with AVX2, a vector form chosen at run time that gives the same bits:
// both do the same operations in the same order (no fused multiply-add, which
// would round differently), so a render does not depend on the machine.
#include <cstddef>
#include <cstdint>

namespace imaging::detail {

void exposureRow(float* px, int n, float gain);
// Colour controls, vibrance and invert on colour already un-premultiplied
// and perceptual (what toPerceptualRow gives), so a run of them converts
// once; pixels whose alpha is not above zero keep their values. Controls:
// c = (l + (c - l) * saturation) * contrast + offset, l the luminance.
void colorControlsStraightRow(float* px, int n, float saturation, float contrast, float offset);
void vibranceStraightRow(float* px, int n, float amount);
void invertStraightRow(float* px, int n);
// 3x3 on linear RGB (row-major); commutes with premultiplication.
void matrix3Row(float* px, int n, const float* m9);
// Rows r, g, b, a then the bias, on un-premultiplied RGBA; alpha clamped.
void colorMatrixRow(float* px, int n, const float* m20);

// Byte order of 8-bit output: RGBA, or BGRA (a little-endian ARGB32 word).
enum class ByteOrder { RGBA, BGRA };
// Working values to 8-bit: sRGB-encoded when managed, plain otherwise.
void encodeRow8(const float* src, std::uint8_t* dst, int n, bool managed, bool premultiplied,
                ByteOrder order = ByteOrder::RGBA);
// Un-premultiplied perceptual values to 8-bit: the values are the codes
// (sRGB-encoded when managed), so no curve is looked up. Premultiplied
// output is what encodeRow8 gives for the same pixels.
void encodeStraightRow8(const float* src, std::uint8_t* dst, int n, bool managed, bool premultiplied,
                        ByteOrder order = ByteOrder::RGBA);
// 8-bit RGBA to working values: linearised when `linearise` (sRGB-encoded
// bytes in a managed render); `premultiplied` tells how the bytes are stored.
void decodeRow8(const std::uint8_t* src, float* dst, int n, bool linearise, bool premultiplied);

// Whether the vector forms run (the CPU has AVX2 and they are not turned off).
bool vectorKernelsActive();
// Test hook: false forces the scalar forms; true uses vectors where the CPU can.
void setVectorKernelsEnabled(bool enabled);

}  // namespace imaging::detail
