/*
 * Checks what the shape and path commits add to the document: minimum sizes, point counts, names,
 * fills, selection, status and tool action tags. Some tests call commitRect, commitTable,
 * commitArrow, commitSmartFill and commitPath directly. Others go through selectTool and the drag
 * and click helpers, so the tool picks the call. A commit that adds nothing must leave the status
 * or the last object unchanged.
 */
#include "DesignGestureFixture.h"

#include <cmath>

using namespace designtest;
using T = DraxelToolboxTool;
using K = VectorShapeKind;

// Closed outlines repeat their first point, so a triangle has 3 + 1 = 4 points, a hexagon 7 and a
// five-pointed star 10 + 1 = 11. Fewer than three sides gives a triangle. A huge side count is
// capped at 1000 + 1 = 1001 points, while sides keeps the typed value.
TEST(DesignShapeCommits, MinimumSizesAndPointCounts) {
    struct Case {
        const char* what;
        K kind;
        std::int64_t sides;
        QPointF to;  // from (0, 0)
        int objects;
        int points;
    };
    const Case cases[] = {
        {"a 2.0 pt wide rectangle adds nothing", K::rectangle, 6, {2.0, 50}, 0, 0},
        {"2.01 pt is enough", K::rectangle, 6, {2.01, 50}, 1, 0},
        {"polygon of 0 sides is a triangle", K::polygon, 0, {60, 60}, 1, 4},
        {"polygon of 1 side", K::polygon, 1, {60, 60}, 1, 4},
        {"polygon of 2 sides", K::polygon, 2, {60, 60}, 1, 4},
        {"polygon of 3 sides", K::polygon, 3, {60, 60}, 1, 4},
        {"hexagon", K::polygon, 6, {60, 60}, 1, 7},
        {"five-pointed star", K::star, 5, {60, 60}, 1, 11},
        {"spiral", K::spiral, 6, {60, 60}, 1, 97},
        {"a side count beyond 1000 stays bounded", K::polygon, 5000000, {60, 60}, 1, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignViewModel d;
        d.statusText = QStringLiteral("before");
        // A width of exactly 2.0 pt adds no object and keeps the status; 2.01 pt adds a rectangle,
        // which carries no points.
        d.commitRect({0, 0}, c.to, c.kind, c.sides);
        ASSERT_EQ(int(d.document().objects.size()), c.objects);
        if (c.objects == 0) {
            EXPECT_EQ(d.statusText(), QStringLiteral("before"));
            continue;
        }
        const VectorObject& o = last(d);
        EXPECT_EQ(int(o.points.size()), c.points);
        EXPECT_EQ(o.sides, c.sides) << "sides are kept as given";
        EXPECT_EQ(o.name, rawValue(c.kind));
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{o.id});
        // The status ends with the point count, for example "· 4 pts" for the triangle.
        EXPECT_TRUE(d.statusText().endsWith(QStringLiteral("\u00B7 %1 pts").arg(c.points)));
        EXPECT_EQ(d.lastToolAction(), QStringLiteral("shape:") + rawValue(c.kind));
        // Every outline except the spiral starts at half the width, y = 0, and closes on that
        // point.
        if (c.points > 0 && c.kind != K::spiral) {
            EXPECT_DOUBLE_EQ(o.points.front().x(), c.to.x() / 2) << "starts at the bottom centre";
            EXPECT_DOUBLE_EQ(o.points.front().y(), 0);
            EXPECT_TRUE(o.points.front() == o.points.back());
        }
    }
}

