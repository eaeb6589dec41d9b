/*
 * Checks the artboard geometry that fits a page into a view area under optional rulers, zoom and
 * pan, along with the ruler ticks, guideline conversions and page-layer paths built from it. The
 * geometry tests build a 300 × 200 mm page in a 1000 × 700 area through laserBed. They then
 * compare the fitted scale and offsets, the round trip between area and page coordinates, and the
 * tick positions and labels derived from them. The path tests work in page points, with y measured
 * up from the bottom edge.
 */
#include "app/design/view/ArtboardGeometry.h"
#include "app/design/view/ArtboardLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ArtboardLayers;

// The defaults give the fitted, unzoomed and unpanned page with rulers on, so the tests only vary
// the three view arguments.
ArtboardGeometry laserBed(bool rulers = true, double zoom = 1, QSizeF pan = {0, 0}) {
    return ArtboardGeometry::compute(QSizeF(1000, 700), 300, 200, rulers, zoom, pan);
}

TEST(ArtboardGeometry, TheLaserBedInAThousandBySevenHundredArea) {
    const ArtboardGeometry g = laserBed();
    // These are 300 mm and 200 mm in points: 300 · 72 / 25.4 ≈ 850.394 and 200 · 72 / 25.4 ≈
    // 566.929.
    EXPECT_NEAR(g.pageW, 850.394, 1e-3);
    EXPECT_NEAR(g.pageH, 566.929, 1e-3);
    // With rulers on, 22 points come off each dimension: 1000 − 22 and 700 − 22.
    EXPECT_EQ(g.roomW, 978);
    EXPECT_EQ(g.roomH, 678);
    // Traced, the width is the limit: 978 / 850.394 ≈ 1.1501 against 678 / 566.929 ≈ 1.1959. Then
    // 0.9 · 1.1501 ≈ 1.03505, so the page fills nine tenths of the room.
    EXPECT_NEAR(g.scale, 1.035050, 1e-6);
    // The drawn page is 880.2 wide and 586.8 high, so ox = 22 + (978 − 880.2) / 2 = 70.90 and oy =
    // 22 + (678 − 586.8) / 2 = 67.60.
    EXPECT_NEAR(g.ox, 70.90, 0.005);
    EXPECT_NEAR(g.oy, 67.60, 0.005);
    // Page y = 0 maps to the bottom of the drawn page: 70.90 + 880.2 = 951.10 across and 67.60 +
    // 586.8 = 654.40 down, so the page's y axis points up.
    EXPECT_NEAR(g.pageToArea({g.pageW, 0}).x(), 951.10, 0.005);
    EXPECT_NEAR(g.pageToArea({g.pageW, 0}).y(), 654.40, 0.005);
    // The values are (500 − 70.90) / 1.03505 ≈ 414.569 and (654.40 − 400) / 1.03505 ≈ 245.785, and
    // mapping back must return the area point to within rounding.
    const QPointF p = g.areaToPage({500, 400});
    EXPECT_NEAR(p.x(), 414.569, 1e-3);
    EXPECT_NEAR(p.y(), 245.785, 1e-3);
    EXPECT_NEAR(g.pageToArea(p).x(), 500, 1e-9);
    EXPECT_NEAR(g.pageToArea(p).y(), 400, 1e-9);
}

TEST(ArtboardGeometry, RulersOffZoomAndPan) {
    const ArtboardGeometry off = laserBed(false);
    EXPECT_EQ(off.ruler, 0);
    EXPECT_EQ(off.roomW, 1000);
    // Without rulers the whole 1000 × 700 area is room, and the page centre sits on the area
    // centre.
    EXPECT_NEAR(off.ox + off.scale * off.pageW / 2, 500, 1e-9);
    EXPECT_NEAR(off.oy + off.scale * off.pageH / 2, 350, 1e-9);

    const ArtboardGeometry one = laserBed(), two = laserBed(true, 2);
    EXPECT_NEAR(two.scale, 2 * one.scale, 1e-12);
    // The page grows about the same centre.
    EXPECT_NEAR(two.ox + two.scale * two.pageW / 2, one.ox + one.scale * one.pageW / 2, 1e-9);
    EXPECT_NEAR(two.oy + two.scale * two.pageH / 2, one.oy + one.scale * one.pageH / 2, 1e-9);
    // The pan is in view points at any zoom.
    for (double zoom : {1.0, 2.0, 0.5}) {
        // ox and oy shift by exactly the pan, unscaled by the zoom.
        const ArtboardGeometry a = laserBed(true, zoom), b = laserBed(true, zoom, {30, -10});
        EXPECT_NEAR(b.ox - a.ox, 30, 1e-9);
        EXPECT_NEAR(b.oy - a.oy, -10, 1e-9);
    }
    // An area smaller than the rulers still gives a finite positive scale.
    const ArtboardGeometry tiny = ArtboardGeometry::compute(QSizeF(10, 10), 300, 200, true, 1, {});
    EXPECT_GT(tiny.scale, 0);
    EXPECT_TRUE(std::isfinite(tiny.scale));
}

