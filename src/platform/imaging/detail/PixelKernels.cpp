#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/PerceptualRows.h"

#include "platform/imaging/detail/ScalarKernels.h"

#include <atomic>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILMAR_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace imaging::detail {

namespace {

#ifdef QUILMAR_AVX2_KERNELS
bool cpuHasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
std::atomic<bool> gVectors{cpuHasAvx2()};
#else
std::atomic<bool> gVectors{false};
#endif

// Premultiplied linear values to straight perceptual ones and back, in place.
void perceptualToScalar(float* p, int n, bool managed) {
    for (int i = 0; i < n; ++i, p += 4) {
        const float a = p[3];
        if (!(a > 0.0f)) continue;
        const float ia = 1.0f / a;
        for (int c = 0; c < 3; ++c) p[c] = managed ? linearToSrgbFast(p[c] * ia) : p[c] * ia;
    }
}

void perceptualFromScalar(float* p, int n, bool managed) {
    for (int i = 0; i < n; ++i, p += 4) {
        const float a = p[3];
        if (!(a > 0.0f)) continue;
        for (int c = 0; c < 3; ++c) p[c] = (managed ? srgbToLinearFast(p[c]) : p[c]) * a;
    }
}

}  // namespace

bool vectorKernelsActive() { return gVectors.load(std::memory_order_relaxed); }

void setVectorKernelsEnabled(bool enabled) {
#ifdef QUILMAR_AVX2_KERNELS
    gVectors = enabled && cpuHasAvx2();
#else
    (void)enabled;
#endif
}

#ifdef QUILMAR_AVX2_KERNELS
// AVX2 only, no FMA: a fused multiply-add rounds once where the scalar code
// rounds twice, and the two forms must agree bit for bit.
// The pragma covers the lambdas too, which do not inherit a function's target.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define AVX2 __attribute__((target("avx2")))

namespace {

// Eight pixels as four channel vectors. Lanes hold pixels 0 2 4 6 1 3 5 7
// (the order a per-lane transpose gives); every kernel is per pixel, so the
// order only matters when packing bytes.
struct Px8 {
    __m256 r, g, b, a;
};

AVX2 inline Px8 load8(const float* p) {
    const __m256 v0 = _mm256_loadu_ps(p), v1 = _mm256_loadu_ps(p + 8);
    const __m256 v2 = _mm256_loadu_ps(p + 16), v3 = _mm256_loadu_ps(p + 24);
    const __m256 t0 = _mm256_unpacklo_ps(v0, v1), t1 = _mm256_unpackhi_ps(v0, v1);
    const __m256 t2 = _mm256_unpacklo_ps(v2, v3), t3 = _mm256_unpackhi_ps(v2, v3);
    return {_mm256_shuffle_ps(t0, t2, 0x44), _mm256_shuffle_ps(t0, t2, 0xEE), _mm256_shuffle_ps(t1, t3, 0x44),
            _mm256_shuffle_ps(t1, t3, 0xEE)};
}

AVX2 inline void store8(float* p, const Px8& x) {
    const __m256 t0 = _mm256_unpacklo_ps(x.r, x.g), t1 = _mm256_unpackhi_ps(x.r, x.g);
    const __m256 t2 = _mm256_unpacklo_ps(x.b, x.a), t3 = _mm256_unpackhi_ps(x.b, x.a);
    _mm256_storeu_ps(p, _mm256_shuffle_ps(t0, t2, 0x44));
    _mm256_storeu_ps(p + 8, _mm256_shuffle_ps(t0, t2, 0xEE));
    _mm256_storeu_ps(p + 16, _mm256_shuffle_ps(t1, t3, 0x44));
    _mm256_storeu_ps(p + 24, _mm256_shuffle_ps(t1, t3, 0xEE));
}

AVX2 inline __m256 splat(float f) { return _mm256_set1_ps(f); }
AVX2 inline __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
AVX2 inline __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
AVX2 inline __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
// max2 / min2 / clamp01 of Transfer.h, lane by lane.
AVX2 inline __m256 vclamp01(__m256 v) { return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), splat(1.0f)); }

