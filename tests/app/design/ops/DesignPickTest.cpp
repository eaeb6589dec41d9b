/*
 * Drives the pick and free-transform tools through simulated clicks and drags, and checks hit
 * testing on circuit parts, wires, paths and a boolean union. Most tests use PickPage: three
 * 50-point squares spaced 100 points apart along the top, with snapping off. Its control flag
 * feeds additivePickHeld, so a test can hold Control between clicks. Expected coordinates are in
 * page points, while the inspector's propX reads millimetres, hence the 25.4 / 72 factors.
 * Rotation tests press the knob 18 points beyond the frame's top edge and trace it through the
 * turn; one follows a baked star turn into the SVG and DXF output.
 */
#include "DesignGestureFixture.h"

#include "app/design/export/LaserExportManager.h"

#include <QRegularExpression>
#include <QTransform>

#include <cmath>

using namespace designtest;
using T = DraxelToolboxTool;

namespace {

// control is read through additivePickHeld on each pick, so flipping it between clicks acts like
// pressing or releasing Control.
struct PickPage {
    DesignViewModel d;
    bool control = false;
    PickPage() {
        d.additivePickHeld = [this] { return control; };
        snapOff(d);
        // Squares at x 0, 100 and 200, each 50 points wide, leave 50-point gaps; id(i) is the i-th
        // square.
        add(d, {rect(0, 0, 50, 50), rect(100, 0, 50, 50), rect(200, 0, 50, 50)});
    }
    QUuid id(int i) const { return at(d, i).id; }
};

}  // namespace

TEST(DesignPick, ClickSelectsAndControlTogglesWithoutLosingTheInspectorLoad) {
    PickPage p;
    p.d.selectTool(T::pick);
    click(p.d, {25, 25});
    EXPECT_EQ(p.d.selectedIDs(), QSet<QUuid>{p.id(0)});
    EXPECT_EQ(p.d.statusText(), QStringLiteral("Selected 1 object(s) \u2014 drag to move"));
    EXPECT_EQ(p.d.lastToolAction(), QStringLiteral("pick"));
    // With Control held, the next two clicks add to the selection instead of replacing it.
    p.control = true;
    click(p.d, {125, 25});
    click(p.d, {225, 25});
    EXPECT_EQ(p.d.selectedIDs().size(), 3);
    // propX is set to a sentinel, so the check below proves the pressed object was loaded into the
    // inspector.
    p.d.props().propX = -1;
    // Pressing on selected square 1 with Control held removes it from the selection, yet loads its
    // x of 100 points, about 35.28 mm, into the inspector.
    p.d.beginDrag({125, 25});
    EXPECT_EQ(p.d.selectedIDs(), (QSet<QUuid>{p.id(0), p.id(2)}));
    EXPECT_NEAR(p.d.props().propX(), 100 * 25.4 / 72, 1e-9) << "a Control-click that removes still loads the inspector";
    p.d.endDrag({125, 25});
    EXPECT_NEAR(p.d.props().propX(), 0, 1e-9) << "the release shows the first selected object";
    click(p.d, {400, 400});
    EXPECT_EQ(p.d.selectedIDs().size(), 2) << "Control on empty page keeps the selection";
    p.control = false;
    click(p.d, {400, 400});
    EXPECT_TRUE(p.d.selectedIDs().isEmpty());
    EXPECT_EQ(p.d.lastToolAction(), QStringLiteral("pick:none"));
}

