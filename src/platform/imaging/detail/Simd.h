/*
 * Wraps one four-float value (an RGBA pixel) in V, with unaligned load and store, broadcast and
 * lane-wise add, subtract and multiply. With SSE2 each of these maps to one intrinsic, and
 * otherwise to four scalar operations, so kernels written against V build on either target.
 */
#pragma once
// Four floats (one RGBA pixel) at a time; SSE where the target has it.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging::detail {

#if defined(__SSE2__)
struct V {
    __m128 v;
    // An unaligned load: p needs only float alignment and four readable floats.
    static V load(const float* p) { return {_mm_loadu_ps(p)}; }
    static V splat(float f) { return {_mm_set1_ps(f)}; }
    void store(float* p) const { _mm_storeu_ps(p, v); }
    friend V operator+(V a, V b) { return {_mm_add_ps(a.v, b.v)}; }
    friend V operator-(V a, V b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend V operator*(V a, V b) { return {_mm_mul_ps(a.v, b.v)}; }
};
#else
struct V {
    float v[4];
    static V load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static V splat(float f) { return {{f, f, f, f}}; }
    void store(float* p) const {
        for (int i = 0; i < 4; ++i) p[i] = v[i];
    }
    friend V operator+(V a, V b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
    friend V operator-(V a, V b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
    friend V operator*(V a, V b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
};
#endif

}  // namespace imaging::detail
