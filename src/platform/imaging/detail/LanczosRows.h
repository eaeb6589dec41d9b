#pragma once
// Internal to the imaging engine: the two passes of a Lanczos scale over
// RGBA float rows. Each comes in the vector widths the processor may run,
// chosen at run time; every width gives the very bits of the narrowest (the
// same products summed in the same order, no fused multiply-add).
#include <cstddef>

namespace imaging::detail {

enum class KernelWidth { Narrow, Avx2, Avx512 };

// The widest the processor runs.
KernelWidth widestKernel();

// Output pixel i of `n`: the sum over k < count[i] of source pixel
// first[i] + k times weight[i * taps + k], the source row's pixel 0 being
// column `origin`.
struct HorizontalTaps {
    const int* first;
    const int* count;
    const float* weight;
    int taps;
    int origin;
};
void lanczosRow(KernelWidth width, const float* src, const HorizontalTaps& t, int n, float* dst);

// dst[i] = sum over k < count of rows[k * rowStride + i] times weight[k],
// for i < floats.
void lanczosColumn(KernelWidth width, const float* rows, std::size_t rowStride, const float* weight, int count,
                   std::size_t floats, float* dst);

}  // namespace imaging::detail
