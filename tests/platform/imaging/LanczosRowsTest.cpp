// The wide Lanczos passes must give the very bits of the narrow one on this
// processor: odd lengths, taps of different counts side by side, values of
// every sign and size.
#include "platform/imaging/detail/LanczosRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace imaging::detail;

namespace {

std::vector<KernelWidth> widthsHere() {
    std::vector<KernelWidth> w{KernelWidth::Avx2, KernelWidth::Avx512};
    std::erase_if(w, [](KernelWidth k) { return int(k) > int(widestKernel()); });
    return w;
}

}  // namespace

TEST(LanczosRows, EveryWidthGivesTheNarrowBits) {
    if (widthsHere().empty()) GTEST_SKIP() << "no wide kernels on this processor";
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 65, 127, 300}) {
        SCOPED_TRACE(n);
        constexpr int kTaps = 20;
        constexpr int kOrigin = 11;
        // Each output reads a window of its own length (0...kTaps pixels).
        std::vector<int> first(static_cast<std::size_t>(n)), count(static_cast<std::size_t>(n));
        std::vector<float> weight(std::size_t(n) * kTaps);
        for (int i = 0; i < n; ++i) {
            first[std::size_t(i)] = kOrigin + i * 3 / 2;
            count[std::size_t(i)] = int(rng() % (kTaps + 1));
            for (int k = 0; k < kTaps; ++k) weight[std::size_t(i) * kTaps + k] = value(rng) * 0.2f;
        }
        const int srcPixels = n * 3 / 2 + kTaps + 1;
        std::vector<float> src(std::size_t(srcPixels) * 4);
        for (float& v : src) v = value(rng) * (rng() % 4 == 0 ? 1e4f : 1.0f);
        const HorizontalTaps taps{first.data(), count.data(), weight.data(), kTaps, kOrigin};
        std::vector<float> narrow(std::size_t(n) * 4);
        lanczosRow(KernelWidth::Narrow, src.data(), taps, n, narrow.data());

        // The vertical pass over rows of n pixels, read with a wider stride.
        const std::size_t floats = std::size_t(n) * 4, stride = floats + 12;
        const int rows = 1 + n % kTaps;
        std::vector<float> column(stride * rows);
        for (float& v : column) v = value(rng);
        std::vector<float> narrowColumn(floats);
        lanczosColumn(KernelWidth::Narrow, column.data(), stride, weight.data(), rows, floats, narrowColumn.data());

        for (KernelWidth w : widthsHere()) {
            SCOPED_TRACE(int(w));
            std::vector<float> wide(narrow.size(), -1.0f);
            lanczosRow(w, src.data(), taps, n, wide.data());
            EXPECT_EQ(std::memcmp(wide.data(), narrow.data(), narrow.size() * sizeof(float)), 0);
            std::vector<float> wideColumn(floats, -1.0f);
            lanczosColumn(w, column.data(), stride, weight.data(), rows, floats, wideColumn.data());
            EXPECT_EQ(std::memcmp(wideColumn.data(), narrowColumn.data(), floats * sizeof(float)), 0);
        }
    }
}
