#include "platform/imaging/detail/Blur.h"

#include "platform/imaging/detail/Simd.h"

#include <cmath>

namespace imaging::detail {

std::vector<float> gaussianHalfKernel(double sigma) {
    const int k = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> w(k + 1);
    double sum = 0;
    for (int i = 0; i <= k; ++i) {
        w[i] = std::exp(-double(i) * i / (2 * sigma * sigma));
        sum += i == 0 ? w[i] : 2 * w[i];
    }
    std::vector<float> r(k + 1);
    for (int i = 0; i <= k; ++i) r[i] = float(w[i] / sum);
    return r;
}


void convolve4(const float* src, std::ptrdiff_t srcStride, int w, int h, const std::vector<float>& half, float* out,
               std::ptrdiff_t outStride) {
    const int K = int(half.size()) - 1;
    const int sh = h + 2 * K;
    FloatBuffer tmp(std::size_t(w) * sh * 4);
    // Horizontal pass over every source row.
    for (int j = 0; j < sh; ++j) {
        const float* s = src + j * srcStride + K * 4;
        float* d = tmp.data() + std::size_t(j) * w * 4;
        for (int i = 0; i < w; ++i) {
            const float* c = s + i * 4;
            V acc = V::load(c) * V::splat(half[0]);
            for (int t = 1; t <= K; ++t) acc = acc + (V::load(c - 4 * t) + V::load(c + 4 * t)) * V::splat(half[t]);
            acc.store(d + i * 4);
        }
    }
    // Vertical pass, row-wise so each output row stays in cache.
    const std::size_t rowFloats = std::size_t(w) * 4;
    for (int j = 0; j < h; ++j) {
        float* d = out + j * outStride;
        const float* c = tmp.data() + (j + K) * rowFloats;
        const V k0 = V::splat(half[0]);
        for (std::size_t i = 0; i < rowFloats; i += 4) (V::load(c + i) * k0).store(d + i);
        for (int t = 1; t <= K; ++t) {
            const float* a = c - t * rowFloats;
            const float* b = c + t * rowFloats;
            const V kt = V::splat(half[t]);
            for (std::size_t i = 0; i < rowFloats; i += 4)
                (V::load(d + i) + (V::load(a + i) + V::load(b + i)) * kt).store(d + i);
        }
    }
}

void convolve1(const float* src, int w, int h, const std::vector<float>& half, float* out) {
    const int K = int(half.size()) - 1;
    const int sw = w + 2 * K, sh = h + 2 * K;
    std::vector<float> tmp(std::size_t(w) * sh);
    for (int j = 0; j < sh; ++j) {
        const float* s = src + std::size_t(j) * sw + K;
        float* d = tmp.data() + std::size_t(j) * w;
        for (int i = 0; i < w; ++i) {
            float acc = s[i] * half[0];
            for (int t = 1; t <= K; ++t) acc += (s[i - t] + s[i + t]) * half[t];
            d[i] = acc;
        }
    }
    for (int j = 0; j < h; ++j) {
        float* d = out + std::size_t(j) * w;
        const float* c = tmp.data() + std::size_t(j + K) * w;
        for (int i = 0; i < w; ++i) d[i] = c[i] * half[0];
        for (int t = 1; t <= K; ++t) {
            const float* a = c - std::size_t(t) * w;
            const float* b = c + std::size_t(t) * w;
            for (int i = 0; i < w; ++i) d[i] += (a[i] + b[i]) * half[t];
        }
    }
}

}  // namespace imaging::detail
