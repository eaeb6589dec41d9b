#include "app/core/PainterPatch.h"

#include "platform/imaging/RenderContext.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace imaging;

namespace {

std::array<std::uint8_t, 4> at(const Image& image, double x, double y) {
    static const RenderContext ctx;
    return ctx.readPixel8(image, Point{x + 0.5, y + 0.5});
}

}  // namespace

TEST(PainterPatch, DrawsInYUpCanvasPixelsAndLandsAtItsRectangle) {
    // A patch over canvas pixels x 10..13, y 20..22 (y up).
    PainterPatch patch(Rect(10, 20, 4, 3));
    ASSERT_TRUE(patch.isValid());
    // The canvas pixel (11, 20): the bottom row of the patch.
    patch.painter().fillRect(QRectF(11, 20, 1, 1), Qt::red);
    patch.painter().fillRect(QRectF(13, 22, 1, 1), QColor(0, 0, 255, 128));
    const Image image = patch.finish();
    EXPECT_EQ(image.extent(), Rect(10, 20, 4, 3));
    EXPECT_EQ(at(image, 11, 20), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(image, 11, 22)[3], 0);
    EXPECT_EQ(at(image, 13, 22)[3], 128);  // premultiplied, half covered
    EXPECT_EQ(at(image, 10, 20)[3], 0);
}

TEST(PainterPatch, ScaledCanvasesAndRefusedSizes) {
    // Full-size geometry drawn at half size: canvas (40, 40)-(44, 44) is pixel (20, 20)-(22, 22).
    PainterPatch half(Rect(20, 20, 4, 4), 0.5);
    half.painter().fillRect(QRectF(40, 40, 4, 4), Qt::white);
    const Image image = half.finish();
    EXPECT_EQ(at(image, 21, 21)[3], 255);
    EXPECT_EQ(at(image, 22, 22)[3], 0);

    EXPECT_FALSE(PainterPatch(Rect(0, 0, 0, 5)).isValid());
    EXPECT_FALSE(PainterPatch(Rect::infinite()).isValid());
    EXPECT_FALSE(PainterPatch(Rect(0, 0, 1e9, 1e9)).isValid());
    PainterPatch refused(Rect::null());
    EXPECT_TRUE(refused.finish().isEmpty());
}
