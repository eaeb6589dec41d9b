#include "platform/imaging/detail/LanczosRows.h"

#include "platform/imaging/detail/Simd.h"

#include <algorithm>

// Products and sums round one by one in every width, also where the vector
// extensions would fuse them, so that all widths agree.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("fp-contract=off")
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILMAR_WIDE_KERNELS 1
#include <immintrin.h>
#endif

namespace imaging::detail {

namespace {

void rowNarrow(const float* src, const HorizontalTaps& t, int from, int n, float* dst) {
    for (int i = from; i < n; ++i) {
        const float* p = src + std::size_t(t.first[i] - t.origin) * 4;
        const float* w = t.weight + std::size_t(i) * t.taps;
        V acc = V::splat(0);
        for (int k = 0, c = t.count[i]; k < c; ++k) acc = acc + V::load(p + k * 4) * V::splat(w[k]);
        acc.store(dst + std::size_t(i) * 4);
    }
}

// Each element's products in order of k, as the wide forms add them.
void columnNarrow(const float* rows, std::size_t stride, const float* weight, int count, std::size_t from,
                  std::size_t floats, float* dst) {
    constexpr std::size_t kBlock = 16;
    std::size_t i = from;
    for (; i + kBlock <= floats; i += kBlock) {
        V a0 = V::splat(0), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < count; ++k) {
            const float* s = rows + std::size_t(k) * stride + i;
            const V w = V::splat(weight[k]);
            a0 = a0 + V::load(s) * w;
            a1 = a1 + V::load(s + 4) * w;
            a2 = a2 + V::load(s + 8) * w;
            a3 = a3 + V::load(s + 12) * w;
        }
        a0.store(dst + i);
        a1.store(dst + i + 4);
        a2.store(dst + i + 8);
        a3.store(dst + i + 12);
    }
    for (; i < floats; ++i) {
        float a = 0;
        for (int k = 0; k < count; ++k) a = a + rows[std::size_t(k) * stride + i] * weight[k];
        dst[i] = a;
    }
}

#ifdef QUILMAR_WIDE_KERNELS

// Two output pixels per register, one in each half; the taps both have
// run side by side, the rest of the longer one alone.
__attribute__((target("avx2"))) void rowAvx2(const float* src, const HorizontalTaps& t, int n, float* dst) {
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const float* p0 = src + std::size_t(t.first[i] - t.origin) * 4;
        const float* p1 = src + std::size_t(t.first[i + 1] - t.origin) * 4;
        const float* w0 = t.weight + std::size_t(i) * t.taps;
        const float* w1 = w0 + t.taps;
        const int c0 = t.count[i], c1 = t.count[i + 1], both = std::min(c0, c1);
        __m256 acc = _mm256_setzero_ps();
        for (int k = 0; k < both; ++k) {
            const __m256 v = _mm256_loadu2_m128(p1 + k * 4, p0 + k * 4);
            const __m256 w = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(w0[k])), _mm_set1_ps(w1[k]), 1);
            acc = _mm256_add_ps(acc, _mm256_mul_ps(v, w));
        }
        __m128 a0 = _mm256_castps256_ps128(acc), a1 = _mm256_extractf128_ps(acc, 1);
        for (int k = both; k < c0; ++k) a0 = _mm_add_ps(a0, _mm_mul_ps(_mm_loadu_ps(p0 + k * 4), _mm_set1_ps(w0[k])));
        for (int k = both; k < c1; ++k) a1 = _mm_add_ps(a1, _mm_mul_ps(_mm_loadu_ps(p1 + k * 4), _mm_set1_ps(w1[k])));
        _mm_storeu_ps(dst + std::size_t(i) * 4, a0);
        _mm_storeu_ps(dst + std::size_t(i + 1) * 4, a1);
    }
    rowNarrow(src, t, i, n, dst);
}

__attribute__((target("avx2"))) void columnAvx2(const float* rows, std::size_t stride, const float* weight, int count,
                                                std::size_t floats, float* dst) {
    constexpr std::size_t kBlock = 32;
    std::size_t i = 0;
    for (; i + kBlock <= floats; i += kBlock) {
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < count; ++k) {
            const float* s = rows + std::size_t(k) * stride + i;
            const __m256 w = _mm256_set1_ps(weight[k]);
            a0 = _mm256_add_ps(a0, _mm256_mul_ps(_mm256_loadu_ps(s), w));
            a1 = _mm256_add_ps(a1, _mm256_mul_ps(_mm256_loadu_ps(s + 8), w));
            a2 = _mm256_add_ps(a2, _mm256_mul_ps(_mm256_loadu_ps(s + 16), w));
            a3 = _mm256_add_ps(a3, _mm256_mul_ps(_mm256_loadu_ps(s + 24), w));
        }
        _mm256_storeu_ps(dst + i, a0);
        _mm256_storeu_ps(dst + i + 8, a1);
        _mm256_storeu_ps(dst + i + 16, a2);
        _mm256_storeu_ps(dst + i + 24, a3);
    }
    columnNarrow(rows, stride, weight, count, i, floats, dst);
}

