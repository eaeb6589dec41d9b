/*
 * Checks the battery tray's derived sizes, the cell kinds' raw values and titles, length
 * formatting, and equality of objects and documents. It also checks the node names that carry
 * object ids, the builder that turns a tray spec into a floor, walls and cells, and the clamp that
 * makes any spec buildable. All sizes are in millimetres.
 */
#include "app/studio3d/model/BatteryTray.h"
#include "app/studio3d/model/Studio3DDocument.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TraySizeCase {
    BatteryCellKind cell;
    int columns, rows;
    double pocketW, pocketD, outerW, outerH, cellHeight;
};

TEST(Studio3DDocument, DerivedTraySizesFollowTheKindAndTheCounts) {
    // The rows fit two rules: pocket = cell size + 0.85, and outer = n × pocket + (n − 1) × 2 + 8
    // per side. For example, AA with 3 columns gives 46.05 + 4 + 8 = 58.05, and zero columns gives
    // −2 + 8 = 6.0.
    const TraySizeCase cases[] = {
        {BatteryCellKind::aa, 2, 2, 15.35, 15.35, 40.7, 40.7, 50.5},
        {BatteryCellKind::nineVolt, 1, 1, 27.35, 18.35, 35.35, 26.35, 48.5},
        {BatteryCellKind::nineVolt, 3, 2, 27.35, 18.35, 94.05, 46.7, 48.5},
        {BatteryCellKind::aa, 3, 2, 15.35, 15.35, 58.05, 40.7, 50.5},
        {BatteryCellKind::aa, 0, 2, 15.35, 15.35, 6.0, 40.7, 50.5},
    };
    for (const auto& c : cases) {
        BatteryTraySpec t;
        t.cell = c.cell;
        t.columns = c.columns;
        t.rows = c.rows;
        SCOPED_TRACE(rawValue(c.cell).toStdString() + " " + std::to_string(c.columns) + "x" + std::to_string(c.rows));
        EXPECT_NEAR(t.pocketWidthMM(), c.pocketW, 1e-9);
        EXPECT_NEAR(t.pocketDepthMM(), c.pocketD, 1e-9);
        EXPECT_NEAR(t.outerWidthMM(), c.outerW, 1e-9);
        EXPECT_NEAR(t.outerHeightMM(), c.outerH, 1e-9);
        EXPECT_DOUBLE_EQ(t.cellHeightMM(), c.cellHeight);
    }
}

TEST(Studio3DDocument, CustomCellUsesTheTraysValuesButItsNominalSizeStaysFixed) {
    BatteryTraySpec t;
    t.cell = BatteryCellKind::custom;
    t.customDiameterMM = 30;
    t.customHeightMM = 12;
    EXPECT_DOUBLE_EQ(t.cellDiameterMM(), 30);
    EXPECT_DOUBLE_EQ(t.cellHeightMM(), 12);
    // A custom cell's pocket is its 30 mm diameter plus the same 0.85 as the stock kinds, while
    // the nominal size listed for the custom kind stays 18 × 65.
    EXPECT_NEAR(t.pocketWidthMM(), 30.85, 1e-9);
    EXPECT_EQ(BatteryCell::sizeMM(BatteryCellKind::custom), (BatteryCellSize{18.0, 65.0, std::nullopt}));
    EXPECT_EQ(BatteryCell::sizeMM(BatteryCellKind::nineVolt), (BatteryCellSize{26.5, 17.5, 48.5}));
    EXPECT_TRUE(BatteryCell::isBox(BatteryCellKind::nineVolt));
    EXPECT_FALSE(BatteryCell::isBox(BatteryCellKind::aa));
}

TEST(Studio3DDocument, RawValuesAreExactAndTitlesAreNotRawValues) {
    EXPECT_EQ(fromRaw<BatteryCellKind>(QStringLiteral("aa")), BatteryCellKind::aa);
    // Raw values must match exactly including case, so "AA" is not the aa kind; "9V" is only a
    // title, not a raw value.
    EXPECT_FALSE(fromRaw<BatteryCellKind>(QStringLiteral("AA")).has_value());
    EXPECT_EQ(title(BatteryCellKind::nineVolt), QStringLiteral("9V"));
    EXPECT_EQ(allCases<BatteryCellKind>().size(), 9u);
    EXPECT_EQ(title(Studio3DPrimitive::torus), QStringLiteral("Torus"));
    EXPECT_FALSE(fromRaw<Studio3DPrimitive>(QStringLiteral("Box")).has_value());
}

TEST(Studio3DDocument, FormatLengthInMillimetresOrNanometres) {
    Studio3DDocument doc;
    EXPECT_EQ(doc.formatLength(doc.tray.outerWidthMM()), QStringLiteral("40.700 mm"));
    doc.showNM = true;
    // Nanometres are millimetres × 1,000,000 and are shown with no decimals, so 40.7 mm gives
    // 40700000 nm.
    EXPECT_EQ(doc.formatLength(doc.tray.outerWidthMM()), QStringLiteral("40700000 nm"));
    doc.unitLabel = QStringLiteral("in");  // the unit label takes no part
    EXPECT_EQ(doc.formatLength(1.5), QStringLiteral("1500000 nm"));
}

TEST(Studio3DDocument, EqualityIsFieldByFieldAndInOrder) {
    Studio3DObject a;
    a.name = QStringLiteral("Box");
    Studio3DObject b = a;
    EXPECT_EQ(a, b);
    b.isCutHole = true;
    EXPECT_NE(a, b);
    Studio3DObject c = a;
    c.id = QUuid::createUuid();
    Studio3DDocument d1, d2;
    // The two objects differ only in id, so swapping their order is enough to make the documents
    // unequal.
    d1.objects = {a, c};
    d2.objects = {c, a};
    EXPECT_NE(d1, d2);
    d2.objects = {a, c};
    EXPECT_EQ(d1, d2);
}

