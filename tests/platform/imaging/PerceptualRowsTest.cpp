// The row conversions around a per-pixel look give the bits of the per-pixel
// formula, vector or scalar, and leave pixels without coverage alone.
#include "platform/imaging/detail/PerceptualRows.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/Pointwise.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace imaging::detail;
using imaging::testutil::sameBits;

namespace {

// Premultiplied pixels: opaque, translucent, faint (values far above 1 once
// un-premultiplied), transparent, negative alpha, NaN alpha, colours outside 0...1.
std::vector<float> mixedPixels(int n) {
    // A fixed seed makes the pixels repeatable from run to run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), wide(-2.5f, 2.5f);
    std::vector<float> px(std::size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        float* p = &px[std::size_t(i) * 4];
        // Kinds by i % 7: 0 transparent, 1 random translucent, 2 faint (alpha 1/255), 3 negative
        // alpha with colour left unscaled, 4 opaque with colours in -2.5 to 2.5, 5 and 6 opaque.
        const int kind = i % 7;
        const float a = kind == 0 ? 0.0f : kind == 1 ? unit(rng) : kind == 2 ? 1.0f / 255 : kind == 3 ? -0.25f : 1.0f;
        for (int c = 0; c < 3; ++c) p[c] = (kind == 4 ? wide(rng) : unit(rng)) * (kind == 3 ? 1.0f : a);
        p[3] = a;
        // These special pixels appear only in rows longer than 12 and 15 pixels, so only the 64
        // and 129 lengths hold them.
        if (i == 12) p[3] = std::numeric_limits<float>::quiet_NaN();
        if (i == 15) p[1] = -0.0f;
    }
    return px;
}

}  // namespace

TEST(PerceptualRows, MatchThePerPixelFormula) {
    for (const bool vectors : {true, false})
        for (const bool managed : {true, false})
            for (const int n : {1, 2, 7, 64, 129}) {
                // The switch is global, so it is turned back on at the end of the test.
                setVectorKernelsEnabled(vectors);
                const std::vector<float> in = mixedPixels(n);
                std::vector<float> to = in, expectTo = in;
                toPerceptualRow(to.data(), n, managed);
                for (int i = 0; i < n; ++i) {
                    float* p = &expectTo[std::size_t(i) * 4];
                    // The negated test also skips NaN alpha, since every comparison with NaN is
                    // false; transparent, negative-alpha and NaN pixels must come out of the row
                    // functions untouched.
                    if (!(p[3] > 0)) continue;
                    unpremultiply(p);
                    toPerceptual(p, managed);
                }
                EXPECT_TRUE(sameBits(to, expectTo)) << "to, vectors " << vectors << " managed " << managed << " n " << n;

                // The reverse pass starts from the converted row, so it is checked on real
                // perceptual values.
                std::vector<float> back = to, expectBack = to;
                fromPerceptualRow(back.data(), n, managed);
                for (int i = 0; i < n; ++i) {
                    float* p = &expectBack[std::size_t(i) * 4];
                    if (!(p[3] > 0)) continue;
                    fromPerceptual(p, managed);
                    premultiply(p);
                }
                EXPECT_TRUE(sameBits(back, expectBack)) << "from, vectors " << vectors << " managed " << managed << " n " << n;
            }
    setVectorKernelsEnabled(true);
}
