/*
 * Tests the measuring tools of DesignViewModel. The cases cover the geometry each dimension mode
 * commits, labels in the document unit and during a live drag, the three-click angle draft, the
 * scale bar and impact starburst, and checks that a click with no real drag leaves no object.
 * Gestures go through the gesture fixture, mostly with grid snap off so points stay as given.
 */
#include "DesignGestureFixture.h"

using namespace designtest;
using T = DraxelToolboxTool;

namespace {
// Offset of the parallel dimension line from the measured points, as the cases below expect it;
// its sign follows the direction of the drag.
const double kOffset = 11.338582677165356;
}

TEST(DesignMeasureTools, DimensionGeometryByMode) {
    struct Case {
        T tool;
        QPointF a, b;
        PagePoints points;
        double width, height;
    };
    // Horizontal keeps only the x span and vertical only the y span, with 1 as the other side.
    // Parallel from (0,0) to (100,0) gives six points out along +y and back; reversed, it goes
    // along -y. Equal ends collapse to two points in a 1×1 frame.
    const Case cases[] = {
        {T::horizontalDimension, {0, 0}, {100, 40}, {{0, 0}, {100, 0}}, 100, 1},
        {T::verticalDimension, {0, 0}, {100, 40}, {{0, 0}, {0, 40}}, 1, 40},
        {T::parallelDimension, {0, 0}, {100, 0}, {{0, 0}, {0, kOffset}, {100, kOffset}, {100, 0}, {100, kOffset}, {0, kOffset}}, 100, kOffset},
        {T::parallelDimension, {100, 0}, {0, 0}, {{100, 0}, {100, -kOffset}, {0, -kOffset}, {0, 0}, {0, -kOffset}, {100, -kOffset}}, 100, kOffset},
        {T::parallelDimension, {5, 5}, {5, 5}, {{5, 5}, {5, 5}}, 1, 1},
        {T::segmentDimension, {0, 0}, {30, 40}, {{0, 0}, {30, 40}}, 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        DesignViewModel d;
        // The two ends are committed directly, with no drag; the object's text must equal the live
        // label, and the status must repeat it.
        d.commitDimension(c.a, c.b, c.tool);
        const VectorObject& o = last(d);
        ASSERT_EQ(o.points.size(), c.points.size());
        for (qsizetype i = 0; i < o.points.size(); ++i) {
            EXPECT_NEAR(o.points[i].x(), c.points[i].x(), 1e-9);
            EXPECT_NEAR(o.points[i].y(), c.points[i].y(), 1e-9);
        }
        EXPECT_NEAR(o.width, c.width, 1e-9);
        EXPECT_NEAR(o.height, c.height, 1e-9);
        EXPECT_EQ(o.kind, VectorShapeKind::dimension);
        EXPECT_EQ(o.name, QStringLiteral("Dimension"));
        EXPECT_EQ(d.lastToolAction(), QStringLiteral("measure"));
        EXPECT_EQ(o.text, d.measureLabel());
        EXPECT_EQ(d.statusText(), QStringLiteral("Dimension ") + o.text);
    }
}

TEST(DesignMeasureTools, LabelsFollowTheUnitAndTheLiveReadout) {
    DesignViewModel d;
    snapOff(d);
    // With centimetres as the document unit, the label gives cm first and millimetres in brackets.
    setUnit(d, DesignUnit::centimeters);
    d.selectTool(T::calipers);
    d.beginDrag({0, 0});
    EXPECT_EQ(d.statusText(), QStringLiteral("Calipers \u2014 drag for live readout"));
    // 10 mm expressed in points at 72 per 25.4 mm, so the label reads 1.000 cm.
    d.updateDrag({10 * 72 / 25.4, 0});
    EXPECT_EQ(d.measureLabel(), QStringLiteral("1.000 cm (10.00 mm)"));
    EXPECT_EQ(d.statusText(), d.measureLabel());
    d.endDrag({10 * 72 / 25.4, 0});
    EXPECT_EQ(last(d).name, QStringLiteral("Calipers"));
    EXPECT_EQ(d.statusText(), QStringLiteral("Calipers 1.000 cm (10.00 mm)"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("calipers"));
    const auto count = d.document().objects.size();
    // A second release without a press has no draft, so the object count must stay the same.
    d.endDrag({50, 50});
    EXPECT_EQ(d.document().objects.size(), count) << "no draft, no dimension";
}

TEST(DesignMeasureTools, AngleInThreeClicks) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::angularDimension);
    // A stale label and move start are set beforehand. The first release must keep the move start,
    // and the vertex drag must replace the label.
    d.measureLabel = QStringLiteral("kept");
    d.selection().drag.moveStart = QPointF(1, 1);
    click(d, {100, 0});
    EXPECT_EQ(d.statusText(), QStringLiteral("Angle \u2014 click vertex"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("angleDraft:1"));
    EXPECT_TRUE(d.selection().drag.moveStart.has_value()) << "the angle tool's session survives its releases";
    d.beginDrag({0, 0});
    // With only the first arm placed, the live label is an ellipsis rather than an angle.
    d.updateDrag({0, 0});
    EXPECT_EQ(d.measureLabel(), QStringLiteral("\u2026"));
    d.endDrag({0, 0});
    EXPECT_EQ(d.statusText(), QStringLiteral("Angle \u2014 click second arm"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("angleDraft:2"));
    EXPECT_TRUE(samePoints(d.selection().draftPoints(), d.selection().angleDraftPoints()));
    click(d, {0, 100});
    // The arms run along +x and +y from a vertex at the origin, giving 90.0°. The points are
    // stored in click order: arm, vertex, arm.
    EXPECT_EQ(d.statusText(), QStringLiteral("Angle 90.0\u00B0"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("angle"));
    EXPECT_TRUE(samePoints(last(d).points, {{100, 0}, {0, 0}, {0, 100}}));
    EXPECT_EQ(last(d).text, QStringLiteral("90.0\u00B0"));
    EXPECT_TRUE(d.selection().angleDraftPoints().isEmpty());
    EXPECT_TRUE(d.selection().draftPoints().isEmpty());
}

TEST(DesignMeasureTools, ScaleBarAndImpact) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::scaleBar);
    // A click places a 20-point scale bar; the inspector's W of 10 matches its 10.00 mm label.
    click(d, {10, 10});
    EXPECT_EQ(last(d).kind, VectorShapeKind::scaleBar);
    EXPECT_EQ(last(d).points.size(), 20);
    EXPECT_EQ(last(d).text, QStringLiteral("10.00 mm"));
    EXPECT_EQ(d.statusText(), QStringLiteral("Scale bar 10.00 mm"));
    EXPECT_NEAR(d.props().propW(), 10, 1e-9) << "the inspector shows the new bar";

    // Stroke and X are typed before the click. The new starburst takes the stroke, while X is
    // overwritten with the starburst's own position.
    d.props().propStrokeMM = 0.5;
    d.props().propX = 77;
    d.selectTool(T::impact);
    click(d, {200, 200});
    const VectorObject& o = last(d);
    // 33 points with the first repeated at the end, so the outline is closed; the first point sits
    // that far above the click's y.
    EXPECT_EQ(o.points.size(), 33);
    EXPECT_TRUE(o.points.front() == o.points.back());
    EXPECT_NEAR(o.points.front().y(), 200 - 51.023622047244096, 1e-9);
    EXPECT_DOUBLE_EQ(o.strokeWidthMM, 0.5);
    EXPECT_EQ(d.statusText(), QStringLiteral("Impact starburst \u00B7 33 pts"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("impact"));
    // The fields show the new starburst, as after every tool.
    EXPECT_NEAR(d.props().propX(), pointsToMM(o.x), 1e-9);
}

TEST(DesignMeasureTools, AClickMeasuresNothingAndLeavesNoObject) {
    struct Case { T tool; const char* status; };
    // Every dimension-like tool shows the same drag hint; calipers name themselves in it.
    const Case cases[] = {
        {T::parallelDimension, "Dimension \u2014 drag from one end to the other to measure"},
        {T::horizontalDimension, "Dimension \u2014 drag from one end to the other to measure"},
        {T::verticalDimension, "Dimension \u2014 drag from one end to the other to measure"},
        {T::segmentDimension, "Dimension \u2014 drag from one end to the other to measure"},
        {T::measureTool, "Dimension \u2014 drag from one end to the other to measure"},
        {T::calipers, "Calipers \u2014 drag from one end to the other to measure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        DesignViewModel d;
        d.selectTool(c.tool);
        // The failure message calls last only when the expectation fails, and that happens only
        // when an object exists.
        click(d, {100, 100});
        EXPECT_TRUE(d.document().objects.empty()) << last(d).text.toStdString();
        EXPECT_EQ(d.statusText().toStdString(), c.status);
        // With snapping on, a wobble within the grid step is a click too; a drag still measures.
        d.beginDrag({100, 100});
        d.updateDrag({101, 99});
        d.endDrag({101, 99});
        EXPECT_TRUE(d.document().objects.empty());
        // A 100 pt drag along x goes well past the wobble above, so it commits exactly one
        // dimension.
        drag(d, {100, 100}, {200, 100});
        ASSERT_EQ(d.document().objects.size(), 1u);
        EXPECT_EQ(last(d).kind, VectorShapeKind::dimension);
    }
}
