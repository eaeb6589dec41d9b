/*
 * Tests the shape-node tool and the smear and smudge brushes through press, move and release
 * gestures, with grid snap off. The node tool cases cover grabbing the nearer of tied nodes,
 * ending the tool, skipping unconverted rectangles and inserting on a segment. The brush cases
 * cover falloff over the radius, returning to the press point, the brush starting at a far
 * selected path's frame centre, converting an ellipse, and a brush that reaches no node.
 */
#include "DesignGestureFixture.h"

using namespace designtest;
using T = DraxelToolboxTool;

TEST(DesignNodeTool, GrabsTheEarlierOfTiedNodesAndMeasuresTheSegment) {
    DesignViewModel d;
    snapOff(d);
    add(d, {path({{0, 0}, {100, 0}, {106, 0}, {200, 0}})});
    d.selectTool(T::shapeNode);
    d.beginDrag({103, 0});  // 3 pt from nodes 2 and 3
    EXPECT_EQ(d.statusText(), QStringLiteral("Dragging node 2/4"));
    // Node 2 moves to (100, 72); the label measures the new segment from node 1, converted from
    // points to millimetres by 25.4/72.
    d.updateDrag({100, 72});
    EXPECT_TRUE(at(d, 0).points[1] == QPointF(100, 72));
    EXPECT_EQ(d.measureLabel(), QString::asprintf("%.2f mm", QLineF(QPointF(0, 0), QPointF(100, 72)).length() * 25.4 / 72));
    d.endDrag({100, 72});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("nodeDrag"));
    // The frame follows the moved node, so its height is now 72.
    EXPECT_DOUBLE_EQ(at(d, 0).height, 72);
}

TEST(DesignNodeTool, PendingTagBecomesEndOrNodeDrag) {
    DesignViewModel d;
    snapOff(d);
    add(d, {path({{0, 0}, {100, 0}}), rect(300, 300, 40, 40)});
    d.selectTool(T::shapeNode);
    d.statusText = QStringLiteral("before");
    // A click on empty page ends the tool with the tag shapeNode:end, leaving the status unchanged
    // and nothing selected.
    click(d, {500, 500});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("shapeNode:end"));
    EXPECT_EQ(d.statusText(), QStringLiteral("before"));
    EXPECT_TRUE(d.selectedIDs().isEmpty());
    click(d, {320, 320});
    EXPECT_TRUE(d.selectedIDs().isEmpty()) << "a rectangle without points is not converted";
    EXPECT_TRUE(at(d, 1).points.isEmpty());
    d.selectTool(T::shapeNode);
    click(d, {0, 1});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("nodeDrag"));
    d.selectTool(T::shapeNode);
    // (50, 2) lies near the segment but away from both nodes, so the click inserts a third node
    // instead of dragging one.
    click(d, {50, 2});
    EXPECT_EQ(d.statusText(), QStringLiteral("Shape/Nodes \u2014 drag a node or click path to insert"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("insertNode"));
    EXPECT_EQ(at(d, 0).points.size(), 3);
}

TEST(DesignSmear, FalloffRadiusAndReturnToThePressPoint) {
    DesignViewModel d;
    snapOff(d);
    // 100 × 50: R = 65. Node 1 is 13 pt from the press, node 3 is 65 pt away.
    add(d, {path({{0, 0}, {13, 0}, {0, 0}, {65, 0}, {100, 50}})});
    d.selectTool(T::smear);
    d.beginDrag({0, 0});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("smearBegin"));
    // The brush moves by (10, 10). Node 1, 13 pt from the press within R = 65, moves by 1 − 13/65
    // = 0.8 of that; node 3 at the full radius stays put.
    d.updateDrag({10, 10});
    const PagePoints& p = at(d, 0).points;
    EXPECT_NEAR(p[1].x(), 13 + 10 * 0.8, 1e-9);
    EXPECT_NEAR(p[1].y(), 10 * 0.8, 1e-9);
    EXPECT_TRUE(p[3] == QPointF(65, 0));
    EXPECT_TRUE(p[4] == QPointF(100, 50));
    // Returning the brush to the press point restores every node, so offsets are taken from the
    // press and do not add up.
    d.updateDrag({0, 0});
    EXPECT_TRUE(samePoints(at(d, 0).points, {{0, 0}, {13, 0}, {0, 0}, {65, 0}, {100, 50}}));
    d.endDrag({0, 0});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("smear"));
}

TEST(DesignSmear, FarBrushNudgesTheFirstNodeAndEllipsesBecomePaths) {
    DesignViewModel d;
    snapOff(d);
    add(d, {path({{0, 0}, {400, 0}, {400, 10}}), rect(600, 0, 40, 20, VectorShapeKind::ellipse)});
    select(d, {at(d, 0).id});
    d.selectTool(T::smudge);
    // Pressed far outside the selected path: the brush starts at its frame centre.
    d.beginDrag({200, 300});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("smudgeBegin"));
    // The selected path's frame spans 0..400 by 0..10, so the brush starts at (200, 5).
    EXPECT_TRUE(d.selection().drag.smearBrushStart == QPointF(200, 5));
    d.endDrag({200, 300});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("smudge"));

    select(d, {});
    // A press on the unselected ellipse turns it into a 25-point freehand path.
    d.beginDrag({620, 10});
    EXPECT_EQ(at(d, 1).kind, VectorShapeKind::freehand);
    EXPECT_EQ(at(d, 1).points.size(), 25);
    d.endDrag({620, 10});
}

TEST(DesignSmear, NoNodeInReachMovesOnlyTheFirst) {
    DesignViewModel d;
    snapOff(d);
    // R = 36 and the brush sits far from both nodes.
    add(d, {path({{0, 0}, {0, 1}})});
    // Sets the state a smear press would leave, so updateSmear runs with the brush far from both
    // nodes.
    d.selection().drag.smearObjectID = at(d, 0).id;
    d.selection().drag.smearPointOrigins = at(d, 0).points;
    d.selection().drag.smearBrushStart = QPointF(100, 100);
    // Even with zero drag, the first node moves 2 pt on each axis, from (0,0) to (2,2).
    d.updateSmear({100, 100});
    EXPECT_TRUE(samePoints(at(d, 0).points, {{2, 2}, {0, 1}}));
    // An 8 pt drag in x moves it by a quarter of that, 2 pt, and y with no drag moves 2 pt, so the
    // points are unchanged.
    d.updateSmear({108, 100});
    EXPECT_TRUE(samePoints(at(d, 0).points, {{2, 2}, {0, 1}})) << "x by a quarter of 8, y by 2 for no drag";
}
