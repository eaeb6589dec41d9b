/*
 * Checks the reshaping commands on a selected path. Roughen jitters every node, smooth averages
 * inner nodes, and the repel, attract and twirl warps move nodes near a click. Each test reads the
 * resulting points, the status with its node count and the tool action tag. An empty model must
 * answer with a prompt and a needSelection tag.
 */
#include "DesignOpsFixture.h"

#include <cmath>

using namespace designtest;

// The 100 × 50 rectangle becomes a five-node closed outline, and each of its first four nodes
// moves by a fixed expected offset.
TEST(DesignReshape, RoughenUsesTheWrappingSequences) {
    DesignViewModel d;
    const VectorObject r = rect(0, 0, 100, 50);
    add(d, {r});
    select(d, {r.id});
    d.applyRoughen();
    const PagePoints base{{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}};
    const QPointF offsets[] = {{0.45, -1.635}, {1.675, -0.11}, {-2.1, 1.415}, {-2.355, -2.06}};
    ASSERT_EQ(at(d, 0).points.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(at(d, 0).points[i].x() - base[i].x(), offsets[i].x(), 1e-9) << i;
        EXPECT_NEAR(at(d, 0).points[i].y() - base[i].y(), offsets[i].y(), 1e-9) << i;
    }
    // The outline stays closed: its closing point takes the first point's jitter.
    EXPECT_EQ(at(d, 0).points[4], at(d, 0).points[0]);
    EXPECT_EQ(d.statusText(), "Roughen \u00B7 5 nodes jittered");
    DesignViewModel e;
    e.applyRoughen();
    EXPECT_EQ(e.lastToolAction(), "roughen:needSelection");
    EXPECT_EQ(e.statusText(), "Select a path to Roughen");
}

// The inner node (30, 30) becomes the mean of itself and its neighbours: (0 + 30 + 60) / 3 = 30
// and (0 + 30 + 0) / 3 = 10. The end nodes stay.
TEST(DesignReshape, SmoothAveragesInnerNodesOnly) {
    DesignViewModel d;
    const VectorObject open = path({{0, 0}, {30, 30}, {60, 0}});
    add(d, {open});
    select(d, {open.id});
    d.applySmooth();
    EXPECT_EQ(at(d, 0).points, (PagePoints{{0, 0}, {30, 10}, {60, 0}}));
    EXPECT_EQ(d.statusText(), "Smooth \u00B7 averaged nodes");
    DesignViewModel c;
    const VectorObject closed = path({{0, 0}, {30, 30}, {0, 0}});
    add(c, {closed});
    select(c, {closed.id});
    // The closed path's points stay as given, though averaging its middle node would give (10,
    // 10); the smooth tag is still written.
    c.applySmooth();
    EXPECT_EQ(at(c, 0).points, closed.points);
    EXPECT_EQ(c.lastToolAction(), "smooth");
}

TEST(DesignReshape, PointWarpsMoveNodesWithinTheRadius) {
    {   // repel on a node: that node stays, neighbours pushed out; R = 42 for a small path
        DesignViewModel d;
        const VectorObject p = path({{0, 0}, {10, 0}, {20, 0}});
        add(d, {p});
        select(d, {p.id});
        d.applyPointWarp({10, 0}, DraxelToolboxTool::repel);
        EXPECT_EQ(at(d, 0).points[1], QPointF(10, 0));
        // The first node lies 10 from the click, inside R = 42, so it is pushed further out by 14
        // × (1 − 10 / 42).
        EXPECT_NEAR(at(d, 0).points[0].x(), 0 - 14 * (1 - 10 / 42.0), 1e-9);
        EXPECT_EQ(d.statusText(), "Repel \u00B7 warped 3 nodes");
        EXPECT_EQ(d.lastToolAction(), "repel");
    }
    {   // attract toward a click inside the frame
        DesignViewModel d;
        const VectorObject p = path({{0, 0}, {10, 0}, {20, 0}});
        add(d, {p});
        select(d, {p.id});
        d.applyPointWarp({10, 0}, DraxelToolboxTool::attract);
        // Attract moves that node toward the click by 0.4 × (1 − 10 / 42) of its distance, 10.
        EXPECT_NEAR(at(d, 0).points[0].x(), 0 + 0.4 * (1 - 10 / 42.0) * 10, 1e-9);
    }
    {   // twirl on a 400 × 100 frame: R = 220; click far outside → frame centre
        DesignViewModel d;
        const VectorObject p = path({{0, 0}, {200, 50}, {400, 100}, {300, 50}});
        add(d, {p});
        select(d, {p.id});
        d.applyPointWarp({900, 900}, DraxelToolboxTool::twirl);
        // Node (300, 50) lies 100 from the centre (200, 50), so f = 1 − 100 / 220 and the node
        // turns by 1.15 × f radians about the centre. Node (200, 50) is the centre and stays put.
        const double f = 1 - 100 / 220.0, t = 1.15 * f;
        EXPECT_NEAR(at(d, 0).points[3].x(), 200 + 100 * std::cos(t), 1e-9);
        EXPECT_NEAR(at(d, 0).points[3].y(), 50 + 100 * std::sin(t), 1e-9);
        EXPECT_EQ(at(d, 0).points[1], QPointF(200, 50));
    }
    {   // twirl on an ellipse converts it first
        DesignViewModel d;
        add(d, {rect(0, 0, 40, 40, VectorShapeKind::ellipse)});
        // There is no select call here, yet the lone ellipse is warped after becoming a 25-node
        // freehand path.
        d.applyPointWarp({20, 20}, DraxelToolboxTool::twirl);
        EXPECT_EQ(d.statusText(), "Twirl \u00B7 warped 25 nodes");
        EXPECT_EQ(at(d, 0).kind, VectorShapeKind::freehand);
    }
    DesignViewModel e;
    e.applyPointWarp({0, 0}, DraxelToolboxTool::attract);
    EXPECT_EQ(e.statusText(), "Select a path for Attract");
    EXPECT_EQ(e.lastToolAction(), "attract:needSelection");
}
