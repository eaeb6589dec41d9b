/*
 * Checks the flat layouts built from battery tray settings and from a 3D scene: the laser cut
 * sheet, a top-down projection and an unfolded box. Each test builds a document from a default or
 * lightly changed spec, then compares page size, object order, kinds, names and positions.
 * Positions are stored in points, so each is divided by kPt to compare it in millimetres.
 */
#include "app/formats/ops/Flatten3DTo2D.h"
#include "support/PointsPerMm.h"

#include <gtest/gtest.h>

namespace {
using testsupport::kPt;
// Returns the first object with the given name, or null when none matches, so a caller can ASSERT
// that it is present before reading its fields.
const VectorObject* named(const VectorDocument& d, const QString& name) {
    for (const VectorObject& o : d.objects)
        if (o.name == name) return &o;
    return nullptr;
}
}  // namespace

TEST(Flatten3DTo2D, DefaultTrayCutSheet) {
    // With the default spec the sheet holds the outer cut, then four cells, then the width
    // dimension, and the checks below index objects by that order.
    const VectorDocument d = Flatten3DTo2D::batteryTrayCutPaths(BatteryTraySpec{});
    // The 40.7 mm outer cut plus a 5 mm margin on each side is 50.7 mm, and the page width
    // expected is 51.
    EXPECT_EQ(d.pageWidthMM, 51);
    EXPECT_EQ(d.pageHeightMM, 57);  // grown to hold the width dimension and its label
    EXPECT_EQ(d.unit, DesignUnit::millimeters);
    EXPECT_EQ(d.gridSpacingMM, 5);
    ASSERT_EQ(d.objects.size(), 6u);
    const VectorObject& outer = d.objects[0];
    EXPECT_EQ(outer.name, "Outer cut");
    EXPECT_NEAR(outer.width / kPt, 40.7, 1e-9);
    EXPECT_NEAR(outer.x / kPt, 5, 1e-9);
    EXPECT_EQ(outer.strokeR, 1);
    EXPECT_NEAR(outer.strokeWidthMM, 0.15, 1e-12);
    EXPECT_EQ(outer.fillOpacity, 0);
    const QStringList names = {"Cell 1x1", "Cell 1x2", "Cell 2x1", "Cell 2x2"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.objects[size_t(i + 1)].name, names[i]);
        EXPECT_EQ(d.objects[size_t(i + 1)].kind, VectorShapeKind::ellipse);
        EXPECT_NEAR(d.objects[size_t(i + 1)].width / kPt, 15.35, 1e-9);
    }
    // Object 2 is the second cell of its row, so its x adds a 17.35 mm step, the 15.35 mm cell
    // plus 2 mm, to the offsets before it.
    EXPECT_NEAR(d.objects[2].x / kPt, 5 + 2 + 2 + 17.35, 1e-9);
    const VectorObject& dim = d.objects[5];
    EXPECT_EQ(dim.kind, VectorShapeKind::dimension);
    EXPECT_EQ(dim.text, "40.700 mm");
    // The dimension sits below the outer cut: the 5 mm margin plus 40.7 mm plus 2 mm gives 47.7
    // mm.
    EXPECT_NEAR(dim.y / kPt, 47.7, 1e-9);
    EXPECT_EQ(dim.strokeWidthMM, 0.08);
}

TEST(Flatten3DTo2D, ThinKerfAndNineVoltHoles) {
    BatteryTraySpec t;
    t.kerfMM = 0.02;
    // A 0.02 mm kerf still gives a 0.05 mm stroke, while the default spec gives 0.15 mm, so thin
    // kerfs meet a lower bound.
    EXPECT_EQ(Flatten3DTo2D::batteryTrayCutPaths(t).objects[0].strokeWidthMM, 0.05);
    t = BatteryTraySpec{};
    t.cell = BatteryCellKind::nineVolt;
    const VectorDocument paths = Flatten3DTo2D::batteryTrayCutPaths(t);
    // The hole is found by name because a 9 V cell changes the hole's kind from ellipse to
    // rectangle.
    const VectorObject* hole = named(paths, "Cell 1x1");
    ASSERT_TRUE(hole);
    EXPECT_EQ(hole->kind, VectorShapeKind::rectangle);
    EXPECT_NEAR(hole->width / kPt, 27.35, 1e-9);
    EXPECT_NEAR(hole->height / kPt, 18.35, 1e-9);
}

