// The bulk half-float conversions must match the per-value ones exactly (the
// hardware path falls back lane by lane where the rules differ), and the fast
// sRGB curves must stay close to the exact ones on both sides of zero.
#include "platform/imaging/detail/Transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace imaging::detail;

TEST(Transfer, BulkHalfConversionsMatchPerValue) {
    // Every half that is not NaN, in a run whose length is not a multiple of 8.
    std::vector<std::uint16_t> halfs;
    for (int h = 0; h < 65536; ++h)
        if (!(((h >> 10) & 0x1f) == 31 && (h & 0x3ff))) halfs.push_back(std::uint16_t(h));
    halfs.push_back(0x3c00);
    std::vector<float> floats(halfs.size());
    halfsToFloats(halfs.data(), floats.data(), halfs.size());
    for (std::size_t i = 0; i < halfs.size(); ++i) ASSERT_EQ(floats[i], halfToFloat(halfs[i])) << halfs[i];

    // Floats around every rounding boundary, the clamp, the subnormal range,
    // signed zeros, infinities and NaN.
    std::vector<float> src;
    for (std::uint32_t bits = 0x33000000; bits < 0x47800000; bits += 0x1000 - 3) {
        float f;
        std::memcpy(&f, &bits, 4);
        src.push_back(f);
        src.push_back(-f);
    }
    const float specials[] = {0.0f, -0.0f, 1.0f, 65504.0f, 65519.0f, 65520.0f, 70000.0f, -70000.0f, 6.0e-5f, 6.2e-5f,
                              1e-8f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};
    for (float f : specials) src.insert(src.begin() + std::ptrdiff_t(src.size() / 2), f);
    std::vector<std::uint16_t> out(src.size());
    floatsToHalfs(src.data(), out.data(), src.size());
    for (std::size_t i = 0; i < src.size(); ++i) ASSERT_EQ(out[i], floatToHalf(src[i])) << src[i];
}

TEST(Transfer, FastCurvesFollowTheExactOnesOnBothSides) {
    for (float v = -1.9f; v < 1.9f; v += 0.00731f) {
        EXPECT_NEAR(srgbToLinearFast(v), srgbToLinearExact(v), 2e-4f) << v;
        EXPECT_NEAR(linearToSrgbFast(v), linearToSrgbExact(v), 2e-4f) << v;
    }
    EXPECT_FLOAT_EQ(srgbToLinearFast(-3.0f), srgbToLinearExact(-3.0f));
}
