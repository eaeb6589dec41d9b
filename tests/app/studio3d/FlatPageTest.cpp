/*
 * Checks the flat 2D pages made from a battery tray: the laser cut sheet, the unfolded box and a
 * top view of a 3D scene. Each page is a list of named shapes in millimetres with a page width and
 * height, and the expected numbers follow the default AA 2×2 tray, whose outer size is 40.7 mm.
 */
#include "app/studio3d/model/BatteryTray.h"
#include "app/studio3d/model/FlatPage.h"

#include <gtest/gtest.h>

namespace {

TEST(FlatPage, CutSheetOfTheDefaultTray) {
    const auto page = FlatPage::batteryTrayCutPaths(BatteryTraySpec{});
    ASSERT_EQ(page.shapes.size(), 6u);
    // The page is the tray's 40.7 mm outer size plus 10 mm.
    EXPECT_NEAR(page.widthMM, 50.7, 1e-9);
    EXPECT_EQ(page.shapes[0].name, QStringLiteral("Outer cut"));
    EXPECT_EQ(page.shapes[1].name, QStringLiteral("Cell 1x1"));
    EXPECT_EQ(page.shapes[4].name, QStringLiteral("Cell 2x2"));
    EXPECT_EQ(page.shapes[1].kind, FlatPage::ShapeKind::ellipse);
    EXPECT_NEAR(page.shapes[1].xMM, 9.0, 1e-9);
    // The step from one pocket column to the next is the same 17.35 mm by which a third column
    // widens the tray from 40.7 to 58.05 mm in the size test.
    EXPECT_NEAR(page.shapes[2].xMM, 9.0 + 17.35, 1e-9);
    // The outline stroke matches the default kerf of 0.15 mm. A kerf of 0.01 still draws at 0.05
    // mm, and a nine-volt pocket becomes a rectangle instead of an ellipse.
    EXPECT_NEAR(page.shapes[1].strokeMM, 0.15, 1e-12);
    EXPECT_EQ(page.shapes[5].text, QStringLiteral("40.700 mm"));
    BatteryTraySpec nine;
    nine.cell = BatteryCellKind::nineVolt;
    nine.kerfMM = 0.01;
    const auto p9 = FlatPage::batteryTrayCutPaths(nine);
    EXPECT_EQ(p9.shapes[1].kind, FlatPage::ShapeKind::rectangle);
    EXPECT_DOUBLE_EQ(p9.shapes[1].strokeMM, 0.05);
}

TEST(FlatPage, FlatPackHasBottomFourWallsAndTheHoles) {
    const auto page = FlatPage::unfoldTrayBox(BatteryTraySpec{});
    ASSERT_EQ(page.shapes.size(), 9u);
    const char* names[] = {"Bottom", "Left wall", "Right wall", "Front wall", "Back wall"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page.shapes[i].name, QString::fromLatin1(names[i]));
    // Each unfolded wall is 0.55 of the AA's 50.5 mm cell height, 27.775 mm.
    const double hw = 0.55 * 50.5;
    EXPECT_NEAR(page.shapes[1].widthMM, hw, 1e-9);
    EXPECT_NEAR(page.widthMM, 40.7 + 2 * hw + 6 + 20, 1e-9);
    // holes sit inside the bottom panel
    for (size_t i = 5; i < page.shapes.size(); ++i) {
        EXPECT_GE(page.shapes[i].xMM, page.shapes[0].xMM);
        EXPECT_LE(page.shapes[i].xMM + page.shapes[i].widthMM, page.shapes[0].xMM + page.shapes[0].widthMM);
    }
}

TEST(FlatPage, TopViewOfAnEmptySceneAndOfTheTray) {
    Studio3DDocument doc;
    auto empty = FlatPage::orthographicTop(doc, 5);
    // An empty scene still gives a 20 × 20 mm page. With the tray, the page is the 40.7 mm outer
    // width plus two 5 mm margins.
    EXPECT_DOUBLE_EQ(empty.widthMM, 20);
    EXPECT_DOUBLE_EQ(empty.heightMM, 20);
    EXPECT_TRUE(empty.shapes.empty());
    doc.objects = BatteryTray::build(doc.tray);
    const auto top = FlatPage::orthographicTop(doc, 5);
    ASSERT_EQ(top.shapes.size(), 9u);
    EXPECT_TRUE(top.shapes[5].red);
    EXPECT_EQ(top.shapes[5].kind, FlatPage::ShapeKind::ellipse);
    EXPECT_TRUE(top.shapes[0].lightFill);
    EXPECT_NEAR(top.widthMM, 40.7 + 10, 1e-9);
}

}  // namespace
