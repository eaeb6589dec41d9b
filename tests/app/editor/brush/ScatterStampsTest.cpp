#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushTestUtil.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using brushtest::swatchPixel;

namespace {

// One stamp drawn as the scatter brush draws it: white pen and brush on a
// clear bitmap whose painter runs y-up, the path filled with the winding rule.
QImage stamp(ScatterStampShape shape, const QRectF& rect, QSize size = {64, 64}) {
    QImage img(size, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, img.height());
    p.scale(1, -1);
    p.setPen(Qt::white);
    p.setBrush(Qt::white);
    const QPainterPath path = StudioBrushEngine::drawScatterPath(shape, rect, p);
    p.fillPath(path, Qt::white);
    return img;
}

bool painted(const QImage& img, double x, double yUp) {
    return swatchPixel(img, int(std::floor(x)), int(std::floor(yUp))).alpha() > 128;
}

// Painted runs met going once round the centre at the given distance.
int lobes(const QImage& img, QPointF centre, double distance) {
    int runs = 0;
    bool last = painted(img, centre.x() + distance * std::cos(-0.001), centre.y() + distance * std::sin(-0.001));
    for (int k = 0; k < 720; ++k) {
        const double a = 2 * std::numbers::pi * k / 720;
        const bool now = painted(img, centre.x() + distance * std::cos(a), centre.y() + distance * std::sin(a));
        if (now && !last) ++runs;
        last = now;
    }
    return runs;
}

}  // namespace

TEST(ScatterStamps, StarHasFivePointsSparkFourTheFirstDownwards) {
    const QRectF r(0, 0, 64, 64);
    const QImage star = stamp(ScatterStampShape::star, r), spark = stamp(ScatterStampShape::spark, r);
    EXPECT_EQ(lobes(star, {32, 32}, 24), 5);
    EXPECT_EQ(lobes(spark, {32, 32}, 24), 4);
    // Corner 0 at -90°: below the centre in y-up coordinates; the inner corners at 0.4 rx.
    EXPECT_TRUE(painted(star, 32, 32 - 28));
    EXPECT_FALSE(painted(star, 32, 32 + 28));
    EXPECT_TRUE(painted(star, 32, 32 + 11));
    // Both axes use rx: in a wide, low rectangle the star stays regular (and may leave it).
    const QImage wide = stamp(ScatterStampShape::star, QRectF(0, 16, 64, 32));
    EXPECT_EQ(lobes(wide, {32, 32}, 24), 5);
    EXPECT_TRUE(painted(wide, 32, 32 - 28));
}

TEST(ScatterStamps, LineIsStrokedAtOnceAtLeastTwoPixelsWide) {
    // A rectangle 4 pixels wide: 0.25 rx would be 0.5, the floor makes it 2.
    const QImage line = stamp(ScatterStampShape::line, QRectF(0, 0, 4, 20), {8, 24});
    for (int y : {1, 10, 18}) {
        EXPECT_FALSE(painted(line, 0.5, y)) << y;
        EXPECT_TRUE(painted(line, 1.5, y)) << y;
        EXPECT_TRUE(painted(line, 2.5, y)) << y;
        EXPECT_FALSE(painted(line, 3.5, y)) << y;
    }
    // Flat caps: nothing beyond the ends.
    EXPECT_FALSE(painted(line, 2, 20.5));
    // Wider rectangles: a quarter of rx.
    const QImage wide = stamp(ScatterStampShape::line, QRectF(0, 0, 64, 20), {64, 24});
    EXPECT_TRUE(painted(wide, 32 + 3.5, 10));
    EXPECT_FALSE(painted(wide, 32 + 4.5, 10));
}

TEST(ScatterStamps, OutlinesFillWithTheWindingRule) {
    const QRectF r(0, 0, 64, 64);
    // The plus's bars overlap in the middle; the paw's ovals too.
    EXPECT_TRUE(painted(stamp(ScatterStampShape::plus, r), 32, 32));
    EXPECT_TRUE(painted(stamp(ScatterStampShape::heart, r), 32, 40));
    // The heart is mirror-symmetric about its vertical axis.
    const QImage heart = stamp(ScatterStampShape::heart, r);
    for (int y = 4; y < 64; y += 6)
        for (int x = 2; x < 30; x += 5) EXPECT_EQ(painted(heart, x + 0.5, y + 0.5), painted(heart, 63 - x + 0.5, y + 0.5));
    // Snowflake spokes reach out along the axes, stroked with the pen.
    const QImage flake = stamp(ScatterStampShape::snowflake, r);
    EXPECT_TRUE(painted(flake, 32 + 30, 32));
    EXPECT_TRUE(painted(flake, 32 - 30, 32));
    EXPECT_FALSE(painted(flake, 32, 32 + 30));
    // Triangle: apex up.
    const QImage triangle = stamp(ScatterStampShape::triangle, r);
    EXPECT_TRUE(painted(triangle, 4, 1));
    EXPECT_FALSE(painted(triangle, 4, 60));
}
