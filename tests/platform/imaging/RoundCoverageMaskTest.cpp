/*
 * Renders roundCoverageMask and the matching cropped radialGradient into one 40 by 40 float area
 * under both RenderContext settings, requires every channel to agree, and checks two inputs that
 * give the empty image.
 */
#include "platform/imaging/RoundCoverageMask.h"

#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace imaging::testutil;

// The same pixels as the radial gradient from white at the peak to clear,
// in every colour space, bounded to the outer radius's square.
TEST(ImagingRoundCoverageMask, MatchesTheRadialGradientWithinItsSquare) {
    struct Case {
        Point c;
        double inner, outer, peak;
    };
    // The cases cover a fractional centre, an inner radius equal to the outer one, a zero inner
    // radius with a faint peak, and a wide ramp.
    for (const Case& k : {Case{{20.3, 17.8}, 4, 12.5, 0.7}, Case{{20, 20}, 9, 9, 1}, Case{{15.5, 16.5}, 0, 6, 0.05},
                          Case{{21, 19}, 1, 14, 1}}) {
        const Image mask = roundCoverageMask(k.c, k.inner, k.outer, k.peak);
        // For example, centre (20.3, 17.8) with outer 12.5 gives the square at (7.8, 5.3), 25
        // wide.
        EXPECT_EQ(mask.extent(), Rect(k.c.x - k.outer, k.c.y - k.outer, 2 * k.outer, 2 * k.outer));
        const Image gradient = radialGradient(k.c, k.inner, k.outer, Color(1, 1, 1, float(k.peak)), Color(0, 0, 0, 0));
        for (bool managed : {false, true}) {
            const RenderContext ctx(RenderOptions{false, managed, 0});
            const Rect area(0, 0, 40, 40);
            const PixelBuffer a = ctx.render(mask, area, PixelBuffer::Format::RGBA32F);
            // Cropping makes the gradient clear outside the square as well, so every pixel of the
            // area is compared.
            const PixelBuffer b = ctx.render(gradient.cropped(mask.extent()), area, PixelBuffer::Format::RGBA32F);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    for (int c = 0; c < 4; ++c) ASSERT_NEAR(pxF(a, x, y)[c], pxF(b, x, y)[c], 1e-6) << x << "," << y;
        }
    }
    EXPECT_TRUE(roundCoverageMask({1, 1}, 1, 0, 1).isEmpty());
    EXPECT_TRUE(roundCoverageMask({NAN, 1}, 1, 3, 1).isEmpty());
}