TEST(ArtboardRulers, TicksAndLabelsPerUnit) {
    const ArtboardGeometry g = laserBed();
    // Millimetres tick every 5 mm with a labelled major tick every 10 mm, so 0 … 300 gives 61
    // ticks. Each 5 mm step is 14.173 pt · 1.03505 ≈ 14.67 area points, hence 70.90, 85.57 and
    // 100.24.
    const auto mm = topRulerTicks(g, 300, DesignUnit::millimeters, 1000);
    ASSERT_EQ(mm.size(), 61u);
    EXPECT_NEAR(mm[0].at, 70.90, 0.005);
    EXPECT_TRUE(mm[0].major);
    EXPECT_EQ(mm[0].label, "0");
    EXPECT_NEAR(mm[1].at, 85.57, 0.005);
    EXPECT_FALSE(mm[1].major);
    EXPECT_NEAR(mm[2].at, 100.24, 0.005);
    EXPECT_EQ(mm[2].label, "10");
    EXPECT_EQ(mm.back().label, "300");
    // The left ruler counts from the page's bottom edge, so tick 0 sits at oy plus the drawn
    // height, 654.40, and the 10 mm tick lies 29.34 above it.
    const auto left = leftRulerTicks(g, 200, DesignUnit::millimeters, 700);
    EXPECT_NEAR(left[0].at, 654.40, 0.005);
    EXPECT_NEAR(left[2].at, 625.06, 0.005);
    EXPECT_EQ(left.back().label, "200");

    struct Case {
        DesignUnit unit;
        std::vector<QString> firstLabels;
        double majorStepMM;
    };
    // Labels are major-tick positions in each unit. One inch (25.4 mm) is about 0.083 ft, shown as
    // 0.1, and about 0.028 yd, shown as 0.0. Ten millimetres are 28.35 points, listed under pixels
    // as 28.3.
    const Case cases[] = {
        {DesignUnit::centimeters, {"0", "1", "2"}, 10},
        {DesignUnit::pixels, {"0", "28.3", "56.7", "85.0"}, 10},
        {DesignUnit::nanometers, {"0", "1000000", "2000000"}, 1},
        {DesignUnit::inches, {"0", "1", "2"}, 25.4},
        {DesignUnit::feet, {"0", "0.1", "0.2"}, 25.4},
        {DesignUnit::yards, {"0", "0.0", "0.1"}, 25.4},
    };
    for (const Case& c : cases) {
        const auto ticks = topRulerTicks(g, 300, c.unit, 1000);
        std::vector<QString> labels;
        std::vector<double> majors;
        for (const auto& t : ticks)
            if (t.major) {
                labels.push_back(t.label);
                majors.push_back(t.at);
            }
        ASSERT_GE(labels.size(), c.firstLabels.size()) << title(c.unit).toStdString();
        for (size_t i = 0; i < c.firstLabels.size(); ++i) EXPECT_EQ(labels[i], c.firstLabels[i]) << title(c.unit).toStdString();
        // Major ticks are one majorStepMM apart on screen, and the first minor tick lies half that
        // step after the first major.
        EXPECT_NEAR(majors[1] - majors[0], g.scale * mmToPoints(c.majorStepMM), 1e-6);
        // A minor tick halfway between.
        EXPECT_FALSE(ticks[1].major);
        EXPECT_NEAR(ticks[1].at - ticks[0].at, g.scale * mmToPoints(c.majorStepMM / 2), 1e-6);
    }
}