AVX2 inline __m256 luminance8(__m256 r, __m256 g, __m256 b) {
    return add(add(mul(splat(0.2126f), r), mul(splat(0.7152f), g)), mul(splat(0.0722f), b));
}

// srgbToLinearFast / linearToSrgbFast: the interpolated table inside
// (-kCurveMax, kCurveMax), the exact formula (lane by lane) outside.
AVX2 inline __m256 curve8(__m256 v, const float* table, float (*exact)(float)) {
    const __m256 signBit = splat(-0.0f);
    const __m256 av = _mm256_andnot_ps(signBit, v);
    const __m256 inside = _mm256_cmp_ps(av, splat(kCurveMax), _CMP_LT_OQ);
    const __m256 s = mul(_mm256_and_ps(av, inside), splat(float(kCurveSteps)));
    const __m256i i = _mm256_cvttps_epi32(s);
    const __m256 f = sub(s, _mm256_cvtepi32_ps(i));
    const __m256 t0 = _mm256_i32gather_ps(table, i, 4);
    const __m256 t1 = _mm256_i32gather_ps(table + 1, i, 4);
    __m256 r = add(t0, mul(sub(t1, t0), f));
    const __m256 negative = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
    r = _mm256_blendv_ps(r, _mm256_xor_ps(r, signBit), negative);
    const int outside = ~_mm256_movemask_ps(inside) & 0xFF;
    if (outside) {
        alignas(32) float vs[8], rs[8];
        _mm256_store_ps(vs, v);
        _mm256_store_ps(rs, r);
        for (int k = 0; k < 8; ++k)
            if (outside >> k & 1) rs[k] = exact(vs[k]);
        r = _mm256_load_ps(rs);
    }
    return r;
}

// scalar::onStraight for eight pixels.
template <class Op>
AVX2 inline void onStraight8(float* p, Op op) {
    Px8 x = load8(p);
    const __m256 keep = _mm256_cmp_ps(x.a, _mm256_setzero_ps(), _CMP_NGT_UQ);
    const int keepMask = _mm256_movemask_ps(keep);
    if (keepMask == 0xFF) return;
    const Px8 in = x;
    op(x);
    if (keepMask) {
        x.r = _mm256_blendv_ps(x.r, in.r, keep);
        x.g = _mm256_blendv_ps(x.g, in.g, keep);
        x.b = _mm256_blendv_ps(x.b, in.b, keep);
    }
    store8(p, x);
}

AVX2 inline void colorControls8(Px8& x, __m256 vs, __m256 vc, __m256 vo) {
    const __m256 l = luminance8(x.r, x.g, x.b);
    x.r = add(mul(add(l, mul(sub(x.r, l), vs)), vc), vo);
    x.g = add(mul(add(l, mul(sub(x.g, l), vs)), vc), vo);
    x.b = add(mul(add(l, mul(sub(x.b, l), vs)), vc), vo);
}

AVX2 inline void vibrance8(Px8& x, __m256 va) {
    const __m256 one = splat(1.0f);
    const __m256 mx = _mm256_max_ps(_mm256_max_ps(x.r, x.g), x.b);
    const __m256 mn = _mm256_min_ps(_mm256_min_ps(x.r, x.g), x.b);
    const __m256 rest = sub(one, vclamp01(sub(mx, mn)));
    const __m256 k = add(one, mul(mul(va, rest), rest));
    const __m256 l = luminance8(x.r, x.g, x.b);
    x.r = add(l, mul(sub(x.r, l), k));
    x.g = add(l, mul(sub(x.g, l), k));
    x.b = add(l, mul(sub(x.b, l), k));
}

AVX2 inline void invert8(Px8& x) {
    const __m256 one = splat(1.0f);
    x.r = sub(one, x.r);
    x.g = sub(one, x.g);
    x.b = sub(one, x.b);
}