TEST(DesignShapeCommits, StarToolTakesAtLeastFivePointsAndSpiralEndsMidRight) {
    DesignViewModel d;
    snapOff(d);
    // The star tool lifts the stored 4 sides to 5.
    d.props().polygonSides = 4;
    d.selectTool(T::star);
    drag(d, {0, 0}, {100, 100});
    EXPECT_EQ(last(d).sides, 5);
    ASSERT_EQ(last(d).points.size(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(QLineF(QPointF(50, 50), last(d).points[i]).length(), i % 2 ? 22.5 : 50, 1e-9) << i;
    d.selectTool(T::spiral);
    drag(d, {0, 0}, {100, 60});
    // The spiral has no fill, starts at x = 50 and ends at (100, 30), the middle of the 100 × 60
    // frame's right side.
    EXPECT_DOUBLE_EQ(last(d).fillOpacity, 0);
    EXPECT_DOUBLE_EQ(last(d).points.front().x(), 50);
    EXPECT_NEAR(last(d).points.back().x(), 100, 1e-9);
    EXPECT_NEAR(last(d).points.back().y(), 30, 1e-9);
}

TEST(DesignShapeCommits, RectangleStatusInTheDocumentUnit) {
    DesignViewModel d;
    snapOff(d);
    setUnit(d, DesignUnit::inches);
    d.selectTool(T::rectangle);
    drag(d, {0, 0}, {72, 36});
    // 72 × 36 pt is 1 × 0.5 in, shown with two decimals, and a rectangle reports 0 pts.
    EXPECT_EQ(d.statusText(), QStringLiteral("Rectangle \u00B7 1.00 \u00D7 0.50 in \u00B7 0 pts"));
    EXPECT_DOUBLE_EQ(last(d).fillOpacity, 0.35);
    EXPECT_NEAR(d.props().propW(), 1, 1e-12);
}

TEST(DesignShapeCommits, TableArrowAndSmartFill) {
    DesignViewModel d;
    // A 4 pt high table is too low to add. A 100 × 60 table adds one graphPaper object that keeps
    // the first count in sides and both counts in its text.
    d.commitTable({0, 0}, {100, 4}, 3, 4);
    EXPECT_TRUE(d.document().objects.empty()) << "4 pt high is too low";
    d.commitTable({0, 0}, {100, 60}, 3, 4);
    ASSERT_EQ(d.document().objects.size(), 1u);
    EXPECT_EQ(last(d).points.size(), 20);
    EXPECT_EQ(last(d).kind, K::graphPaper);
    EXPECT_EQ(last(d).sides, 3);
    EXPECT_EQ(last(d).text, QStringLiteral("3x4"));
    EXPECT_EQ(last(d).name, QStringLiteral("Table"));
    EXPECT_EQ(d.statusText(), QStringLiteral("Table 3\u00D74"));

    // A 4 pt arrow is too short to add, and a horizontal arrow gets a 1 pt height.
    d.commitArrow({0, 0}, {4, 0});
    EXPECT_EQ(d.document().objects.size(), 1u) << "an arrow of 4 pt adds nothing";
    d.commitArrow({10, 10}, {60, 10});
    EXPECT_DOUBLE_EQ(last(d).height, 1);
    EXPECT_TRUE(samePoints(last(d).points, {{10, 10}, {60, 10}}));

    d.props().propX = 123;
    // A zero-size smart fill is refused with smartFill:empty. A real one fills at 0.85 opacity and
    // leaves the fields alone.
    d.commitSmartFill({0, 0}, {0, 0});
    EXPECT_EQ(d.statusText(), QStringLiteral("Smart Fill \u2014 drag a closed region"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("smartFill:empty"));
    d.commitSmartFill({0, 0}, {50, 50});
    EXPECT_EQ(last(d).name, QStringLiteral("Smart Fill"));
    EXPECT_DOUBLE_EQ(last(d).fillOpacity, 0.85);
    EXPECT_DOUBLE_EQ(d.props().propX(), 123) << "smart fill leaves the inspector";
}

TEST(DesignShapeCommits, CurveToolsStorePointsAsDrawn) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::freehand);
    d.beginDrag({0, 0});
    // beginDrag, twelve updates and endDrag give the 14 nodes named in the status.
    for (int i = 1; i < 13; ++i) d.updateDrag({double(i) * 5, double(i % 3)});
    d.endDrag({100, 50});
    EXPECT_EQ(d.statusText(), QStringLiteral("Freehand path \u00B7 14 nodes \u00B7 0.10 mm"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("draw:freehand"));
    EXPECT_EQ(last(d).kind, K::freehand);

    // Two coincident points still give a 1 × 1 frame.
    d.commitPath({{5, 5}, {5, 5}}, K::freehand, QStringLiteral("Dot"));
    EXPECT_DOUBLE_EQ(last(d).width, 1);
    EXPECT_DOUBLE_EQ(last(d).height, 1);

    // The Bezier tool keeps its packed control polygon: anchors and controls alternate.
    d.selectTool(T::bezier);
    d.beginDrag({0, 0});
    for (int i = 1; i < 30; ++i) d.updateDrag({double(i) * 4, std::sin(i / 4.0) * 30});
    d.endDrag({120, 0});
    const PagePoints drawn = last(d).points;
    // The count is odd, so with alternation the packed polygon starts and ends on an anchor. It
    // also holds fewer points than the 31 samples drawn (beginDrag, 29 updates, endDrag).
    EXPECT_EQ(drawn.size() % 2, 1);
    EXPECT_LT(drawn.size(), 30);

    d.selectTool(T::strovik);
    d.props().propStrokeMM = 0.25;
    drag(d, {0, 0}, {30, 30});
    // The strovik tool writes a 0.6 mm stroke even though the field holds 0.25.
    EXPECT_DOUBLE_EQ(last(d).strokeWidthMM, 0.6);

    const auto count = d.document().objects.size();
    d.selectTool(T::pen);
    // A click without a drag adds no pen path.
    click(d, {10, 10});
    EXPECT_EQ(d.document().objects.size(), count) << "a click draws no path";
}

TEST(DesignShapeCommits, TwoPointLineAndBanner) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::twoPointLine);
    drag(d, {0, 0}, {50, 20});
    EXPECT_EQ(last(d).kind, K::line);
    EXPECT_EQ(last(d).name, QStringLiteral("2-Point Line"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("twoPointLine"));

    // A banner drag adds a basicShape with fillB 0.9 and a 0.35 fill opacity.
    d.selectTool(T::bannerShapes);
    drag(d, {0, 0}, {60, 30});
    EXPECT_EQ(last(d).name, QStringLiteral("Banner"));
    EXPECT_EQ(last(d).kind, K::basicShape);
    EXPECT_DOUBLE_EQ(last(d).fillB, 0.9);
    EXPECT_DOUBLE_EQ(last(d).fillOpacity, 0.35);
    const auto count = d.document().objects.size();
    const VectorObject before = last(d);
    d.lastToolAction = QStringLiteral("other");
    // A 2 × 2 drag adds no banner and changes no object, yet it rewrites the tag to bannerShapes.
    drag(d, {0, 0}, {2, 2});
    EXPECT_EQ(d.document().objects.size(), count);
    EXPECT_EQ(last(d), before) << "a banner too small recolours nothing";
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("bannerShapes"));
}
