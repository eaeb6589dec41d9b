/*
 * Tests turning shapes into closed freehand paths and placing guidelines through the selection's
 * centre. Each conversion case builds a fresh model with one rotated shape and converts it. It
 * then converts again to check the no-op message. Photos are refused.
 */
#include "DesignOpsFixture.h"

using namespace designtest;

TEST(DesignConvertToCurves, NodeCountsByKindAndRefusals) {
    struct Case { VectorShapeKind kind; std::int64_t sides; int nodes; };
    // Node counts include the repeated closing point: a rectangle gives 4 + 1, an ellipse 32 + 1,
    // a hexagon 6 + 1, a five-point star 10 + 1, a three-point star 6 + 1, and a two-sided polygon
    // comes out as a triangle, 3 + 1.
    const Case cases[] = {{VectorShapeKind::rectangle, 6, 5}, {VectorShapeKind::ellipse, 6, 33},
                          {VectorShapeKind::polygon, 6, 7}, {VectorShapeKind::star, 5, 11},
                          {VectorShapeKind::star, 3, 7}, {VectorShapeKind::polygon, 2, 4}};
    for (const Case& c : cases) {
        DesignViewModel d;
        VectorObject o = rect(10, 20, 100, 50, c.kind);
        o.sides = c.sides;
        o.rotation = 30;
        add(d, {o});
        select(d, {o.id});
        d.convertSelectionToCurves();
        const VectorObject& r = at(d, 0);
        EXPECT_EQ(r.points.size(), c.nodes) << rawValue(c.kind).toStdString();
        EXPECT_EQ(r.kind, VectorShapeKind::freehand);
        EXPECT_EQ(r.fillOpacity, 0);
        EXPECT_EQ(r.rotation, 30);
        EXPECT_EQ(r.points.front(), r.points.back());
        EXPECT_EQ(d.statusText(), QStringLiteral("Converted to curves \u00B7 %1 nodes").arg(c.nodes));
        EXPECT_EQ(d.lastToolAction(), "toCurves");
        d.convertSelectionToCurves();
        EXPECT_EQ(d.statusText(), QStringLiteral("Already curves \u00B7 %1 nodes").arg(c.nodes));
        EXPECT_EQ(d.lastToolAction(), "toCurves:noop");
    }
    DesignViewModel d;
    const VectorObject r = rect(10, 20, 100, 50);
    add(d, {r});
    select(d, {r.id});
    d.convertSelectionToCurves();
    // Unrotated, the nodes start at the top-left corner and go round to close on it.
    EXPECT_EQ(at(d, 0).points, (PagePoints{{10, 20}, {110, 20}, {110, 70}, {10, 70}, {10, 20}}));

    DesignViewModel photo;
    const VectorObject p = rect(0, 0, 10, 10, VectorShapeKind::photo);
    add(photo, {p});
    // Nothing is selected yet, so the call asks for a selection without setting a tool action.
    photo.convertSelectionToCurves();
    EXPECT_EQ(photo.statusText(), "Select an object to convert");
    EXPECT_TRUE(photo.lastToolAction().isEmpty());
    select(photo, {p.id});
    photo.convertSelectionToCurves();
    EXPECT_EQ(photo.statusText(), "Convert to Curves \u2014 already path / unsupported");
    EXPECT_EQ(photo.lastToolAction(), "toCurves:noop");
    EXPECT_TRUE(at(photo, 0).points.isEmpty());
}

TEST(DesignConvertToCurves, CentreGuidelinesInMillimetres) {
    DesignViewModel d;
    d.addGuidelineThroughSelectionCenter();
    EXPECT_EQ(d.statusText(), "Select an object for center guideline");
    const VectorObject o = rect(0, 0, 100, 50);
    add(d, {o});
    select(d, {o.id});
    // Adds a vertical guide through the centre x and a horizontal one through the centre y, in
    // millimetres: 50 pt × 25.4 / 72 ≈ 17.639 mm and 25 pt ≈ 8.819 mm.
    d.addGuidelineThroughSelectionCenter();
    ASSERT_EQ(d.document().guidelines.size(), 2u);
    EXPECT_EQ(d.document().guidelines[0].orientation, GuidelineOrientation::vertical);
    EXPECT_NEAR(d.document().guidelines[0].positionMM, 17.639, 0.0005);
    EXPECT_NEAR(d.document().guidelines[1].positionMM, 8.819, 0.0005);
    EXPECT_EQ(d.lastToolAction(), "guideCenter");
}