AVX2 void colorControlsStraightAvx2(float* p, int n, float sat, float contrast, float off) {
    const __m256 vs = splat(sat), vc = splat(contrast), vo = splat(off);
    int i = 0;
    for (; i + 8 <= n; i += 8, p += 32) onStraight8(p, [&](Px8& x) { colorControls8(x, vs, vc, vo); });
    for (; i < n; ++i, p += 4)
        scalar::onStraight(p, [&](float& r, float& g, float& b) { scalar::colorControlsOf(r, g, b, sat, contrast, off); });
}

AVX2 void vibranceStraightAvx2(float* p, int n, float amount) {
    const __m256 va = splat(amount);
    int i = 0;
    for (; i + 8 <= n; i += 8, p += 32) onStraight8(p, [&](Px8& x) { vibrance8(x, va); });
    for (; i < n; ++i, p += 4)
        scalar::onStraight(p, [&](float& r, float& g, float& b) { scalar::vibranceOf(r, g, b, amount); });
}

AVX2 void invertStraightAvx2(float* p, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8, p += 32) onStraight8(p, [](Px8& x) { invert8(x); });
    for (; i < n; ++i, p += 4) scalar::onStraight(p, [](float& r, float& g, float& b) { scalar::invertOf(r, g, b); });
}

AVX2 void exposureAvx2(float* p, int n, float gain) {
    // Pixel-interleaved: alpha lanes are multiplied by exactly 1.
    const __m256 g = _mm256_setr_ps(gain, gain, gain, 1.0f, gain, gain, gain, 1.0f);
    int i = 0;
    for (; i + 2 <= n; i += 2, p += 8) _mm256_storeu_ps(p, mul(_mm256_loadu_ps(p), g));
    for (; i < n; ++i, p += 4) scalar::exposure(p, gain);
}

AVX2 void matrix3Avx2(float* p, int n, const float* m) {
    __m256 k[9];
    for (int j = 0; j < 9; ++j) k[j] = splat(m[j]);
    int i = 0;
    for (; i + 8 <= n; i += 8, p += 32) {
        Px8 x = load8(p);
        const __m256 r = x.r, g = x.g, b = x.b;
        x.r = add(add(mul(k[0], r), mul(k[1], g)), mul(k[2], b));
        x.g = add(add(mul(k[3], r), mul(k[4], g)), mul(k[5], b));
        x.b = add(add(mul(k[6], r), mul(k[7], g)), mul(k[8], b));
        store8(p, x);
    }
    for (; i < n; ++i, p += 4) scalar::matrix3(p, m);
}

AVX2 void colorMatrixAvx2(float* p, int n, const float* m) {
    __m256 k[20];
    for (int j = 0; j < 20; ++j) k[j] = splat(m[j]);
    int i = 0;
    for (; i + 8 <= n; i += 8, p += 32) {
        Px8 x = load8(p);
        const __m256 positive = _mm256_cmp_ps(x.a, _mm256_setzero_ps(), _CMP_GT_OQ);
        const __m256 ia = _mm256_blendv_ps(splat(1.0f), _mm256_div_ps(splat(1.0f), x.a), positive);
        const __m256 c0 = mul(x.r, ia), c1 = mul(x.g, ia), c2 = mul(x.b, ia), c3 = x.a;
        __m256 o[4];
        for (int j = 0; j < 4; ++j)
            o[j] = add(add(add(add(mul(k[j * 4], c0), mul(k[j * 4 + 1], c1)), mul(k[j * 4 + 2], c2)),
                           mul(k[j * 4 + 3], c3)),
                       k[16 + j]);
        const __m256 oa = vclamp01(o[3]);
        store8(p, {mul(o[0], oa), mul(o[1], oa), mul(o[2], oa), oa});
    }
    for (; i < n; ++i, p += 4) scalar::colorMatrix(p, m);
}

