#include "app/editor/canvas/CanvasBrushStroke.h"

#include <gtest/gtest.h>

TEST(CanvasBrushStroke, SpacingFollowsTheRadiusWithAFloor) {
    EXPECT_DOUBLE_EQ(CanvasBrushStroke::spacing(4), 2);
    EXPECT_DOUBLE_EQ(CanvasBrushStroke::spacing(40), 14);
    EXPECT_DOUBLE_EQ(CanvasBrushStroke::spacing(0), 2);
    EXPECT_DOUBLE_EQ(CanvasBrushStroke::spacing(std::nan("")), 2);
}

TEST(CanvasBrushStroke, DabsFollowDistanceNotEvents) {
    // Radius 40: spacing 14.
    CanvasBrushStroke s;
    auto first = s.moveTo({100, 100}, 40);
    EXPECT_TRUE(first.begins);
    ASSERT_EQ(first.dabs.size(), 1u);
    EXPECT_EQ(first.dabs[0], QPointF(100, 100));

    // 1.9 spacings: one dab, on the pointer.
    auto a = s.moveTo({100 + 1.9 * 14, 100}, 40);
    EXPECT_FALSE(a.begins);
    ASSERT_EQ(a.dabs.size(), 1u);
    EXPECT_EQ(a.dabs[0], QPointF(100 + 1.9 * 14, 100));

    // 0.9 spacings: none; on to 1.1 spacings from that dab: one, on the pointer.
    const double x0 = 100 + 1.9 * 14;
    EXPECT_TRUE(s.moveTo({x0 + 0.9 * 14, 100}, 40).dabs.empty());
    auto b = s.moveTo({x0 + 1.1 * 14, 100}, 40);
    ASSERT_EQ(b.dabs.size(), 1u);
    EXPECT_EQ(b.dabs[0], QPointF(x0 + 1.1 * 14, 100));

    // 3.5 spacings in one event: three dabs, 3.5/3 spacings apart, the last on the pointer.
    const QPointF q = *s.lastPoint();
    auto c = s.moveTo(q + QPointF(0, 3.5 * 14), 40);
    ASSERT_EQ(c.dabs.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.dabs[i].y() - q.y(), (i + 1) * 3.5 * 14 / 3, 1e-9);
    EXPECT_EQ(c.dabs.back(), q + QPointF(0, 3.5 * 14));
}

TEST(CanvasBrushStroke, ClickGivesTwoDabsAtOnePixelAndReturnToIdle) {
    CanvasBrushStroke s;
    auto press = s.moveTo({5, 5}, 28);
    auto release = s.finish(QPointF(5, 5));
    ASSERT_EQ(press.dabs.size(), 1u);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(press.dabs[0], release[0]);
    EXPECT_FALSE(s.active());
    // Release off the photo: no last dab, still idle.
    s.moveTo({1, 1}, 28);
    EXPECT_TRUE(s.finish(std::nullopt).empty());
    EXPECT_FALSE(s.active());
}

TEST(CanvasBrushStroke, ReturningElsewhereDrawsAStraightLineFromTheLastDab) {
    CanvasBrushStroke s;
    s.moveTo({0, 0}, 4);  // spacing 2
    // The pointer left the photo (no calls) and came back at (10, 0).
    auto back = s.moveTo({10, 0}, 4);
    ASSERT_EQ(back.dabs.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back.dabs[i], QPointF(2.0 * (i + 1), 0));
    // A jump of 1000 pixels at spacing 2 makes 500 dabs.
    EXPECT_EQ(s.moveTo({1010, 0}, 4).dabs.size(), 500u);
}
