/*
 * Builds, once on first use, the lookup tables for sRGB decoding of 8- and 16-bit codes, for sRGB
 * encoding sampled over linear 0...1, for curves sampled kCurveSteps per unit, and for every half
 * float's value, and hands out pointers into them. It also converts between floats and IEEE half
 * floats one value at a time, and in batches that use F16C when the CPU reports it, falling back
 * to the scalar code for lanes where the two differ.
 */
#include "platform/imaging/detail/Transfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define QUILMAR_F16C 1
#endif

namespace imaging::detail {

namespace {
constexpr int kEncodeSize = kEncode8Size;  // linear 0...1 -> 8-bit code
constexpr int kCurveSize = int(kCurveSteps * kCurveMax);  // interpolated curves over 0...kCurveMax

struct Tables {
    float lin8[256];
    std::vector<float> lin16;
    std::uint8_t enc8[kEncodeSize + 4] = {};
    std::vector<std::uint16_t> enc16;
    // kCurveSize + 2 samples reach one step past kCurveMax, so an interpolation near the top still
    // has a next entry.
    float toLin[kCurveSize + 2];
    float toSrgb[kCurveSize + 2];
    float halfToF[65536];
    Tables() : lin16(65536), enc16(kEncodeSize * 4 + 1) {
        for (int i = 0; i < 256; ++i) lin8[i] = srgbToLinearExact(i / 255.0f);
        for (int i = 0; i < 65536; ++i) lin16[i] = srgbToLinearExact(i / 65535.0f);
        for (int i = 0; i <= kEncodeSize; ++i)
            enc8[i] = std::uint8_t(std::lround(linearToSrgbExact(double(i) / kEncodeSize) * 255.0));
        for (int i = 0; i <= kEncodeSize * 4; ++i)
            enc16[i] = std::uint16_t(std::lround(linearToSrgbExact(double(i) / (kEncodeSize * 4)) * 65535.0));
        for (int i = 0; i <= kCurveSize + 1; ++i) {
            toLin[i] = srgbToLinearExact(float(i) / kCurveSteps);
            toSrgb[i] = linearToSrgbExact(float(i) / kCurveSteps);
        }
        for (int i = 0; i < 65536; ++i) halfToF[i] = halfToFloatSlow(std::uint16_t(i));
    }
    static float halfToFloatSlow(std::uint16_t h) {
        const std::uint32_t sign = std::uint32_t(h & 0x8000) << 16;
        std::uint32_t exp = (h >> 10) & 0x1f, man = h & 0x3ff, bits;
        if (exp == 0) {
            if (man == 0) {
                bits = sign;
            } else {  // subnormal
                // Shifts the mantissa left until its implicit bit (0x400) is set, counting the
                // shifts in e to lower the exponent. Example: the smallest subnormal, man 1, takes
                // ten shifts and ends with e at 9, which gives exponent 103, that is 2^-24.
                int e = -1;
                do {
                    ++e;
                    man <<= 1;
                } while (!(man & 0x400));
                bits = sign | std::uint32_t(127 - 15 - e) << 23 | (man & 0x3ff) << 13;
            }
        } else if (exp == 31) {
            bits = sign | 0x7f800000u | man << 13;
        } else {
            // Rebiases the exponent from 15 to 127: 0x3c00 has exp 15, which gives 127 << 23, that
            // is 1.0f.
            bits = sign | (exp + 112) << 23 | man << 13;
        }
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

const Tables& tables() {
    // A function-local static, built once and thread-safe on the first call of any accessor below.
    static const Tables t;
    return t;
}

}  // namespace

const float* srgb8ToLinearTable() { return tables().lin8; }
const float* srgb16ToLinearTable() { return tables().lin16.data(); }

const float* srgbToLinearCurve() { return tables().toLin; }
const float* linearToSrgbCurve() { return tables().toSrgb; }

const std::uint8_t* linearToSrgb8Table() { return tables().enc8; }
std::uint16_t linearToSrgb16(float v) {
    // Negative values and NaN fail this test and give 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 65535;
    // Rounds to the nearest of the kEncodeSize * 4 + 1 samples; v below 1 keeps the index inside
    // the table.
    return tables().enc16[int(v * (kEncodeSize * 4) + 0.5f)];
}

float halfToFloat(std::uint16_t h) { return tables().halfToF[h]; }

std::uint16_t floatToHalf(float f) {
    std::uint32_t x;
    std::memcpy(&x, &f, 4);
    const std::uint32_t sign = (x >> 16) & 0x8000;
    const std::uint32_t absx = x & 0x7fffffff;
    if (absx >= 0x7f800000) return std::uint16_t(sign | 0x7c00 | (absx > 0x7f800000 ? 0x200 : 0));  // inf/nan
    // 0x477ff000 lies halfway between 65504 and the next step. From there on, finite values give
    // 65504, and below it the rounding further down can never carry into the infinity exponent.
    if (absx >= 0x477ff000) return std::uint16_t(sign | 0x7bff);  // clamp to the largest finite half
    if (absx < 0x38800000) {  // subnormal half (or zero)
        float a;
        std::memcpy(&a, &absx, 4);
        // lround rounds halfway cases away from zero.
        return std::uint16_t(sign | std::uint32_t(std::lround(a * 16777216.0f)));  // a / 2^-24
    }
    // Round to nearest even.
    const std::uint32_t mant = absx & 0x7fffff;
    // Rebiases the exponent from 127 to 15 and keeps the top ten mantissa bits. A round-up that
    // overflows the mantissa carries into the exponent and still gives a correct half.
    std::uint32_t h = ((absx >> 23) - 112) << 10 | mant >> 13;
    const std::uint32_t rest = mant & 0x1fff;
    if (rest > 0x1000 || (rest == 0x1000 && (h & 1))) ++h;
    return std::uint16_t(sign | h);
}

namespace {
#ifdef QUILMAR_F16C
bool hasF16C() {
    // F16C read from cpuid: not every compiler's __builtin_cpu_supports knows it.
    static const bool yes = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Requires both AVX and the F16C bit (cpuid leaf 1, ECX), since the conversions use
        // 256-bit registers; the answer is cached in a static.
        return __builtin_cpu_supports("avx") && __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) != 0;
    }();
    return yes;
}

__attribute__((target("avx,f16c"))) void halfsToFloatsF16C(const std::uint16_t* s, float* d, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // NaN payloads come out quieted; any other value converts exactly.
        _mm256_storeu_ps(d + i, _mm256_cvtph_ps(h));
    }
    for (; i < n; ++i) d[i] = halfToFloat(s[i]);
}

// Rounds to nearest even like floatToHalf; lanes the scalar code treats
// differently (overflow clamps to the largest half, NaN, non-zero values in
// the half subnormal range) fall back to it.
__attribute__((target("avx,f16c"))) void floatsToHalfsF16C(const float* s, std::uint16_t* d, std::size_t n) {
    std::size_t i = 0;
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 high = _mm256_castsi256_ps(_mm256_set1_epi32(0x477fefff));  // below floatToHalf's clamp
    const __m256 low = _mm256_castsi256_ps(_mm256_set1_epi32(0x38800000 - 1));
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(s + i);
        // Magnitudes compare as floats in the same order as their bit patterns.
        const __m256 af = _mm256_and_ps(v, absMask);
        const __m256 tooBig = _mm256_cmp_ps(af, high, _CMP_NLE_UQ);  // also NaN
        const __m256 tiny = _mm256_and_ps(_mm256_cmp_ps(af, low, _CMP_LE_OQ),
                                          _mm256_cmp_ps(af, _mm256_setzero_ps(), _CMP_NEQ_OQ));
        // If any of the eight lanes needs the scalar path, floatToHalf converts the whole group of
        // eight.
        if (_mm256_movemask_ps(_mm256_or_ps(tooBig, tiny))) {
            for (std::size_t k = i; k < i + 8; ++k) d[k] = floatToHalf(s[k]);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
    }
    for (; i < n; ++i) d[i] = floatToHalf(s[i]);
}
#endif
}  // namespace

void halfsToFloats(const std::uint16_t* src, float* dst, std::size_t n) {
#ifdef QUILMAR_F16C
    if (hasF16C()) return halfsToFloatsF16C(src, dst, n);
#endif
    for (std::size_t i = 0; i < n; ++i) dst[i] = halfToFloat(src[i]);
}

void floatsToHalfs(const float* src, std::uint16_t* dst, std::size_t n) {
#ifdef QUILMAR_F16C
    if (hasF16C()) return floatsToHalfsF16C(src, dst, n);
#endif
    for (std::size_t i = 0; i < n; ++i) dst[i] = floatToHalf(src[i]);
}

}  // namespace imaging::detail
