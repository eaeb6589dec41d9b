#include "platform/imaging/detail/PerceptualRows.h"

#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/Transfer.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILMAR_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace imaging::detail {

namespace {

void toScalar(float* p, int n, bool managed) {
    for (int i = 0; i < n; ++i, p += 4) {
        const float a = p[3];
        if (!(a > 0.0f)) continue;
        const float ia = 1.0f / a;
        for (int c = 0; c < 3; ++c) p[c] = managed ? linearToSrgbFast(p[c] * ia) : p[c] * ia;
    }
}

void fromScalar(float* p, int n, bool managed) {
    for (int i = 0; i < n; ++i, p += 4) {
        const float a = p[3];
        if (!(a > 0.0f)) continue;
        for (int c = 0; c < 3; ++c) p[c] = (managed ? srgbToLinearFast(p[c]) : p[c]) * a;
    }
}

#ifdef QUILMAR_AVX2_ROWS
// No FMA: the vector form must round as the scalar one does.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// The interpolated curve of Transfer.h inside (-kCurveMax, kCurveMax), the
// exact formula lane by lane outside.
inline __m256 curve8(__m256 v, const float* table, float (*exact)(float)) {
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 av = _mm256_andnot_ps(signBit, v);
    const __m256 inside = _mm256_cmp_ps(av, _mm256_set1_ps(kCurveMax), _CMP_LT_OQ);
    const __m256 s = _mm256_mul_ps(_mm256_and_ps(av, inside), _mm256_set1_ps(float(kCurveSteps)));
    const __m256i i = _mm256_cvttps_epi32(s);
    const __m256 f = _mm256_sub_ps(s, _mm256_cvtepi32_ps(i));
    const __m256 t0 = _mm256_i32gather_ps(table, i, 4);
    const __m256 t1 = _mm256_i32gather_ps(table + 1, i, 4);
    __m256 r = _mm256_add_ps(t0, _mm256_mul_ps(_mm256_sub_ps(t1, t0), f));
    const __m256 negative = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
    r = _mm256_blendv_ps(r, _mm256_xor_ps(r, signBit), negative);
    if (const int outside = ~_mm256_movemask_ps(inside) & 0xFF) {
        alignas(32) float vs[8], rs[8];
        _mm256_store_ps(vs, v);
        _mm256_store_ps(rs, r);
        for (int k = 0; k < 8; ++k)
            if (outside >> k & 1) rs[k] = exact(vs[k]);
        r = _mm256_load_ps(rs);
    }
    return r;
}

// Two pixels per vector. `still`: the lanes to leave as they are, the alpha
// lanes and every lane of a pixel whose alpha is not above zero.
inline __m256 stillLanes(__m256 a) {
    const __m256 alphaLanes = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1));
    return _mm256_or_ps(alphaLanes, _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_NGT_UQ));
}

void toAvx2(float* p, int n, bool managed) {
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
    toScalar(p, n - i, managed);
}

void fromAvx2(float* p, int n, bool managed) {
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
    fromScalar(p, n - i, managed);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

}  // namespace

void toPerceptualRow(float* px, int n, bool managed) {
#ifdef QUILMAR_AVX2_ROWS
    if (vectorKernelsActive()) return toAvx2(px, n, managed);
#endif
    toScalar(px, n, managed);
}

void fromPerceptualRow(float* px, int n, bool managed) {
#ifdef QUILMAR_AVX2_ROWS
    if (vectorKernelsActive()) return fromAvx2(px, n, managed);
#endif
    fromScalar(px, n, managed);
}

}  // namespace imaging::detail