TEST(ArtboardRulers, TicksStayOverThePageAndOutOfTheCorner) {
    // Zoomed in and panned right, the page's left edge passes under the corner.
    const ArtboardGeometry g = laserBed(true, 3, {-200, 0});
    const auto ticks = topRulerTicks(g, 300, DesignUnit::millimeters, 1000);
    ASSERT_FALSE(ticks.empty());
    for (const auto& t : ticks) {
        EXPECT_GE(t.at, g.ruler);
        EXPECT_LE(t.at, 1000);
    }
    // Unzoomed: nothing left of the page or beyond it, though the ruler has room.
    const ArtboardGeometry fit = laserBed();
    for (const auto& t : topRulerTicks(fit, 300, DesignUnit::millimeters, 1000)) {
        // The small tolerances let the first and last ticks sit exactly on the page edges.
        EXPECT_GE(t.at, fit.ox - 1e-9);
        EXPECT_LE(t.at, fit.ox + fit.scale * fit.pageW + 1e-9);
    }
}

TEST(ArtboardRulers, ADragOutOfARulerGivesTheGuidelineUnderTheRelease) {
    const ArtboardGeometry g = laserBed();
    // (500 − 70.90) / 1.03505 ≈ 414.57 pt ≈ 146.25 mm. From the left ruler, (654.40 − 400) /
    // 1.03505 ≈ 245.785 pt ≈ 86.71 mm, counted up from the page bottom.
    EXPECT_NEAR(guidelineMMFromTopRuler(g, 500), 146.25, 0.005);
    EXPECT_NEAR(guidelineMMFromLeftRuler(g, 400), 86.71, 0.005);
    // Off the page the position is not clamped.
    EXPECT_LT(guidelineMMFromTopRuler(g, 30), 0);
}

TEST(ArtboardLayers, GridLinesStopAtThePageEdgesAndABadSpacingDrawsNothing) {
    // 5 mm on a 12 mm wide page: vertical lines at 0, 5 and 10 mm.
    const QSizeF page(mmToPoints(12), mmToPoints(8));
    const QPainterPath grid = gridPath(page, mmToPoints(5));
    std::vector<double> xs;
    // Each grid line is a move-to followed by a line-to, so elements are read in pairs, and a pair
    // with equal x is a vertical line.
    for (int i = 0; i < grid.elementCount(); i += 2)
        if (grid.elementAt(i).x == grid.elementAt(i + 1).x) xs.push_back(grid.elementAt(i).x);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[2], mmToPoints(10), 1e-9);
    // Horizontal lines count from the bottom edge (page layer y = H).
    EXPECT_NEAR(grid.elementAt(6).y, page.height(), 1e-9);

    // Zero, negative, NaN and infinite spacings must each give an empty path.
    for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) EXPECT_TRUE(gridPath(page, bad).isEmpty());
    // Lines closer than the minimum are thinned, not drawn by the thousand.
    const QPainterPath thin = gridPath(QSizeF(850, 567), 0.01, 2);
    EXPECT_LE(thin.elementCount(), 2 * (850 / 2 + 1 + 567 / 2 + 1));
}

TEST(ArtboardLayers, GuidelinesSpanThePageAndDraftNeedsTwoPoints) {
    const QSizeF page(100, 50);
    Guideline v;
    v.orientation = GuidelineOrientation::vertical;
    v.positionMM = -10;
    Guideline h;
    h.orientation = GuidelineOrientation::horizontal;
    h.positionMM = pointsToMM(20);
    // v lies 10 mm left of the page, and h lies 20 points above the page's bottom edge.
    const QPainterPath lines = guidelinesPath(page, {v, h});
    ASSERT_EQ(lines.elementCount(), 4);
    EXPECT_NEAR(lines.elementAt(0).x, mmToPoints(-10), 1e-9);  // drawn outside the page
    EXPECT_EQ(lines.elementAt(1).y, 50);
    EXPECT_NEAR(lines.elementAt(2).y, 30, 1e-9);  // 20 up from the bottom
    EXPECT_EQ(lines.elementAt(3).x, 100);
    EXPECT_TRUE(dynamicGuidesPath(page, {}).isEmpty());
    // Draft points are flipped by the page height of 50, so y = 10 becomes 40 and y = 40 becomes
    // 10.
    const QPainterPath draft = draftPath({QPointF(10, 10), QPointF(20, 40)}, 50);
    EXPECT_EQ(draft.elementAt(0).y, 40);
    EXPECT_EQ(draft.elementAt(1).y, 10);
}

}  // namespace