TEST(DesignPick, AnyMemberDragsTheGroupAndTheStatusUsesTheUnit) {
    struct Case {
        DesignUnit unit;
        const char* status;
    };
    // A 72-point drag is 25.40 mm or exactly 1.00 in, so the status text must switch units with
    // the setting.
    for (const Case& c : {Case{DesignUnit::millimeters, "Move \u0394x=25.40 \u0394y=0.00 mm"},
                          Case{DesignUnit::inches, "Move \u0394x=1.00 \u0394y=0.00 in"}}) {
        PickPage p;
        setUnit(p.d, c.unit);
        // Square 2 gets explicit points so the test can check they move with its frame.
        p.d.page().document.mutate([](VectorDocument& doc) { doc.objects[2].points = PagePoints{{200, 0}, {250, 50}}; });
        select(p.d, {p.id(0), p.id(2)});
        p.d.selectTool(T::pick);
        // Dragging from square 0 at (25, 25) to (97, 25) moves every selected object by 72 points;
        // square 1 is not selected and stays at 100.
        drag(p.d, {25, 25}, {{60, 40}, {97, 25}}, {97, 25});
        EXPECT_EQ(p.d.statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(p.d.lastToolAction(), QStringLiteral("move"));
        EXPECT_DOUBLE_EQ(at(p.d, 0).x, 72);
        EXPECT_DOUBLE_EQ(at(p.d, 1).x, 100) << "unselected stays";
        EXPECT_DOUBLE_EQ(at(p.d, 2).x, 272);
        EXPECT_TRUE(samePoints(at(p.d, 2).points, {{272, 0}, {322, 50}}));
        // Guides from the drag are cleared once it is released.
        EXPECT_TRUE(p.d.selection().dynamicGuides().empty());
    }
}

TEST(DesignPick, MovingNearAnotherEdgeShowsAGuideAndMovingAwayDropsIt) {
    PickPage p;
    p.d.selectTool(T::pick);
    p.d.beginDrag({25, 25});
    p.d.updateDrag({74, 25});  // right edge 99: 1 pt from the next object's left edge
    ASSERT_FALSE(p.d.selection().dynamicGuides().empty());
    EXPECT_EQ(p.d.selection().dynamicGuides().front().orientation, GuidelineOrientation::vertical);
    // The guide sits on the neighbour's edge at 100, not on the dragged edge at 99.
    EXPECT_DOUBLE_EQ(p.d.selection().dynamicGuides().front().position, 100);
    // Moving 300 points down leaves no edge near enough, so the guide list empties.
    p.d.updateDrag({25, 325});
    EXPECT_TRUE(p.d.selection().dynamicGuides().empty());
}

TEST(DesignPick, CornerScaleKeepsTheOriginAndStopsAt8Points) {
    PickPage p;
    p.d.page().document.mutate([](VectorDocument& doc) { doc.objects[0].points = PagePoints{{0, 0}, {50, 50}}; });
    select(p.d, {p.id(0)});
    p.d.selectTool(T::freeTransform);
    // Dragging the bottom-right handle from (50, 50) past the origin to (-50, -50) would invert
    // the square. Instead the scale stops at 8 by 8 with the origin fixed, and the points scale
    // with it.
    drag(p.d, {50, 50}, {-50, -50});
    EXPECT_EQ(p.d.lastToolAction(), QStringLiteral("freeTransform:scale"));
    const VectorObject& o = at(p.d, 0);
    EXPECT_DOUBLE_EQ(o.x, 0);
    EXPECT_DOUBLE_EQ(o.y, 0);
    EXPECT_DOUBLE_EQ(o.width, 8);
    EXPECT_DOUBLE_EQ(o.height, 8);
    EXPECT_TRUE(samePoints(o.points, {{0, 0}, {8, 8}}));
}

TEST(DesignPick, QuarterTurnOfTheKnobTurnsEverySelectedObject) {
    PickPage p;
    select(p.d, {p.id(0), p.id(1)});
    p.d.selectTool(T::freeTransform);
    // Knob 18 pt above the top middle of the first object; a quarter turn counter-clockwise about (25, 25).
    p.d.beginDrag({25, 68});
    EXPECT_EQ(p.d.statusText(), QStringLiteral("Free Transform \u2014 rotate"));
    // (-18, 25) is 43 points left of the centre: the knob's 43-point arm swung from straight up to
    // straight left, a 90 degree turn.
    p.d.updateDrag({-18, 25});
    EXPECT_NEAR(at(p.d, 0).rotation, 90, 1e-9);
    EXPECT_NEAR(at(p.d, 1).rotation, 90, 1e-9);
    EXPECT_EQ(p.d.statusText(), QStringLiteral("Free Transform rotate 90.0\u00B0"));
    p.d.endDrag({-18, 25});
    EXPECT_EQ(p.d.lastToolAction(), QStringLiteral("freeTransform:rotate"));
    // Framed objects keep the turn as their rotation; their frame stays.
    EXPECT_NEAR(at(p.d, 0).rotation, 90, 1e-9);
    // The frame origin is kept, with the turn stored in rotation rather than in the frame.
    EXPECT_DOUBLE_EQ(at(p.d, 0).x, 0);
}

TEST(DesignPick, ARotateDragBakesTheTurnIntoAStarsPoints) {
    DesignViewModel d;
    snapOff(d);
    d.props().polygonSides = 5;
    d.selectTool(T::star);
    // A five-sided star dragged from (100, 100) to (200, 200) is stored as eleven points.
    drag(d, {100, 100}, {200, 200});
    const VectorObject before = last(d);
    ASSERT_EQ(before.points.size(), 11);
    d.selectTool(T::freeTransform);
    // Knob at (150, 218); turn 30° counter-clockwise about the centre (150, 150).
    const double a = (90 + 30) * M_PI / 180;
    // The drag ends 68 points from the centre at 120 degrees, 30 degrees past the knob's 90.
    drag(d, {150, 218}, {150 + 68 * std::cos(a), 150 + 68 * std::sin(a)});
    const VectorObject& after = last(d);
    // Unlike the framed squares, the star keeps rotation 0. Each of its points is moved by the
    // same turn QTransform applies about (150, 150).
    EXPECT_DOUBLE_EQ(after.rotation, 0);
    QTransform turn;
    turn.translate(150, 150);
    turn.rotate(30);
    turn.translate(-150, -150);
    ASSERT_EQ(after.points.size(), before.points.size());
    for (qsizetype i = 0; i < before.points.size(); ++i) {
        const QPointF want = turn.map(before.points[i]);
        EXPECT_NEAR(after.points[i].x(), want.x(), 1e-9);
        EXPECT_NEAR(after.points[i].y(), want.y(), 1e-9);
    }
    // After baking, the frame is refitted to the bounds of the turned points.
    const QRectF b = DesignGeometry::bounds(after.points);
    EXPECT_DOUBLE_EQ(after.x, b.x());
    EXPECT_DOUBLE_EQ(after.width, b.width());
    EXPECT_NEAR(d.props().propX(), b.x() * 25.4 / 72, 1e-9) << "the inspector shows the refitted frame";
}

// The baked turn reaches the files: the SVG and DXF corners are the turned points.
TEST(DesignPick, ATurnedStarIsCutTurned) {
    DesignViewModel d;
    snapOff(d);
    d.props().polygonSides = 5;
    d.selectTool(T::star);
    drag(d, {100, 100}, {200, 200});
    const QPointF corner = last(d).points.front();
    d.selectTool(T::freeTransform);
    const double a = (90 + 30) * M_PI / 180;
    drag(d, {150, 218}, {150 + 68 * std::cos(a), 150 + 68 * std::sin(a)});
    QTransform turn;
    turn.translate(150, 150);
    turn.rotate(30);
    turn.translate(-150, -150);
    const QPointF want = turn.map(corner) * (25.4 / 72);  // millimetres, y up
    const double pageH = d.document().pageHeightMM;

    // The first points attribute in the SVG must start at the turned corner, with y measured down
    // from the page top, hence pageH minus y.
    const QString svg = QString::fromUtf8(LaserExportManager::render(d.document(), LaserExportManager::Format::svg));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("points=\"([-0-9.]+),([-0-9.]+)")).match(svg);
    ASSERT_TRUE(m.hasMatch()) << svg.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), want.x(), 1e-3);
    EXPECT_NEAR(m.captured(2).toDouble(), pageH - want.y(), 1e-3);

    // DXF group codes 10 and 20 carry a vertex's x and y.
    const QStringList dxf = QString::fromUtf8(LaserExportManager::render(d.document(), LaserExportManager::Format::dxf))
                                .split(QLatin1Char('\n'));
    bool found = false;
    // Looks for a 10 line whose 20 line follows two lines later, stopping at the first pair that
    // matches the turned corner in millimetres with y up; i + 3 keeps all four lines in range.
    for (qsizetype i = 0; i + 3 < dxf.size() && !found; ++i)
        if (dxf[i].trimmed() == QLatin1String("10") && dxf[i + 2].trimmed() == QLatin1String("20"))
            found = std::abs(dxf[i + 1].toDouble() - want.x()) < 1e-3 && std::abs(dxf[i + 3].toDouble() - want.y()) < 1e-3;
    EXPECT_TRUE(found) << "no DXF vertex at the turned corner";
}

