/*
 * Covers the fill and outline tools: fill kinds, interactive fill and transparency drags, outline
 * pen and colour, the attributes eyedropper, callout creation and brush stroke widths. Most tools
 * act on the selection. The drag and eyedropper tools find their object from the given page
 * points. Each tool reports through statusText and lastToolAction.
 */
#include "DesignOpsFixture.h"

using namespace designtest;

TEST(DesignAttributes, FillKindsSetColoursAndMeshCornersStay) {
    DesignViewModel d;
    d.applyFillToSelection(VectorFillKind::solid);
    // With no selection, the fill tool reports this and sets a "fill:needSelection" tag.
    EXPECT_EQ(d.statusText(), "Select object(s) to fill");
    EXPECT_EQ(d.lastToolAction(), "fill:needSelection");
    VectorObject o = rect(0, 0, 10, 10);
    o.fillOpacity = 0.2;
    add(d, {o});
    select(d, {o.id});
    // Mesh fill resets opacity from 0.2 to 1 and stores twelve corner values (four RGB corners),
    // leaving the fill colour as it was.
    d.applyFillToSelection(VectorFillKind::mesh);
    EXPECT_EQ(at(d, 0).fillKind, VectorFillKind::mesh);
    EXPECT_EQ(at(d, 0).fillR, 0.9);
    EXPECT_EQ(at(d, 0).fillOpacity, 1.0);
    EXPECT_EQ(at(d, 0).meshCornerRGB.size(), 12u);
    EXPECT_EQ(d.statusText(), "Mesh Fill applied");
    EXPECT_EQ(d.lastToolAction(), "meshFill");
    d.applyFillToSelection(VectorFillKind::solid);
    // Switching back to solid keeps the stored mesh corners.
    EXPECT_EQ(at(d, 0).meshCornerRGB.size(), 12u);
    EXPECT_EQ(at(d, 0).fillKind, VectorFillKind::solid);
    EXPECT_EQ(at(d, 0).fillB, 0.95);
    EXPECT_EQ(d.lastToolAction(), "fill");
}

TEST(DesignAttributes, InteractiveStrengthAndTransparencyFollowTheDrag) {
    struct Case { double drag; double r, g, b, opacity; const char* status; };
    // A drag of 60 reads as 50% strength and 300 as 100%, so strength stops at 100% for long
    // drags. Colour and opacity follow the strength.
    const Case fills[] = {{60, 0.425, 0.55, 0.85, 0.675, "Interactive Fill \u00B7 strength 50%"},
                          {300, 0.7, 0.7, 0.75, 1.0, "Interactive Fill \u00B7 strength 100%"}};
    for (const Case& c : fills) {
        DesignViewModel d;
        const VectorObject o = rect(100, 0, 20, 20);
        add(d, {o});
        d.applyInteractiveFill({110 - c.drag, 10}, {110, 10});  // starts on empty page, ends on the object
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{o.id});
        EXPECT_NEAR(at(d, 0).fillR, c.r, 1e-12);
        EXPECT_NEAR(at(d, 0).fillG, c.g, 1e-12);
        EXPECT_NEAR(at(d, 0).fillB, c.b, 1e-12);
        EXPECT_NEAR(at(d, 0).fillOpacity, c.opacity, 1e-12);
        EXPECT_EQ(d.statusText(), c.status);
    }
    struct TCase { double drag; double opacity; const char* status; };
    // Transparency falls as the drag grows: a drag of 30 gives 70% and one of 120 gives 5%.
    for (const TCase& c : {TCase{30, 0.7, "Interactive Transparency \u00B7 70%"}, TCase{120, 0.05, "Interactive Transparency \u00B7 5%"}}) {
        DesignViewModel d;
        const VectorObject o = rect(0, 0, 20, 20);
        add(d, {o});
        d.applyInteractiveTransparency({10, 10}, {10 + c.drag, 10});
        EXPECT_NEAR(at(d, 0).fillOpacity, c.opacity, 1e-12);
        EXPECT_EQ(d.statusText(), c.status);
    }
    DesignViewModel e;
    e.applyInteractiveFill({0, 0}, {1, 1});
    EXPECT_EQ(e.statusText(), "Interactive Fill \u2014 select object then drag");
}

TEST(DesignAttributes, OutlineEyedropperAndCallout) {
    DesignViewModel d;
    VectorObject o = rect(0, 0, 20, 20);
    add(d, {o});
    select(d, {o.id});
    d.tools().tool = DraxelToolboxTool::outlinePen;
    d.applyStrokeToSelection();
    // Outline Pen raises the default width from 0.1 to 0.2 mm. Outline Color then sets width 0.15
    // and red 0.85.
    EXPECT_NEAR(at(d, 0).strokeWidthMM, 0.2, 1e-12);
    EXPECT_EQ(d.statusText(), "Outline Pen 0.1 mm");
    EXPECT_EQ(d.lastToolAction(), "stroke");
    d.tools().tool = DraxelToolboxTool::outlineColor;
    d.applyStrokeToSelection();
    EXPECT_NEAR(at(d, 0).strokeWidthMM, 0.15, 1e-12);
    EXPECT_EQ(at(d, 0).strokeR, 0.85);
    EXPECT_EQ(d.lastToolAction(), "outlineColor");

    d.selection().selectedIDs = {};
    // With the selection cleared, the eyedropper takes the object under (5, 5) and copies its
    // stroke colour into its fill at full opacity.
    d.applyPaintBucketAttributes({5, 5});
    EXPECT_EQ(at(d, 0).fillR, 0.85);
    EXPECT_EQ(at(d, 0).fillOpacity, 1.0);
    EXPECT_EQ(d.statusText(), "Fill from stroke attributes");

    d.commitCallout({200, 200}, {200, 200});
    const VectorObject& c = d.document().objects.back();
    EXPECT_EQ(c.name, "Callout");
    // A callout with zero drag still gets a 40 × 46 frame whose top sits 18 above the click (200 −
    // 18 = 182). Its outline has eight points.
    EXPECT_EQ(QRectF(c.x, c.y, c.width, c.height), QRectF(200, 182, 40, 46));
    EXPECT_EQ(c.points.size(), 8);
    EXPECT_EQ(c.points[5], QPointF(220, 182));
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{c.id});
    EXPECT_EQ(d.lastToolAction(), "calloutShapes");
}

TEST(DesignAttributes, BrushStrokeWidths) {
    DesignViewModel d;
    // Artistic Media width depends on the stroke: three points 10 apart give 1.65, two points 40
    // apart 1.0, and a single point 1.2. The other tools ignore the points and use fixed widths.
    EXPECT_NEAR(d.brushStrokeMM(DraxelToolboxTool::artisticMedia, PagePoints{{0, 0}, {10, 0}, {20, 0}}), 1.65, 1e-12);
    EXPECT_EQ(d.brushStrokeMM(DraxelToolboxTool::artisticMedia, PagePoints{{0, 0}, {40, 0}}), 1.0);
    EXPECT_EQ(d.brushStrokeMM(DraxelToolboxTool::artisticMedia, PagePoints{{0, 0}}), 1.2);
    EXPECT_EQ(d.brushStrokeMM(DraxelToolboxTool::smartDrawing, std::nullopt), 0.35);
    EXPECT_EQ(d.brushStrokeMM(DraxelToolboxTool::strovik, std::nullopt), 0.6);
    EXPECT_EQ(d.brushStrokeMM(DraxelToolboxTool::pen, std::nullopt), 0.1);
}
