#pragma once
#include "platform/imaging/detail/Node.h"

#include <vector>

namespace imaging::detail {

// Half of a normalised Gaussian kernel: weights for offsets 0..K, K = ceil(3 sigma).
std::vector<float> gaussianHalfKernel(double sigma);

// Separable convolution with a symmetric kernel `half` (K = half.size() - 1).
// src holds (w + 2K) x (h + 2K) RGBA pixels (rows bottom-up, srcStride floats
// apart); out receives w x h pixels.
void convolve4(const float* src, std::ptrdiff_t srcStride, int w, int h, const std::vector<float>& half, float* out,
               std::ptrdiff_t outStride);
// The same for one channel (src (w + 2K) x (h + 2K), out w x h, tightly packed).
void convolve1(const float* src, int w, int h, const std::vector<float>& half, float* out);

}  // namespace imaging::detail
