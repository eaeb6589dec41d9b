/*
 * Checks that curve paths, recognised by their names, are flattened into polylines that stay
 * within a tolerance of the curve, while other paths keep their stored points. The reference curve
 * is rebuilt here from the packed anchor and control points and sampled densely, and each sample's
 * distance to the polyline is measured.
 */
#include "app/design/model/CurveFlattening.h"
#include "app/design/model/DesignGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns the point on a cubic Bézier at t, in Bernstein form.
QPointF cubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
}

// Returns the shortest distance from p to any segment, projecting p onto each segment and clamping
// to its ends. A zero-length segment measures to its start, and fewer than two points leave 1e300.
double distanceToPolyline(QPointF p, const PagePoints& line) {
    double best = 1e300;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1], ab = b - a;
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        const double t = len2 > 0 ? std::clamp(((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2, 0.0, 1.0) : 0;
        const QPointF d = p - (a + t * ab);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

}  // namespace

TEST(CurveFlattening, CurvePathsAreKnownByTheirToolName) {
    VectorObject o(VectorShapeKind::freehand, 0, 0, 10, 10);
    // Names match as a substring, ignoring case, so "my bezier copy" counts.
    for (const char* name : {"Bezier", "B-Spline", "3-Point Curve", "my bezier copy"}) {
        o.name = QString::fromLatin1(name);
        EXPECT_TRUE(CurveFlattening::isCurvePath(o)) << name;
    }
    for (const char* name : {"Freehand", "Pen", "Polyline", "Object"}) {
        o.name = QString::fromLatin1(name);
        EXPECT_FALSE(CurveFlattening::isCurvePath(o)) << name;
    }
}

TEST(CurveFlattening, ThePolylineStaysWithinTheToleranceOfTheDrawnCurve) {
    // A wide swing from the curve tools' control packing: anchors far apart.
    const PagePoints packed =
        DesignGeometry::packBezierControls({QPointF(0, 0), QPointF(200, 300), QPointF(400, -100), QPointF(700, 50)});
    ASSERT_EQ(packed.size() % 2, 1);
    // The tolerance is 0.05 mm, expressed in points.
    const double tol = 0.05 * 72 / 25.4;
    const PagePoints flat = CurveFlattening::flattenCurve(packed, tol);
    EXPECT_EQ(flat.front(), packed.front());
    EXPECT_EQ(flat.back(), packed.back());
    EXPECT_GT(flat.size(), packed.size());
    double worst = 0;
    for (qsizetype i = 1; i + 1 < packed.size(); i += 2) {
        // Packed lists alternate anchor and control. Each segment is checked as a cubic whose
        // second control lies halfway between the packed control and the next anchor, sampled at
        // 401 points.
        const QPointF p0 = packed[i - 1], c1 = packed[i], p3 = packed[i + 1], c2 = (packed[i] + packed[i + 1]) / 2;
        for (int s = 0; s <= 400; ++s) worst = std::max(worst, distanceToPolyline(cubic(p0, c1, c2, p3, s / 400.0), flat));
    }
    EXPECT_LE(worst, tol);
}

TEST(CurveFlattening, ShortAndEvenListsFollowTheArtboardRules) {
    // Two points have no control to bend around, so they are returned as they are.
    EXPECT_EQ(CurveFlattening::flattenCurve({QPointF(0, 0), QPointF(5, 5)}, 0.1).size(), 2);
    // An even count: the last point is reached by a straight line.
    const PagePoints flat =
        CurveFlattening::flattenCurve({QPointF(0, 0), QPointF(10, 10), QPointF(20, 0), QPointF(30, 30)}, 0.1);
    EXPECT_EQ(flat.back(), QPointF(30, 30));
    EXPECT_EQ(flat[flat.size() - 2], QPointF(20, 0));
    // Not a curve path: the stored points as they are.
    VectorObject o(VectorShapeKind::freehand, 0, 0, 10, 10);
    o.points = {QPointF(0, 0), QPointF(10, 10), QPointF(20, 0)};
    EXPECT_TRUE(samePoints(CurveFlattening::drawnPoints(o), o.points));
    o.name = QStringLiteral("Bezier");
    EXPECT_GT(CurveFlattening::drawnPoints(o).size(), 3);
}