// Codes of eight lanes (pixels 0 2 4 6 1 3 5 7) packed into eight 32-bit
// pixels in order.
AVX2 inline void pack8(std::uint8_t* d, __m256i c0, __m256i c1, __m256i c2, __m256i a) {
    const __m256i word = _mm256_or_si256(_mm256_or_si256(c0, _mm256_slli_epi32(c1, 8)),
                                         _mm256_or_si256(_mm256_slli_epi32(c2, 16), _mm256_slli_epi32(a, 24)));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_permutevar8x32_epi32(word, order));
}

AVX2 inline __m256i srgb8Codes(__m256 v, const std::uint8_t* table) {
    const __m256i i = _mm256_cvttps_epi32(add(mul(vclamp01(v), splat(float(kEncode8Size))), splat(0.5f)));
    const __m256i bytes = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), i, 1);
    return _mm256_and_si256(bytes, _mm256_set1_epi32(0xFF));
}

AVX2 inline __m256i unitCodes(__m256 v) {
    return _mm256_cvttps_epi32(add(mul(vclamp01(v), splat(255.0f)), splat(0.5f)));
}

// Codes times alpha, rounded as the scalar encode rounds them.
AVX2 inline __m256i codesTimes(__m256i c, __m256 a) {
    return _mm256_cvttps_epi32(add(mul(_mm256_cvtepi32_ps(c), a), splat(0.5f)));
}

// The colour codes with the alpha code beside them, every code of an
// invisible pixel zero, stored in pixel order.
AVX2 inline void storeCodes8(std::uint8_t* d, __m256i cr, __m256i cg, __m256i cb, __m256 a, __m256 visible,
                             bool bgra) {
    __m256i ca = _mm256_cvttps_epi32(add(mul(a, splat(255.0f)), splat(0.5f)));
    const __m256i shown = _mm256_castps_si256(visible);
    cr = _mm256_and_si256(cr, shown);
    cg = _mm256_and_si256(cg, shown);
    cb = _mm256_and_si256(cb, shown);
    ca = _mm256_and_si256(ca, shown);
    if (bgra) pack8(d, cb, cg, cr, ca);
    else pack8(d, cr, cg, cb, ca);
}

AVX2 void encodeRow8Avx2(const float* s, std::uint8_t* d, int n, bool managed, bool premul, bool bgra) {
    const std::uint8_t* table = linearToSrgb8Table();
    int i = 0;
    for (; i + 8 <= n; i += 8, s += 32, d += 32) {
        const Px8 x = load8(s);
        const __m256 one = splat(1.0f);
        const __m256 visible = _mm256_cmp_ps(x.a, _mm256_setzero_ps(), _CMP_GT_OQ);
        const __m256 a = _mm256_min_ps(x.a, one);
        // Opaque runs skip the divisions: dividing by 1 changes nothing.
        const bool opaque = _mm256_movemask_ps(_mm256_cmp_ps(a, one, _CMP_EQ_OQ)) == 0xFF;
        __m256 r = x.r, g = x.g, b = x.b;
        if (!opaque && (managed || !premul)) {
            r = _mm256_div_ps(r, a);
            g = _mm256_div_ps(g, a);
            b = _mm256_div_ps(b, a);
        }
        __m256i cr, cg, cb;
        if (managed) {
            cr = srgb8Codes(r, table);
            cg = srgb8Codes(g, table);
            cb = srgb8Codes(b, table);
            if (premul && !opaque) {
                cr = codesTimes(cr, a);
                cg = codesTimes(cg, a);
                cb = codesTimes(cb, a);
            }
        } else {
            cr = unitCodes(r);
            cg = unitCodes(g);
            cb = unitCodes(b);
        }
        storeCodes8(d, cr, cg, cb, a, visible, bgra);
    }
    for (; i < n; ++i, s += 4, d += 4) {
        scalar::encode8(s, d, managed, premul);
        if (bgra) std::swap(d[0], d[2]);
    }
}

