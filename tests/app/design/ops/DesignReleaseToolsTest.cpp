// Crop trim, connectors, transparency, eyedropper and pending tags.
#include "DesignGestureFixture.h"

#include "platform/geometry/PolygonBooleans.h"

using namespace designtest;
using T = DraxelToolboxTool;

// The crop drag covers 0 to 100 on both axes. The first rectangle lies inside and keeps its frame.
// The second spans x 90 to 110 and is cut to 90 to 100, width 10. The third, at 300, lies outside
// and is deleted.
TEST(DesignCropTrim, KeepsInsideTrimsOverlapRemovesOutside) {
    DesignViewModel d;
    snapOff(d);
    add(d, {rect(10, 10, 20, 20), rect(90, 10, 20, 20), rect(300, 300, 20, 20)});
    d.selectTool(T::crop);
    drag(d, {0, 0}, {100, 100});
    EXPECT_EQ(d.statusText(), QStringLiteral("Crop trim \u00B7 kept/trimmed 1 \u00B7 removed 1"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("cropTrim"));
    ASSERT_EQ(d.document().objects.size(), 2u);
    EXPECT_EQ(at(d, 0).frame(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(at(d, 1).frame(), QRectF(90, 10, 10, 20));
}

TEST(DesignCropTrim, TooSmallAndEmptyPage) {
    DesignViewModel d;
    snapOff(d);
    add(d, {rect(10, 10, 20, 20)});
    d.selectTool(T::crop);
    // A drag only 3 pt wide is too small to crop: the tool asks for a rectangle, tags
    // crop:needDrag and leaves the object in place.
    drag(d, {0, 0}, {3, 50});
    EXPECT_EQ(d.statusText(), QStringLiteral("Crop \u2014 drag a trim rectangle (keeps art inside)"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("crop:needDrag"));
    EXPECT_EQ(d.document().objects.size(), 1u);
    // On an empty page a full crop still runs and reports zero for both counts.
    DesignViewModel empty;
    empty.selectTool(T::crop);
    drag(empty, {0, 0}, {100, 100});
    EXPECT_EQ(empty.statusText(), QStringLiteral("Crop trim \u00B7 kept/trimmed 0 \u00B7 removed 0"));
}

// The crop covers x 50 to 150 and y −10 to 50, and paths are clipped against it rather than scaled
// into it.
TEST(DesignCropTrim, PathsAreCutAtTheRectangleNotSquashed) {
    DesignViewModel d;
    snapOff(d);
    VectorObject line = path({{0, 0}, {100, 0}});
    line.kind = VectorShapeKind::line;
    // Open: in, out, back in: two runs, the second its own object.
    VectorObject zig = path({{60, 20}, {200, 20}, {200, 40}, {60, 40}});
    // Closed square half inside.
    VectorObject square = path({{120, -5}, {180, -5}, {180, 5}, {120, 5}, {120, -5}});
    add(d, {line, zig, square});
    d.selectTool(T::crop);
    // The zig leaves at x = 150 on y = 20 and comes back at x = 150 on y = 40, which gives two
    // runs. The square, 120 to 180 wide, is cut at x = 150.
    drag(d, {50, -10}, {150, 50});
    EXPECT_EQ(d.statusText(), QStringLiteral("Crop trim \u00B7 kept/trimmed 3 \u00B7 removed 0"));
    ASSERT_EQ(d.document().objects.size(), 4u);
    // The line keeps its inside half, unsquashed.
    EXPECT_TRUE(samePoints(at(d, 0).points, {{50, 0}, {100, 0}}));
    // The cut line has no height, yet its frame is 1 high.
    EXPECT_EQ(at(d, 0).frame(), QRectF(50, 0, 50, 1));
    EXPECT_TRUE(samePoints(at(d, 1).points, {{60, 20}, {150, 20}}));
    EXPECT_TRUE(samePoints(at(d, 2).points, {{150, 40}, {60, 40}}));
    EXPECT_NE(at(d, 1).id, at(d, 2).id);
    // The second run is a new object with its own id, under the same name.
    EXPECT_EQ(at(d, 2).name, at(d, 1).name);
    // The square is cut to a closed 120…150 × −5…5 ring.
    const VectorObject& sq = at(d, 3);
    EXPECT_EQ(sq.frame(), QRectF(120, -5, 30, 10));
    EXPECT_TRUE(sq.points.front() == sq.points.back());
    // The cut ring is 30 × 10, so its area is 300.
    EXPECT_NEAR(std::abs(PolygonBooleans::area({sq.points})), 300, 1e-6);
}

// The crop covers x 30 to 40 and y 60 to 80, inside the path's 40 × 80 frame. The first segment
// stays at y ≤ 40. On the second segment x + y = 80, while every crop point has x + y of at least
// 90, so no run survives and the path is removed.
TEST(DesignCropTrim, APathLeftWithoutARunIsRemoved) {
    DesignViewModel d;
    snapOff(d);
    add(d, {path({{0, 0}, {40, 40}, {0, 80}})});
    d.selectTool(T::crop);
    // The frame overlaps the rectangle but the path never enters it.
    drag(d, {30, 60}, {40, 80});
    EXPECT_EQ(d.statusText(), QStringLiteral("Crop trim \u00B7 kept/trimmed 0 \u00B7 removed 1"));
    EXPECT_TRUE(d.document().objects.empty());
}

// Right-angle connectors run across first and then down, and the new connector is selected alone.
TEST(DesignConnectors, StraightRightAngleAndRounded) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::connectorRightAngle);
    drag(d, {0, 0}, {100, 50});
    EXPECT_TRUE(samePoints(last(d).points, {{0, 0}, {100, 0}, {100, 50}}));
    EXPECT_EQ(last(d).frame(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(last(d).name, QStringLiteral("Right-Angle Connector"));
    EXPECT_EQ(d.statusText(), QStringLiteral("Right-Angle Connector placed"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("connector:connectorRightAngle"));
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{last(d).id});

    d.selectTool(T::connectorRounded);
    drag(d, {0, 0}, {100, 50});
    // The rounded connector goes across to x = 50, steps down that line ten times by 5 to y = 50,
    // then goes across to the end: 1 + 1 + 10 + 1 = 13 points.
    ASSERT_EQ(last(d).points.size(), 13);
    EXPECT_TRUE(last(d).points[1] == QPointF(50, 0));
    for (int k = 1; k <= 10; ++k) {
        EXPECT_NEAR(last(d).points[1 + k].x(), 50, 1e-9);
        EXPECT_NEAR(last(d).points[1 + k].y(), 5 * k, 1e-9);
    }
    EXPECT_TRUE(last(d).points.back() == QPointF(100, 50));

    d.selectTool(T::connectorStraight);
    drag(d, {0, 10}, {100, 10});
    // A straight connector between two points at y = 10 keeps a zero height.
    EXPECT_DOUBLE_EQ(last(d).height, 0);
    const auto count = d.document().objects.size();
    // endDrag without a preceding beginDrag has no draft, so nothing is added.
    d.endDrag({5, 5});
    EXPECT_EQ(d.document().objects.size(), count) << "no draft, no connector";
}

TEST(DesignReleaseTools, TransparencyEyedropperAndPendingTags) {
    DesignViewModel d;
    snapOff(d);
    VectorObject a = rect(0, 0, 50, 50);
    a.name = QStringLiteral("first");
    VectorObject b = rect(100, 0, 50, 50);
    b.name = QStringLiteral("rectangle");
    add(d, {a, b});
    select(d, {at(d, 0).id, at(d, 1).id});
    // Transparency sets a 0.35 fill opacity on every selected object, even though the click point
    // is far from both.
    d.selectTool(T::transparency);
    click(d, {500, 500});
    EXPECT_DOUBLE_EQ(at(d, 0).fillOpacity, 0.35);
    EXPECT_DOUBLE_EQ(at(d, 1).fillOpacity, 0.35);
    EXPECT_EQ(d.statusText(), QStringLiteral("Transparency 35%"));

    select(d, {at(d, 0).id});
    d.selectTool(T::eyedropper);
    // (125, 25) lies in the second rectangle, so the eyedropper selects it and reports its name.
    click(d, {125, 25});
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{at(d, 1).id});
    EXPECT_EQ(d.statusText(), QStringLiteral("Eyedropper \u00B7 rectangle"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("eyedropper"));
    // A click on empty space keeps that selection and reports it again.
    click(d, {500, 500});
    EXPECT_EQ(d.statusText(), QStringLiteral("Eyedropper \u00B7 rectangle")) << "the selected object is reported";

    DesignViewModel empty;
    empty.selectTool(T::transparency);
    click(empty, {10, 10});
    EXPECT_EQ(empty.statusText(), QStringLiteral("Select object for Transparency"));
    EXPECT_EQ(empty.lastToolAction(), QStringLiteral("transparency:needSelection"));
    empty.selectTool(T::eyedropper);
    click(empty, {10, 10});
    EXPECT_EQ(empty.statusText(), QStringLiteral("Eyedropper \u2014 click an object"));
    EXPECT_EQ(empty.lastToolAction(), QStringLiteral("eyedropper:miss"));
    // The first click after selecting editAnchor writes tool:editAnchor. Once the tag is set by
    // hand to other, the next click keeps it.
    empty.selectTool(T::editAnchor);
    click(empty, {10, 10});
    EXPECT_EQ(empty.lastToolAction(), QStringLiteral("tool:editAnchor"));
    empty.lastToolAction = QStringLiteral("other");
    click(empty, {10, 10});
    EXPECT_EQ(empty.lastToolAction(), QStringLiteral("other")) << "only a pending select: tag is rewritten";
    // Boundary with nothing selected is refused with its own needSelection tag.
    empty.selectTool(T::boundary);
    click(empty, {10, 10});
    EXPECT_EQ(empty.lastToolAction(), QStringLiteral("boundary:needSelection"));
}

// A drop shadow click 500 pt from both objects selects neither and asks for a selection.
TEST(DesignReleaseTools, DropShadowFarFromEverythingSelectsNothing) {
    DesignViewModel d;
    snapOff(d);
    add(d, {rect(0, 0, 20, 20), rect(40, 0, 20, 20)});
    d.selectTool(T::dropShadow);
    click(d, {500, 500});
    EXPECT_TRUE(d.selectedIDs().isEmpty());
    EXPECT_EQ(d.statusText(), QStringLiteral("Select object for Drop Shadow"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("dropShadow:needSelection"));
}