TEST(DesignPick, TheKnobAndCornersAreHitWhereTheTurnedFrameDrawsThem) {
    // A 50 x 50 square at (0, 0): centre (25, 25), knob 18 pt past the top edge
    // before turning. Turned by r, the knob sits at centre + R(r) (0, 43).
    struct Case { double rotation; QPointF press; const char* status; };
    // Each press lands where the turned frame puts the knob. For example, -90 turns (0, 43) into
    // (43, 0), giving the press at (68, 25). At 45 degrees a corner lies 25√2 from the centre on
    // the vertical axis, so pressing there scales.
    const Case cases[] = {
        {0, {25, 68}, "Free Transform \u2014 rotate"},
        {-90, {68, 25}, "Free Transform \u2014 rotate"},
        {90, {-18, 25}, "Free Transform \u2014 rotate"},
        {180, {25, -18}, "Free Transform \u2014 rotate"},
        // A corner of a square turned 45 degrees lies on the axis through the centre.
        {45, {25, 25 + 25 * std::sqrt(2.0)}, "Free Transform \u2014 scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        PickPage p;
        // Each case turns square 0 on a fresh page; the press must pick the right handle without
        // changing the selection.
        p.d.page().document.mutate([&](VectorDocument& doc) { doc.objects[0].rotation = c.rotation; });
        select(p.d, {p.id(0)});
        p.d.selectTool(T::freeTransform);
        p.d.beginDrag(c.press);
        EXPECT_EQ(p.d.statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(p.d.selectedIDs(), QSet<QUuid>{p.id(0)});
        p.d.endDrag(c.press);
    }
}

TEST(DesignPick, AWireIsHitAlongItsSegmentsNotItsFrame) {
    // An L-shaped wire over a resistor that sits inside the wire's frame.
    DesignViewModel d;
    snapOff(d);
    // The resistor's 20 by 8 frame lies inside the wire's 100 by 100 frame, away from both
    // segments.
    VectorObject part = rect(20, 20, 20, 8);
    part.kind = VectorShapeKind::circuit;
    part.circuitKind = CircuitKind::resistor;
    VectorObject wire(VectorShapeKind::circuit, 0, 0, 100, 100);
    wire.circuitKind = CircuitKind::wire;
    wire.points = {{0, 0}, {100, 0}, {100, 100}};
    add(d, {part, wire});
    struct Case { QPointF at; std::optional<QUuid> hit; };
    // (50, 7) is 7 points off the first segment and still counts, while (50, 12) at 12 points does
    // not. (60, 60) is inside the frame but away from both segments.
    const Case cases[] = {
        {{30, 24}, part.id},   // the part under the wire's frame
        {{50, 0}, wire.id},    // on a segment
        {{50, 7}, wire.id},    // within the stroke reach
        {{100, 50}, wire.id},  // the second segment
        {{60, 60}, std::nullopt},
        {{50, 12}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        const auto hit = d.hitTest(c.at);
        EXPECT_EQ(hit ? std::optional<QUuid>(hit->id) : std::nullopt, c.hit);
    }
    d.selectTool(T::pick);
    // A pick click at the same point selects the part, agreeing with hitTest.
    click(d, {30, 24});
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{part.id});
}

TEST(DesignPick, APathIsHitAlongItsStrokeAndAClosedOneAlsoInside) {
    // A ground symbol under a diagonal line's frame, an open L, a closed
    // triangle, a star and a union of two squares with a hole between them.
    DesignViewModel d;
    snapOff(d);
    VectorObject ground = rect(60, 10, 20, 20);
    ground.kind = VectorShapeKind::circuit;
    ground.circuitKind = CircuitKind::ground;
    // The line's frame from (0, 0) to (200, 100) covers the ground symbol. At x = 70 the line is
    // at y = 35, 20 points from (70, 15).
    VectorObject line = path({{0, 0}, {200, 100}});
    line.kind = VectorShapeKind::line;
    add(d, {ground, line});
    const VectorObject openL = path({{300, 0}, {400, 0}, {400, 100}});
    const VectorObject triangle = path({{500, 0}, {600, 0}, {550, 100}, {500, 0}});
    VectorObject star = path({{700, 0}, {750, 100}, {800, 0}});
    star.kind = VectorShapeKind::star;
    add(d, {openL, triangle, star});
    d.setSnapToGrid(false);
    // Two 100-point squares overlap from x 60 to 100 and y 340 to 400, so their union's frame runs
    // from (0, 300) to (160, 440).
    const VectorObject a = rect(0, 300, 100, 100), b = rect(60, 340, 100, 100);
    add(d, {a, b});
    select(d, {a.id, b.id});
    d.booleanUnionSelection();
    // The union is taken as the last object in the document.
    const QUuid united = d.document().objects.back().id;
    struct Case { const char* name; QPointF at; std::optional<QUuid> hit; };
    // (20, 430) is inside the union's frame but below square a and left of square b. (705, 90) is
    // in the star path's frame, but outside its triangle, whose sides at y = 90 span x 745 to 755.
    const Case cases[] = {
        {"ground under the line's frame", {70, 15}, ground.id},
        {"on the line", {100, 50}, line.id},
        {"inside an open path's corner", {350, 50}, std::nullopt},
        {"on the open path", {400, 50}, openL.id},
        {"inside the closed triangle", {550, 40}, triangle.id},
        {"inside the star", {750, 30}, star.id},
        {"outside the star, in its frame", {705, 90}, std::nullopt},
        {"inside the union", {30, 330}, united},
        {"in the union's frame, outside it", {20, 430}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = d.hitTest(c.at);
        EXPECT_EQ(hit ? std::optional<QUuid>(hit->id) : std::nullopt, c.hit);
    }
    d.selectTool(T::pick);
    click(d, {70, 15});
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{ground.id});
}
