#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace imaging::testutil;

namespace {
}  // namespace

TEST(ImagingAreaAverage, OnePixelOfThePlainMean) {
    // Red runs 0, 0.1, … 0.9 across ten columns; green 1 throughout.
    const Image ramp = Image::fromPixels(bitmapF(10, 4, [](int x, int) { return std::array<float, 4>{x * 0.1f, 1, 0, 1}; }));
    const Image whole = areaAverage(ramp, Rect(0, 0, 10, 4));
    EXPECT_EQ(whole.extent(), Rect(0, 0, 1, 1));
    const auto m = plainContext().readPixel(whole, {0.5, 0.5});
    EXPECT_NEAR(m[0], 0.45f, 1e-6);
    EXPECT_NEAR(m[1], 1.0f, 1e-6);
    EXPECT_NEAR(m[3], 1.0f, 1e-6);

    // A fractional rect takes its whole pixels; the pixel sits at its corner.
    const Image part = areaAverage(ramp, Rect(2.5, 1.2, 2, 1.5));  // columns 2 to 4, rows 1 to 2
    EXPECT_EQ(part.extent(), Rect(2, 1, 1, 1));
    EXPECT_NEAR(plainContext().readPixel(part, {2.5, 1.5})[0], 0.3f, 1e-6);

    // Beyond the image counts as clear.
    const Image wider = areaAverage(ramp, Rect(0, 0, 20, 4));
    EXPECT_NEAR(plainContext().readPixel(wider, {0.5, 0.5})[3], 0.5f, 1e-6);

    // Asked for again and again (a clamp over it), it stays the same.
    const Image spread = whole.clampedToExtent().cropped(Rect(0, 0, 300, 300));
    const PixelBuffer b = plainContext().render(spread, Rect(0, 0, 300, 300), PixelBuffer::Format::RGBA32F);
    EXPECT_NEAR(pxF(b, 299, 0)[0], 0.45f, 1e-6);

    EXPECT_TRUE(areaAverage(ramp, Rect(3, 3, 0, 5)).isEmpty());
    EXPECT_TRUE(areaAverage(ramp, Rect::null()).isEmpty());
    EXPECT_TRUE(areaAverage(ramp, Rect::infinite()).isEmpty());
}
