// The colour floods behind the edge removal and the seeded erase.
#include "platform/vision/BorderFlood.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(c);
    return img;
}

bool kept(const vision::FloodErasure& f, int x, int y) { return f.kept.constScanLine(y)[x] != 0; }

}  // namespace

TEST(BorderFlood, EdgeCases) {
    EXPECT_FALSE(vision::floodFromBorder(filled(2, 50, Qt::red), 10).has_value()) << "2 pixels wide";
    EXPECT_FALSE(vision::floodFromSeed(filled(50, 2, Qt::red), 0, 0, 10).has_value()) << "2 pixels high";

    const auto flat = vision::floodFromBorder(filled(40, 30, Qt::green), 0);
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->remaining, 0) << "one flat colour floods everywhere";

    // A subject touching the border still loses the border's one-pixel frame
    // (a checkered subject, so its own border pixels flood nothing further).
    QImage touching = filled(40, 30, Qt::white);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 20; ++x) touching.setPixelColor(x, y, (x + y) % 2 ? QColor(0, 0, 0) : QColor(60, 60, 60));
    const auto t = vision::floodFromBorder(touching, 10);
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(kept(*t, 0, 15));
    EXPECT_TRUE(kept(*t, 1, 15));
    EXPECT_EQ(t->remaining, 19 * 10);
}

TEST(BorderFlood, FollowsGradualChangesAndTolerance) {
    // A diagonal ramp whose neighbours differ by 2 but whose ends differ by 236.
    QImage ramp(101, 20, QImage::Format_RGBA8888_Premultiplied);
    for (int x = 0; x < ramp.width(); ++x)
        for (int y = 0; y < ramp.height(); ++y) ramp.setPixelColor(x, y, QColor(2 * (x + y), 2 * (x + y), 2 * (x + y)));
    const auto gradual = vision::floodFromBorder(ramp, 2);
    ASSERT_TRUE(gradual.has_value());
    EXPECT_EQ(gradual->remaining, 0);
    const auto strict = vision::floodFromBorder(ramp, 1);
    ASSERT_TRUE(strict.has_value());
    EXPECT_EQ(strict->remaining, 99 * 18) << "tolerance 1 floods only the border itself";

    // Tolerance 0: only runs of exactly the border's colour.
    QImage spots = filled(30, 30, Qt::white);
    spots.setPixelColor(10, 10, QColor(254, 255, 255));
    const auto exact = vision::floodFromBorder(spots, 0);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->remaining, 1);
}

TEST(BorderFlood, SeededFloodStartsAtItsSeed) {
    QImage halves = filled(20, 10, Qt::blue);
    QPainter(&halves).fillRect(QRect(10, 0, 10, 10), Qt::yellow);
    const auto left = vision::floodFromSeed(halves, 0, 0, 1);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->remaining, 100);
    EXPECT_FALSE(kept(*left, 9, 9));
    EXPECT_TRUE(kept(*left, 10, 0));
    const auto right = vision::floodFromSeed(halves, 19, 9, 1);
    ASSERT_TRUE(right.has_value());
    EXPECT_TRUE(kept(*right, 0, 0));
    EXPECT_FALSE(kept(*right, 19, 9));
    EXPECT_FALSE(vision::floodFromSeed(halves, 20, 0, 1).has_value()) << "seed off the bitmap";
}
