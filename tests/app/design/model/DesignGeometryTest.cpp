/*
 * Checks the shape helpers in DesignGeometry: regular polygons and stars with clamped side counts,
 * spirals and scale bars, bounding boxes and outlines, sampling along a polyline, Bézier control
 * packing, corner angles and grid snapping. Closed outlines repeat their first point at the end,
 * which is why the point counts here are one more than the number of corners.
 */
#include "app/design/model/DesignGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DesignGeometry;

namespace {
// Requires equal sizes, then compares the lists point by point within 1e-9.
void expectNear(const PagePoints& actual, const PagePoints& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << what << " point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << what << " point " << i;
    }
}
}  // namespace

TEST(DesignGeometry, PolygonSidesAreKeptWithinThreeToAThousand) {
    struct Row {
        std::int64_t sides;
        bool star;
        qsizetype points;
    };
    // Sides are clamped to 3 through 1000 and a closing point is added. So 0, 2 and −5 give a
    // triangle of four points, while 1000 and a billion give 1001. A star doubles the corners: 2 ×
    // 1000 + 1 = 2001.
    const Row rows[] = {
        {0, false, 4}, {2, false, 4}, {-5, false, 4},  {3, true, 7},
        {6, false, 7}, {1000, false, 1001}, {1'000'000'000, false, 1001}, {1'000'000'000, true, 2001},
    };
    for (const Row& r : rows)
        EXPECT_EQ(regularPolygonPoints(0, 0, 1, 1, r.sides, r.star).size(), r.points) << r.sides << (r.star ? " star" : "");
    EXPECT_EQ(clampSides(std::numeric_limits<std::int64_t>::min()), 3);
    EXPECT_EQ(clampSides(std::numeric_limits<std::int64_t>::max()), 1000);

    // A unit square starts at (0, −1) and goes round through (1, 0).
    expectNear(regularPolygonPoints(0, 0, 1, 1, 4, false),
               {QPointF(0, -1), QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)}, "square");
    const PagePoints triangle = regularPolygonPoints(0, 0, 1, 1, 2, false);
    EXPECT_NEAR(triangle[0].y(), -1, 1e-12) << "a triangle stands on a corner at the bottom";
    EXPECT_GT(triangle[1].y(), 0);
    // With a radius of 10, the second point, the first inner corner, lies 4.5 from the centre.
    const PagePoints star = regularPolygonPoints(0, 0, 10, 10, 5, true);
    EXPECT_NEAR(std::hypot(star[1].x(), star[1].y()), 4.5, 1e-9) << "inner corners at 0.45";
}