AVX2 void encodeStraightRow8Avx2(const float* s, std::uint8_t* d, int n, bool managed, bool premul, bool bgra) {
    int i = 0;
    for (; i + 8 <= n; i += 8, s += 32, d += 32) {
        const Px8 x = load8(s);
        const __m256 one = splat(1.0f);
        const __m256 visible = _mm256_cmp_ps(x.a, _mm256_setzero_ps(), _CMP_GT_OQ);
        const __m256 a = _mm256_min_ps(x.a, one);
        const bool opaque = _mm256_movemask_ps(_mm256_cmp_ps(a, one, _CMP_EQ_OQ)) == 0xFF;
        const bool plainPremul = !managed && premul;
        __m256i cr = unitCodes(plainPremul ? mul(x.r, x.a) : x.r);
        __m256i cg = unitCodes(plainPremul ? mul(x.g, x.a) : x.g);
        __m256i cb = unitCodes(plainPremul ? mul(x.b, x.a) : x.b);
        if (managed && premul && !opaque) {
            cr = codesTimes(cr, a);
            cg = codesTimes(cg, a);
            cb = codesTimes(cb, a);
        }
        storeCodes8(d, cr, cg, cb, a, visible, bgra);
    }
    for (; i < n; ++i, s += 4, d += 4) {
        scalar::encodeStraight8(s, d, managed, premul);
        if (bgra) std::swap(d[0], d[2]);
    }
}

AVX2 void decodeRow8Avx2(const std::uint8_t* s, float* d, int n, bool linearise, bool premul) {
    const float* lin = srgb8ToLinearTable();
    const __m256 k = splat(1.0f / 255.0f);
    int i = 0;
    for (; i + 8 <= n; i += 8, s += 32, d += 32) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i alphas = _mm256_srli_epi32(px, 24);
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alphas, _mm256_set1_epi32(255)))) != 0xFF) {
            // Translucent pixels: rare in photos, done one by one.
            for (int j = 0; j < 8; ++j) scalar::decode8(s + j * 4, d + j * 4, linearise, premul);
            continue;
        }
        if (linearise) {
            // Three table loads per pixel beat a gather, which some
            // processors run an element at a time anyway.
            const __m128 one = _mm_set1_ps(255.0f * (1.0f / 255.0f));
            for (int j = 0; j < 8; ++j) {
                const std::uint8_t* q = s + j * 4;
                __m128 v = _mm_insert_ps(one, _mm_load_ss(lin + q[0]), 0x00);
                v = _mm_insert_ps(v, _mm_load_ss(lin + q[1]), 0x10);
                v = _mm_insert_ps(v, _mm_load_ss(lin + q[2]), 0x20);
                _mm_storeu_ps(d + j * 4, v);
            }
            continue;
        }
        for (int h = 0; h < 4; ++h) {
            const __m256i c = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + h * 8)));
            _mm256_storeu_ps(d + h * 8, mul(_mm256_cvtepi32_ps(c), k));
        }
    }
    for (; i < n; ++i, s += 4, d += 4) scalar::decode8(s, d, linearise, premul);
}

// Two pixels per vector. `still`: the lanes to leave as they are, the alpha
// lanes and every lane of a pixel whose alpha is not above zero.
AVX2 inline __m256 stillLanes(__m256 a) {
    const __m256 alphaLanes = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1));
    return _mm256_or_ps(alphaLanes, _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_NGT_UQ));
}

AVX2 void perceptualToAvx2(float* p, int n, bool managed) {
    static const float* const table = linearToSrgbCurve();
    int i = 0;
    for (; i + 2 <= n; i += 2, p += 8) {
        const __m256 v = _mm256_loadu_ps(p);
        const __m256 a = _mm256_permute_ps(v, 0xFF);
        const __m256 still = stillLanes(a);
        // Still lanes compute on zeros, so they never take the slow path.
        __m256 c = _mm256_andnot_ps(still, _mm256_mul_ps(v, _mm256_div_ps(_mm256_set1_ps(1.0f), a)));
        if (managed) c = curve8(c, table, linearToSrgbExact);
        _mm256_storeu_ps(p, _mm256_blendv_ps(c, v, still));
    }
    perceptualToScalar(p, n - i, managed);
}