TEST(Studio3DDocument, NodeNamesAreUpperCaseUuidsThatReadBack) {
    const QUuid id = QUuid::createUuid();
    const QString name = nodeName(id);
    // A UUID in hyphenated form without braces is 36 characters long. A name that is not a UUID
    // reads back as no id.
    EXPECT_EQ(name.size(), 36);
    EXPECT_EQ(name, name.toUpper());
    EXPECT_EQ(idFromNodeName(name), id);
    EXPECT_FALSE(idFromNodeName(QStringLiteral("groundGrid")).has_value());
}

TEST(BatteryTrayBuilder, DefaultTrayGivesFloorWallsAndFourCells) {
    const auto objs = BatteryTray::build(BatteryTraySpec{});
    ASSERT_EQ(objs.size(), 9u);
    const char* names[] = {"Tray floor", "Wall N", "Wall S", "Wall E", "Wall W",
                           "Battery 0-0", "Battery 0-1", "Battery 1-0", "Battery 1-1"};
    for (size_t i = 0; i < objs.size(); ++i) EXPECT_EQ(objs[i].name, QString::fromLatin1(names[i]));
    // The wall is 20.2 mm high, 0.4 of the AA's 50.5 mm cell height. Its centre at 11.6 mm is 1.5
    // + 20.2/2.
    EXPECT_NEAR(objs[1].heightMM, 20.2, 1e-9);
    EXPECT_NEAR(objs[1].yMM, 11.6, 1e-9);
    // Wall N's centre sits 19.35 mm from the tray centre, 1 mm inside half the 40.7 mm outer size.
    EXPECT_NEAR(objs[1].zMM, 19.35, 1e-9);
    // Cells sit ±8.675 mm from the centre, which is half the 17.35 mm step between pockets.
    EXPECT_NEAR(objs[5].xMM, -8.675, 1e-9);
    EXPECT_NEAR(objs[5].zMM, -8.675, 1e-9);
    EXPECT_NEAR(objs[8].xMM, 8.675, 1e-9);
    // A cell's centre height is 1.5 + half its height, so 1.5 + 50.5/2 = 26.75.
    EXPECT_NEAR(objs[8].yMM, 26.75, 1e-9);
    EXPECT_EQ(objs[8].primitive, Studio3DPrimitive::cylinder);
    EXPECT_TRUE(objs[8].isCutHole);
    EXPECT_FALSE(objs[0].isCutHole);
    EXPECT_EQ(BatteryTray::statusText(BatteryTraySpec{}),
              QStringLiteral("Battery tray AA 2x2 · outer 40.700×40.700 mm (40700000 nm) · kerf 0.150 mm"));
}

TEST(BatteryTrayBuilder, WallHeightsAndNineVoltBoxes) {
    BatteryTraySpec t;
    t.cell = BatteryCellKind::cr2032;
    EXPECT_NEAR(BatteryTray::build(t)[1].heightMM, 10.0, 1e-9);
    t.cell = BatteryCellKind::d;
    EXPECT_NEAR(BatteryTray::build(t)[1].heightMM, 24.6, 1e-9);
    t.cell = BatteryCellKind::nineVolt;
    const auto cell = BatteryTray::build(t)[5];
    EXPECT_EQ(cell.primitive, Studio3DPrimitive::box);
    EXPECT_DOUBLE_EQ(cell.widthMM, 26.5);
    EXPECT_DOUBLE_EQ(cell.heightMM, 48.5);
    EXPECT_DOUBLE_EQ(cell.depthMM, 17.5);
    EXPECT_DOUBLE_EQ(cell.yMM, 1.5 + 24.25);
}

TEST(BatteryTrayBuilder, ClampsCountsAndSizesFromOtherCallers) {
    struct Case {
        int columns, rows;
        size_t objects;
    };
    // Counts end up between 0 and 8 per side. An 8×8 tray, or any larger count, gives 5 + 64 = 69
    // objects. A zero or negative count leaves only the floor and the four walls.
    const Case cases[] = {{8, 8, 69}, {2, 0, 5}, {-3, 2, 5}, {1000000, 1000000, 69}, {std::numeric_limits<int>::min(), 1, 5}};
    for (const auto& c : cases) {
        BatteryTraySpec t;
        t.columns = c.columns;
        t.rows = c.rows;
        EXPECT_EQ(BatteryTray::build(BatteryTray::clamped(t)).size(), c.objects) << c.columns << "x" << c.rows;
    }
    BatteryTraySpec bad;
    bad.wallMM = std::numeric_limits<double>::quiet_NaN();
    bad.kerfMM = -4;
    bad.gapBetweenCellsMM = std::numeric_limits<double>::infinity();
    bad.customDiameterMM = -1;
    bad.cell = BatteryCellKind::custom;
    const BatteryTraySpec t = BatteryTray::clamped(bad);
    // Unusable lengths are replaced with usable ones: the NaN wall and the infinite gap become
    // 2.0, the negative kerf becomes 0.0, and the custom diameter becomes positive, so every built
    // object has finite size and position.
    EXPECT_DOUBLE_EQ(t.wallMM, 2.0);
    EXPECT_DOUBLE_EQ(t.kerfMM, 0.0);
    EXPECT_DOUBLE_EQ(t.gapBetweenCellsMM, 2.0);
    EXPECT_GT(t.customDiameterMM, 0.0);
    for (const auto& o : BatteryTray::build(t)) {
        EXPECT_TRUE(std::isfinite(o.xMM) && std::isfinite(o.widthMM)) << o.name.toStdString();
        EXPECT_GT(o.widthMM, 0.0);
    }
}

}  // namespace