TEST(Flatten3DTo2D, TopViewOfOneBoxAndOfAnEmptyScene) {
    Studio3DDocument scene;
    Studio3DObject box;
    box.name = "Box";
    box.xMM = 50, box.zMM = -40, box.widthMM = 20, box.heightMM = 5, box.depthMM = 30;
    // The copy is a torus marked as a cut hole, so both objects are projected, and the hole is
    // drawn with a stroke only.
    Studio3DObject hole = box;
    hole.name = "Hole";
    hole.primitive = Studio3DPrimitive::torus;
    hole.isCutHole = true;
    scene.objects = {box, hole};
    const VectorDocument d = Flatten3DTo2D::orthographicTop(scene, 5);
    EXPECT_DOUBLE_EQ(d.pageWidthMM, 70);
    EXPECT_DOUBLE_EQ(d.pageHeightMM, 75);
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[0].kind, VectorShapeKind::rectangle);
    // The 50 mm centre minus half of the 20 mm width, plus the 5 mm margin, gives x = 45; the 30
    // mm depth becomes the drawn height.
    EXPECT_NEAR(d.objects[0].x / kPt, 45, 1e-9);
    EXPECT_NEAR(d.objects[0].y / kPt, 5, 1e-9);
    EXPECT_NEAR(d.objects[0].height / kPt, 30, 1e-9);
    EXPECT_EQ(d.objects[0].fillOpacity, 0.15);
    EXPECT_EQ(d.objects[1].kind, VectorShapeKind::rectangle) << "a torus is drawn as a rectangle";
    EXPECT_EQ(d.objects[1].strokeR, 1);
    EXPECT_EQ(d.objects[1].fillOpacity, 0);
    // An empty scene still gets a 20 mm wide page, with no objects on it.
    const VectorDocument empty = Flatten3DTo2D::orthographicTop(Studio3DDocument{}, 5);
    EXPECT_EQ(empty.pageWidthMM, 20);
    EXPECT_TRUE(empty.objects.empty());
}

TEST(Flatten3DTo2D, UnfoldedDefaultTray) {
    const VectorDocument d = Flatten3DTo2D::unfoldTrayBox(BatteryTraySpec{});
    // h and b restate the unfold arithmetic: a wall height of 0.55 × 50.5 mm, and b, that height
    // plus 13 mm, where the bottom panel starts.
    const double h = 0.55 * 50.5, b = h + 13;
    EXPECT_NEAR(d.pageWidthMM, 40.7 + 2 * h + 26, 1e-9);
    EXPECT_NEAR(d.pageHeightMM, d.pageWidthMM, 1e-9);
    ASSERT_EQ(d.objects.size(), 9u);
    EXPECT_EQ(d.objects[0].name, "Bottom");
    EXPECT_NEAR(d.objects[0].x / kPt, b, 1e-9);
    EXPECT_NEAR(d.objects[2].x / kPt, b + 40.7 + 3, 1e-9);
    // The right panel and the lower panel both end 10 mm inside the square page.
    EXPECT_NEAR((d.objects[2].x + d.objects[2].width) / kPt, d.pageWidthMM - 10, 1e-9);
    EXPECT_NEAR((d.objects[4].y + d.objects[4].height) / kPt, d.pageHeightMM - 10, 1e-9);
    const VectorDocument sheet = Flatten3DTo2D::batteryTrayCutPaths(BatteryTraySpec{});
    EXPECT_EQ(d.objects[5].name, "Cell 1x1");
    // The cell holes are copied from the cut sheet under new ids, shifted by b − 5, the gap
    // between the bottom's x and the sheet's 5 mm margin.
    EXPECT_NE(d.objects[5].id, sheet.objects[1].id);
    EXPECT_NEAR((d.objects[5].x - sheet.objects[1].x) / kPt, b - 5, 1e-9);
    BatteryTraySpec coin;
    coin.cell = BatteryCellKind::cr2032;
    const VectorDocument c = Flatten3DTo2D::unfoldTrayBox(coin);
    // For a coin cell the second panel is 12 mm wide.
    EXPECT_NEAR(c.objects[1].width / kPt, 12, 1e-9);
}
