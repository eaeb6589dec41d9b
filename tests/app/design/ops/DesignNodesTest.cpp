/*
 * Tests the node commands of DesignViewModel on objects placed directly: ensurePathPoints
 * rebuilding outlines by shape kind, the knife splitting or removing a path, the eraser and
 * virtual segment delete removing a node, and node insertion with and without grid snap. Each case
 * checks the resulting points and kind, plus the status and tool tag the command sets, including
 * what happens on an empty page or an unknown id.
 */
#include "DesignOpsFixture.h"

using namespace designtest;

TEST(DesignNodes, EnsurePathPointsRebuildsByKind) {
    struct Case { VectorShapeKind kind; std::int64_t sides; int points; VectorShapeKind after; };
    // Rectangles and ellipses become freehand with 5 and 25 points; stars, polygons and spirals
    // keep their kind. A five-sided star gets 11 points, and a billion sides still gives only
    // 1001. Text and lines get 5 points.
    const Case cases[] = {
        {VectorShapeKind::rectangle, 6, 5, VectorShapeKind::freehand}, {VectorShapeKind::ellipse, 6, 25, VectorShapeKind::freehand},
        {VectorShapeKind::star, 5, 11, VectorShapeKind::star},         {VectorShapeKind::polygon, 2, 4, VectorShapeKind::polygon},
        {VectorShapeKind::polygon, 1'000'000'000, 1001, VectorShapeKind::polygon},
        {VectorShapeKind::spiral, 6, 97, VectorShapeKind::spiral},     {VectorShapeKind::text, 6, 5, VectorShapeKind::text},
        {VectorShapeKind::line, 6, 5, VectorShapeKind::line},
    };
    for (const Case& c : cases) {
        DesignViewModel d;
        VectorObject o = rect(0, 0, 40, 20, c.kind);
        o.sides = c.sides;
        add(d, {o});
        EXPECT_TRUE(d.ensurePathPoints(0));
        EXPECT_EQ(at(d, 0).points.size(), c.points) << rawValue(c.kind).toStdString();
        EXPECT_EQ(at(d, 0).kind, c.after);
    }
    DesignViewModel d;
    // There is no object at index 0, so the call returns false.
    EXPECT_FALSE(d.ensurePathPoints(0));
    VectorObject line = path({{0, 0}, {10, 10}});
    line.kind = VectorShapeKind::line;
    add(d, {line});
    // A line that already has points is left exactly as it was.
    EXPECT_TRUE(d.ensurePathPoints(0));
    EXPECT_EQ(at(d, 0), line);
}

TEST(DesignNodes, KnifeSplitsConvertsOrRefuses) {
    {   // mid bottom edge of a rectangle: projected point, A and B selected, B above A
        DesignViewModel d;
        const VectorObject r = rect(0, 0, 100, 50), top = rect(500, 500, 5, 5);
        add(d, {r, top});
        // (50, 1) is 1 pt from the edge at y = 0; the cut lands on its projection, (50, 0).
        d.applyKnife({50, 1});
        ASSERT_EQ(d.document().objects.size(), 3u);
        // The original keeps its id as piece A with two nodes; piece B is new, with five.
        EXPECT_EQ(at(d, 0).name, "Knife A");
        EXPECT_EQ(at(d, 0).id, r.id);
        EXPECT_EQ(at(d, 1).name, "Knife B");
        EXPECT_EQ(at(d, 0).points, (PagePoints{{0, 0}, {50, 0}}));
        EXPECT_EQ(at(d, 1).points.size(), 5);
        EXPECT_EQ(d.statusText(), "Knife split \u00B7 2+5 nodes");
        EXPECT_EQ(d.lastToolAction(), "knife");
        EXPECT_EQ(d.selectedIDs(), (QSet<QUuid>{at(d, 0).id, at(d, 1).id}));
    }
    {   // on an inner node: no added point
        DesignViewModel d;
        add(d, {path({{0, 0}, {10, 0}, {20, 0}, {30, 0}})});
        // A cut exactly on node 1 adds no point: the four nodes split into 2 + 3, sharing node 1.
        d.applyKnife({10, 0});
        EXPECT_EQ(d.statusText(), "Knife split \u00B7 2+3 nodes");
    }
    {   // at an end
        DesignViewModel d;
        add(d, {path({{0, 0}, {10, 0}, {20, 0}, {30, 0}})});
        // A point before the first node is not mid-path, so nothing is split.
        d.applyKnife({-2, 0});
        EXPECT_EQ(d.statusText(), "Knife \u2014 click mid-path to split");
        EXPECT_EQ(d.document().objects.size(), 1u);
    }
    {   // short path deleted; nothing there
        DesignViewModel d;
        add(d, {path({{0, 0}, {10, 0}, {20, 5}})});
        // The three-node path is removed instead of split, so a second click finds no path.
        d.applyKnife({10, 0});
        EXPECT_EQ(d.statusText(), "Knife removed short path");
        EXPECT_TRUE(d.document().objects.empty());
        d.applyKnife({10, 0});
        EXPECT_EQ(d.statusText(), "Knife \u2014 click a path to split");
    }
}

TEST(DesignNodes, EraserAndVirtualSegmentDelete) {
    {
        DesignViewModel d;
        add(d, {rect(0, 0, 100, 50, VectorShapeKind::ellipse)});
        // A click at the ellipse's right edge turns it into a 25-node freehand path and removes
        // one node.
        d.applyEraser({100, 25});
        EXPECT_EQ(at(d, 0).points.size(), 24);
        EXPECT_EQ(at(d, 0).kind, VectorShapeKind::freehand);
        EXPECT_EQ(d.statusText(), "Eraser \u00B7 removed node \u00B7 24 left");
    }
    {   // first node of a closed rectangle: node 1 goes, still closed
        DesignViewModel d;
        add(d, {rect(0, 0, 100, 50)});
        // The rectangle's five nodes end with a copy of the first; removing node 1, (100, 0),
        // keeps the first and last equal.
        d.applyVirtualSegmentDelete({0, 0});
        EXPECT_EQ(at(d, 0).points, (PagePoints{{0, 0}, {100, 50}, {0, 50}, {0, 0}}));
        EXPECT_EQ(d.statusText(), "Segment node removed \u00B7 4 left");
        EXPECT_EQ(d.lastToolAction(), "virtualSegmentDelete");
    }
    {   // 3-point path: the middle node goes
        DesignViewModel d;
        add(d, {path({{0, 0}, {10, 10}, {20, 0}})});
        // A click on the end node (20, 0) removes the middle node, not the end.
        d.applyVirtualSegmentDelete({20, 0});
        EXPECT_EQ(at(d, 0).points, (PagePoints{{0, 0}, {20, 0}}));
    }
    {
        DesignViewModel d;
        // On an empty document, both commands only report how they are used.
        d.applyEraser({0, 0});
        EXPECT_EQ(d.statusText(), "Eraser \u2014 click a path node");
        d.applyVirtualSegmentDelete({0, 0});
        EXPECT_EQ(d.statusText(), "Virtual Segment Delete \u2014 click a path");
    }
}

TEST(DesignNodes, InsertNodePutsTheSnappedPointOnTheNearestSegment) {
    DesignViewModel d;
    d.setSnapToGrid(false);
    VectorObject line = path({{0, 0}, {100, 0}});
    add(d, {line});
    // With snap off, the point lands exactly as given, between the two nodes.
    d.insertPathNode(line.id, {40, 7});
    EXPECT_EQ(at(d, 0).points, (PagePoints{{0, 0}, {40, 7}, {100, 0}}));
    EXPECT_EQ(d.statusText(), "Node inserted \u00B7 3 nodes");
    EXPECT_EQ(d.lastToolAction(), "insertNode");
    d.setSnapToGrid(true);  // 5 mm grid = 14.17 pt
    // With snap on, x = 70 goes to the fifth grid line, 5 × 14.17 ≈ 70.87.
    d.insertPathNode(line.id, {70, 2});
    EXPECT_NEAR(at(d, 0).points[2].x(), 5 * 72 / 25.4 * 5, 1e-9);
    const VectorDocument before = d.document();
    // An unknown id leaves the document unchanged.
    d.insertPathNode(QUuid::createUuid(), {1, 1});
    EXPECT_EQ(d.document(), before);
}