AVX2 void perceptualFromAvx2(float* p, int n, bool managed) {
    static const float* const table = srgbToLinearCurve();
    int i = 0;
    for (; i + 2 <= n; i += 2, p += 8) {
        const __m256 v = _mm256_loadu_ps(p);
        const __m256 a = _mm256_permute_ps(v, 0xFF);
        const __m256 still = stillLanes(a);
        __m256 c = _mm256_andnot_ps(still, v);
        if (managed) c = curve8(c, table, srgbToLinearExact);
        _mm256_storeu_ps(p, _mm256_blendv_ps(_mm256_mul_ps(c, a), v, still));
    }
    perceptualFromScalar(p, n - i, managed);
}

}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

void colorControlsStraightRow(float* px, int n, float saturation, float contrast, float offset) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return colorControlsStraightAvx2(px, n, saturation, contrast, offset);
#endif
    for (int i = 0; i < n; ++i, px += 4)
        scalar::onStraight(px, [&](float& r, float& g, float& b) {
            scalar::colorControlsOf(r, g, b, saturation, contrast, offset);
        });
}

void vibranceStraightRow(float* px, int n, float amount) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return vibranceStraightAvx2(px, n, amount);
#endif
    for (int i = 0; i < n; ++i, px += 4)
        scalar::onStraight(px, [&](float& r, float& g, float& b) { scalar::vibranceOf(r, g, b, amount); });
}

void invertStraightRow(float* px, int n) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return invertStraightAvx2(px, n);
#endif
    for (int i = 0; i < n; ++i, px += 4)
        scalar::onStraight(px, [](float& r, float& g, float& b) { scalar::invertOf(r, g, b); });
}

void exposureRow(float* px, int n, float gain) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return exposureAvx2(px, n, gain);
#endif
    for (int i = 0; i < n; ++i, px += 4) scalar::exposure(px, gain);
}

void matrix3Row(float* px, int n, const float* m9) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return matrix3Avx2(px, n, m9);
#endif
    for (int i = 0; i < n; ++i, px += 4) scalar::matrix3(px, m9);
}

void colorMatrixRow(float* px, int n, const float* m20) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return colorMatrixAvx2(px, n, m20);
#endif
    for (int i = 0; i < n; ++i, px += 4) scalar::colorMatrix(px, m20);
}

void encodeRow8(const float* src, std::uint8_t* dst, int n, bool managed, bool premultiplied, ByteOrder order) {
    const bool bgra = order == ByteOrder::BGRA;
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return encodeRow8Avx2(src, dst, n, managed, premultiplied, bgra);
#endif
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        scalar::encode8(src, dst, managed, premultiplied);
        if (bgra) std::swap(dst[0], dst[2]);
    }
}

void encodeStraightRow8(const float* src, std::uint8_t* dst, int n, bool managed, bool premultiplied,
                        ByteOrder order) {
    const bool bgra = order == ByteOrder::BGRA;
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return encodeStraightRow8Avx2(src, dst, n, managed, premultiplied, bgra);
#endif
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        scalar::encodeStraight8(src, dst, managed, premultiplied);
        if (bgra) std::swap(dst[0], dst[2]);
    }
}

void decodeRow8(const std::uint8_t* src, float* dst, int n, bool linearise, bool premultiplied) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return decodeRow8Avx2(src, dst, n, linearise, premultiplied);
#endif
    for (int i = 0; i < n; ++i, src += 4, dst += 4) scalar::decode8(src, dst, linearise, premultiplied);
}

void toPerceptualRow(float* px, int n, bool managed) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return perceptualToAvx2(px, n, managed);
#endif
    perceptualToScalar(px, n, managed);
}

void fromPerceptualRow(float* px, int n, bool managed) {
#ifdef QUILMAR_AVX2_KERNELS
    if (vectorKernelsActive()) return perceptualFromAvx2(px, n, managed);
#endif
    perceptualFromScalar(px, n, managed);
}

}  // namespace imaging::detail