TEST(DesignGeometry, SpiralAndScaleBarPointCounts) {
    // Ten samples are raised to sixteen, plus the start at the centre, giving 17 points; the
    // default gives 97. Three whole turns of a radius-10 spiral centred at x 5 end at x 15.
    const PagePoints spiral = archimedeanSpiralPoints(5, 7, 10, 10, 3, 10);
    EXPECT_EQ(spiral.size(), 17) << "at least 16 samples";
    EXPECT_EQ(spiral.front(), QPointF(5, 7));
    EXPECT_EQ(archimedeanSpiralPoints(0, 0, 10, 10, 3).size(), 97);
    EXPECT_NEAR(spiral.back().x(), 15, 1e-9) << "three whole turns end on the ellipse at angle 0";

    // A 10 mm bar has 20 points by default and 11 when the last argument is 1. End ticks reach 2
    // mm, and the middle tick reaches 1.2 mm at 5 mm along; all values are in points.
    EXPECT_EQ(scaleBarPoints(QPointF(0, 0), 10).size(), 20);
    const PagePoints twoIntervals = scaleBarPoints(QPointF(0, 0), 10, 1);
    ASSERT_EQ(twoIntervals.size(), 11);
    const double end = 2 * 72 / 25.4, inner = 1.2 * 72 / 25.4;
    EXPECT_NEAR(twoIntervals[3].y(), end, 1e-9);
    EXPECT_NEAR(twoIntervals[6].y(), inner, 1e-9) << "the middle tick is short";
    EXPECT_NEAR(twoIntervals[6].x(), 5 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(twoIntervals[9].y(), end, 1e-9);
    EXPECT_NEAR(twoIntervals[1].x(), 10 * 72 / 25.4, 1e-9);
}

TEST(DesignGeometry, BoundsAndOutlines) {
    // An empty list gives a zero rectangle at the origin. (3, 4) and (−1, 9) span x from −1 to 3
    // and y from 4 to 9.
    EXPECT_EQ(bounds({}), QRectF(0, 0, 0, 0));
    EXPECT_EQ(bounds({QPointF(3, 4)}), QRectF(3, 4, 0, 0));
    EXPECT_EQ(bounds({QPointF(3, 4), QPointF(-1, 9)}), QRectF(-1, 4, 4, 5));

    VectorObject star(VectorShapeKind::star, 0, 0, 20, 20);
    // The outline raises a star to at least five points, 2 × 5 + 1 = 11 points, whereas
    // regularPolygonPoints makes a three-pointed star of seven. An ellipse outline has 32 segments
    // plus the closing point.
    star.sides = 3;
    EXPECT_EQ(outlinePoints(star).size(), 11) << "a star's outline has at least 5 points";
    star.sides = 1'000'000'000;
    EXPECT_EQ(outlinePoints(star).size(), 2001);
    VectorObject ellipse(VectorShapeKind::ellipse, 0, 0, 20, 10);
    EXPECT_EQ(outlinePoints(ellipse).size(), 33);
    // A frame at (10, 10) with size (−10, −5) covers x 0 to 10 and y 5 to 10, listed starting from
    // (0, 5).
    VectorObject flipped(VectorShapeKind::rectangle, 10, 10, -10, -5);
    expectNear(outlinePoints(flipped), {QPointF(0, 5), QPointF(10, 5), QPointF(10, 10), QPointF(0, 10), QPointF(0, 5)},
               "negative sizes count as their absolute value");
    VectorObject path(VectorShapeKind::freehand, 0, 0, 1, 1);
    // Three stored points are used as the outline as they are; two points are not enough.
    path.points = {QPointF(0, 0), QPointF(5, 0), QPointF(5, 5)};
    EXPECT_EQ(outlinePoints(path), path.points);
    path.points.removeLast();
    EXPECT_EQ(outlinePoints(path).size(), 5) << "a two-point path falls back to its frame";
}

TEST(DesignGeometry, SamplePolyline) {
    // Samples are spread evenly along the length, both ends included, and each carries its
    // segment's direction in degrees.
    const auto flat = samplePolyline({QPointF(0, 0), QPointF(10, 0)}, 3);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0].point, QPointF(0, 0));
    EXPECT_EQ(flat[1].point, QPointF(5, 0));
    EXPECT_EQ(flat[2].point, QPointF(10, 0));
    for (const auto& s : flat) EXPECT_EQ(s.degrees, 0);
    EXPECT_EQ(samplePolyline({QPointF(0, 0), QPointF(0, 10)}, 2)[1].degrees, 90);
    // A path only about 0.28 long puts every sample on its start.
    const auto tiny = samplePolyline({QPointF(1, 1), QPointF(1.2, 1.2)}, 4);
    ASSERT_EQ(tiny.size(), 4u);
    for (const auto& s : tiny) EXPECT_EQ(s.point, QPointF(1, 1));
    // A single point, or a sample count of zero, gives no samples.
    EXPECT_TRUE(samplePolyline({QPointF(0, 0)}, 3).empty());
    EXPECT_TRUE(samplePolyline({QPointF(0, 0), QPointF(1, 0)}, 0).empty());
    // Along a 20-long path with a corner, three samples fall at 0, 10 and 20: the middle one on
    // the corner and the last heading at 90 degrees.
    const auto corner = samplePolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, 3);
    EXPECT_EQ(corner[1].point, QPointF(10, 0));
    EXPECT_EQ(corner[2].point, QPointF(10, 10));
    EXPECT_EQ(corner[2].degrees, 90);
}

TEST(DesignGeometry, PackBezierControlsAndAngles) {
    // Three anchors on a straight line get a control between each pair, at the middle x and lifted
    // off the line.
    expectNear(packBezierControls({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0)}),
               {QPointF(0, 0), QPointF(5, 1.8), QPointF(10, 0), QPointF(15, 1.8), QPointF(20, 0)}, "three points");
    const PagePoints same{QPointF(3, 3), QPointF(3, 3)};
    EXPECT_EQ(packBezierControls(same), same);
    EXPECT_EQ(packBezierControls({QPointF(1, 1)}).size(), 1);
    PagePoints many;
    for (int i = 0; i < 60; ++i) many << QPointF(i, 0);
    // Sixty anchors are cut down to ten, giving 10 anchors and 9 controls.
    EXPECT_EQ(packBezierControls(many).size(), 2 * 10 - 1) << "at most 10 anchors";

    // The angle is measured at the middle point; a zero-length arm gives 0, and a straight line
    // gives 180.
    EXPECT_NEAR(angleDegrees(QPointF(1, 0), QPointF(0, 0), QPointF(0, 1)), 90, 1e-12);
    EXPECT_EQ(angleDegrees(QPointF(0, 0), QPointF(0, 0), QPointF(0, 1)), 0);
    EXPECT_NEAR(angleDegrees(QPointF(1, 0), QPointF(0, 0), QPointF(-1, 0)), 180, 1e-12);
}

TEST(DesignGeometry, AGridStepThatIsNotPositiveLeavesThePointAlone) {
    const double step = 5 * 72 / 25.4;
    // The grid step is in millimetres: 1.4 steps round down to 1 and 1.5 steps round up to 2.
    EXPECT_EQ(snapToGridStep(QPointF(step * 1.4, step * 1.5), 5), QPointF(step, step * 2));
    // Zero, negative, NaN and infinite steps return the point unchanged.
    for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(snapToGridStep(QPointF(3.3, 4.4), bad), QPointF(3.3, 4.4)) << bad;
}
