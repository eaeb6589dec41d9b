#include "platform/imaging/Stripes.h"

#include "ImagingTestUtil.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <gtest/gtest.h>

using namespace imaging;
using imaging::testutil::redAt;

namespace {

// A strip whose red grows with x (a row) or y (a column), given as data.
Image strip(int w, int h) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Data;
    b.premultiplied = true;
    auto* f = reinterpret_cast<float*>(b.data.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = f + (std::size_t(h - 1 - y) * w + x) * 4;  // rows top-down
            p[0] = float(x + y) / 100.0f;
            p[3] = 1;
        }
    return Image::fromPixels(std::move(b));
}

}  // namespace

TEST(ImagingStripes, ARowOrAColumnRepeatedOverTheExtent) {
    const Image row = rowRepeated(strip(40, 1).transformed(AffineTransform::translation(0, 7)), Rect(0, 0, 40, 30));
    EXPECT_EQ(row.extent(), Rect(0, 0, 40, 30));
    for (double y : {0.0, 7.0, 29.0}) {
        EXPECT_FLOAT_EQ(redAt(row, 3, y), 0.03f);
        EXPECT_FLOAT_EQ(redAt(row, 39, y), 0.39f);
    }
    EXPECT_FLOAT_EQ(redAt(row, 3, 30), 0);  // outside the extent

    const Image column = columnRepeated(strip(1, 30).transformed(AffineTransform::translation(5, 0)),
                                        Rect(0, 0, 40, 30));
    for (double x : {0.0, 5.0, 39.0}) {
        EXPECT_FLOAT_EQ(redAt(column, x, 0), 0.0f);
        EXPECT_FLOAT_EQ(redAt(column, x, 29), 0.29f);
    }
    EXPECT_TRUE(rowRepeated(Image(), Rect(0, 0, 4, 4)).isEmpty());
    EXPECT_TRUE(rowRepeated(strip(4, 1), Rect::infinite()).isEmpty());
}
