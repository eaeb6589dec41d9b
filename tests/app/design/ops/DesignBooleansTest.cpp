/*
 * Tests the boolean operations on the two lowest selected shapes. Union and intersect replace both
 * operands with the result, while difference keeps them below it. Results are checked by the
 * enclosed area of their rings. Disjoint operands make difference and intersect refuse with an
 * ":empty" tag and leave the document unchanged. A single selected shape gets only a status.
 */
#include "DesignOpsFixture.h"

#include "platform/geometry/PolygonBooleans.h"

#include <cmath>

using namespace designtest;

namespace {

// The area the result encloses, ring by ring (holes count negative).
double enclosedArea(const VectorObject& o) {
    std::vector<PolygonBooleans::Ring> rings;
    // Each stored start ends one ring and begins the next, and the appended point count ends the
    // last one. So a single start splits the points into two rings, whose signed areas are summed.
    std::vector<std::int64_t> starts = o.ringStarts;
    starts.push_back(o.points.size());
    qsizetype from = 0;
    for (std::int64_t s : starts) {
        rings.push_back(o.points.mid(from, qsizetype(s) - from));
        from = qsizetype(s);
    }
    return PolygonBooleans::area(rings);
}

// A 100 × 100 rectangle below an ellipse whose left half lies inside it.
struct RectAndEllipse {
    DesignViewModel d;
    VectorObject rectangle = rect(0, 0, 100, 100);
    VectorObject ellipse = rect(50, 20, 100, 60, VectorShapeKind::ellipse);
    // The 32-gon of the ellipse, and the half of it inside the rectangle.
    double ellipseArea = 16 * 50 * 30 * std::sin(2 * M_PI / 32);
    RectAndEllipse() {
        add(d, {rectangle, ellipse});
        // Selected in reverse order: the operands are chosen by drawing order, not by selection
        // order.
        select(d, {ellipse.id, rectangle.id});
    }
};

}  // namespace

TEST(DesignBooleans, TrueOutlinesHaveTheAreasOfTheirSets) {
    {
        RectAndEllipse f;
        f.d.booleanUnionSelection();
        const VectorObject& u = f.d.document().objects.back();
        EXPECT_EQ(f.d.statusText(), "Boolean Union");
        EXPECT_EQ(f.d.lastToolAction(), "booleanUnion");
        EXPECT_EQ(u.name, "Union");
        EXPECT_TRUE(u.ringStarts.empty());  // one closed outline
        EXPECT_EQ(u.points.front(), u.points.back());
        // The union adds half the ellipse to the rectangle's 10000 and spans x 0–150, within a
        // 0.5% tolerance.
        EXPECT_NEAR(enclosedArea(u), 10000 + f.ellipseArea / 2, (10000 + f.ellipseArea / 2) * 0.005);
        EXPECT_EQ(f.d.document().objects.size(), 1u);
        EXPECT_EQ(f.d.selectedIDs(), QSet<QUuid>{u.id});
        EXPECT_NEAR(u.width, 150, 1e-9);
        EXPECT_DOUBLE_EQ(u.fillOpacity, 0.35);
    }
    {
        RectAndEllipse f;
        f.d.booleanDifferenceSelection();
        const VectorObject& r = f.d.document().objects.back();
        EXPECT_EQ(f.d.lastToolAction(), "booleanDifference");
        EXPECT_EQ(f.d.statusText(), "Boolean Difference");
        // Difference leaves the rectangle and the ellipse in place and adds the result on top of
        // them.
        EXPECT_EQ(f.d.document().objects.size(), 3u);  // operands kept below
        EXPECT_NEAR(enclosedArea(r), 10000 - f.ellipseArea / 2, 10000 * 0.005);
    }
    {
        RectAndEllipse f;
        f.d.booleanIntersectSelection();
        const VectorObject& r = f.d.document().objects.back();
        EXPECT_EQ(f.d.lastToolAction(), "booleanIntersect");
        EXPECT_EQ(f.d.document().objects.size(), 1u);
        EXPECT_NEAR(enclosedArea(r), f.ellipseArea / 2, f.ellipseArea / 2 * 0.005);
        EXPECT_DOUBLE_EQ(r.fillR, 0.95);
    }
}

TEST(DesignBooleans, AHoleIsItsOwnRingAndDisjointShapesAreRefused) {
    DesignViewModel d;
    const VectorObject outer = rect(0, 0, 200, 200), inner = rect(50, 50, 20, 20), far = rect(500, 500, 10, 10);
    add(d, {outer, inner, far});
    select(d, {outer.id, inner.id});
    d.booleanDifferenceSelection();
    const VectorObject& r = d.document().objects.back();
    ASSERT_EQ(r.ringStarts.size(), 1u);
    // The result is two closed squares of five points each, the first point repeated at the end.
    // Its area is 40000 − 400.
    EXPECT_EQ(r.points.size(), 10);
    EXPECT_NEAR(enclosedArea(r), 40000 - 400, 1e-6);

    // Disjoint: the refusal with its tag, nothing else changes.
    select(d, {outer.id, far.id});
    const VectorDocument before = d.document();
    d.booleanDifferenceSelection();
    EXPECT_EQ(d.statusText(), "Difference \u2014 no overlap");
    EXPECT_EQ(d.lastToolAction(), "booleanDifference:empty");
    d.booleanIntersectSelection();
    EXPECT_EQ(d.statusText(), "Intersect \u2014 no overlap");
    EXPECT_EQ(d.lastToolAction(), "booleanIntersect:empty");
    EXPECT_EQ(d.document(), before);
    // Disjoint union: two islands, never a segment between them.
    d.booleanUnionSelection();
    // A disjoint union keeps two islands as two rings, so one start is stored.
    EXPECT_EQ(d.document().objects.back().ringStarts.size(), 1u);

    // One operand: only the status.
    DesignViewModel one;
    const VectorObject a = rect(0, 0, 10, 10);
    add(one, {a});
    select(one, {a.id});
    one.lastToolAction = "prior";
    one.booleanUnionSelection();
    EXPECT_EQ(one.statusText(), "Union needs 2 selected shapes");
    // The refusal leaves the earlier tag untouched.
    EXPECT_EQ(one.lastToolAction(), "prior");
}

TEST(DesignBooleans, OnlyTheTwoLowestTakePartAndTheThirdLeavesTheSelection) {
    DesignViewModel d;
    const VectorObject a = rect(0, 0, 10, 10), b = rect(5, 5, 10, 10), c = rect(8, 8, 10, 10);
    add(d, {a, b, c});
    // Of the three selected shapes, a and b are lowest, so their overlap (5, 5, 5, 5) is the
    // result. c stays unchanged at index 0 and leaves the selection.
    select(d, {c.id, b.id, a.id});
    d.booleanIntersectSelection();
    ASSERT_EQ(d.document().objects.size(), 2u);
    EXPECT_EQ(d.document().objects[0], c);
    const VectorObject& r = d.document().objects.back();
    EXPECT_EQ(QRectF(r.x, r.y, r.width, r.height), QRectF(5, 5, 5, 5));
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{r.id});
}