// Four output pixels per register, one in each quarter.
__attribute__((target("avx512f"))) void rowAvx512(const float* src, const HorizontalTaps& t, int n, float* dst) {
    int i = 0;
    for (; i + 3 < n; i += 4) {
        const float* p[4];
        const float* w[4];
        int c[4];
        for (int q = 0; q < 4; ++q) {
            p[q] = src + std::size_t(t.first[i + q] - t.origin) * 4;
            w[q] = t.weight + std::size_t(i + q) * t.taps;
            c[q] = t.count[i + q];
        }
        const int all = std::min(std::min(c[0], c[1]), std::min(c[2], c[3]));
        __m512 acc = _mm512_setzero_ps();
        for (int k = 0; k < all; ++k) {
            __m512 v = _mm512_zextps128_ps512(_mm_loadu_ps(p[0] + k * 4));
            v = _mm512_insertf32x4(v, _mm_loadu_ps(p[1] + k * 4), 1);
            v = _mm512_insertf32x4(v, _mm_loadu_ps(p[2] + k * 4), 2);
            v = _mm512_insertf32x4(v, _mm_loadu_ps(p[3] + k * 4), 3);
            __m512 wv = _mm512_zextps128_ps512(_mm_set1_ps(w[0][k]));
            wv = _mm512_insertf32x4(wv, _mm_set1_ps(w[1][k]), 1);
            wv = _mm512_insertf32x4(wv, _mm_set1_ps(w[2][k]), 2);
            wv = _mm512_insertf32x4(wv, _mm_set1_ps(w[3][k]), 3);
            acc = _mm512_add_ps(acc, _mm512_mul_ps(v, wv));
        }
        // Through memory: this compiler's quarter extracts warn.
        alignas(64) float quarters[16];
        _mm512_store_ps(quarters, acc);
        for (int q = 0; q < 4; ++q) {
            __m128 a = _mm_load_ps(quarters + q * 4);
            for (int k = all; k < c[q]; ++k)
                a = _mm_add_ps(a, _mm_mul_ps(_mm_loadu_ps(p[q] + k * 4), _mm_set1_ps(w[q][k])));
            _mm_storeu_ps(dst + std::size_t(i + q) * 4, a);
        }
    }
    rowNarrow(src, t, i, n, dst);
}

__attribute__((target("avx512f"))) void columnAvx512(const float* rows, std::size_t stride, const float* weight,
                                                     int count, std::size_t floats, float* dst) {
    constexpr std::size_t kBlock = 64;
    std::size_t i = 0;
    for (; i + kBlock <= floats; i += kBlock) {
        __m512 a0 = _mm512_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < count; ++k) {
            const float* s = rows + std::size_t(k) * stride + i;
            const __m512 w = _mm512_set1_ps(weight[k]);
            a0 = _mm512_add_ps(a0, _mm512_mul_ps(_mm512_loadu_ps(s), w));
            a1 = _mm512_add_ps(a1, _mm512_mul_ps(_mm512_loadu_ps(s + 16), w));
            a2 = _mm512_add_ps(a2, _mm512_mul_ps(_mm512_loadu_ps(s + 32), w));
            a3 = _mm512_add_ps(a3, _mm512_mul_ps(_mm512_loadu_ps(s + 48), w));
        }
        _mm512_storeu_ps(dst + i, a0);
        _mm512_storeu_ps(dst + i + 16, a1);
        _mm512_storeu_ps(dst + i + 32, a2);
        _mm512_storeu_ps(dst + i + 48, a3);
    }
    columnAvx2(rows + i, stride, weight, count, floats - i, dst + i);
}
#endif

}  // namespace

KernelWidth widestKernel() {
#ifdef QUILMAR_WIDE_KERNELS
    static const KernelWidth w = __builtin_cpu_supports("avx512f") ? KernelWidth::Avx512
                                 : __builtin_cpu_supports("avx2") ? KernelWidth::Avx2
                                                                   : KernelWidth::Narrow;
    return w;
#else
    return KernelWidth::Narrow;
#endif
}

void lanczosRow(KernelWidth width, const float* src, const HorizontalTaps& t, int n, float* dst) {
#ifdef QUILMAR_WIDE_KERNELS
    if (width == KernelWidth::Avx512) return rowAvx512(src, t, n, dst);
    if (width == KernelWidth::Avx2) return rowAvx2(src, t, n, dst);
#endif
    (void)width;
    rowNarrow(src, t, 0, n, dst);
}

void lanczosColumn(KernelWidth width, const float* rows, std::size_t rowStride, const float* weight, int count,
                   std::size_t floats, float* dst) {
#ifdef QUILMAR_WIDE_KERNELS
    if (width == KernelWidth::Avx512) return columnAvx512(rows, rowStride, weight, count, floats, dst);
    if (width == KernelWidth::Avx2) return columnAvx2(rows, rowStride, weight, count, floats, dst);
#endif
    (void)width;
    columnNarrow(rows, rowStride, weight, count, 0, floats, dst);
}

}  // namespace imaging::detail
