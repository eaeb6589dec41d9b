/*
 * Checks the navigator's pure geometry, which places the accent frame for a zoom and pan and turns
 * a click in the map into a pan offset, and CanvasZoom, which steps, clamps and labels zoom for
 * the buttons, the zoom tool and the wheel. All results stay within the 0.05 to 64 range, and NaN
 * or zero inputs leave the zoom unchanged or fall back to 1.
 */
#include "app/editor/canvas/CanvasNavigatorGeometry.h"
#include "app/editor/canvas/CanvasZoom.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace CanvasNavigatorGeometry;

// The table fits a frame side of 1 − 1/zoom of the map, held between 0.16 and 0.84: zoom 4 gives
// 0.75, so 120×75, and anything up to 1/0.84 stays at 0.16, so 25.6×16.
TEST(CanvasNavigator, AccentFrameGrowsWithZoomAndFollowsThePan) {
    const QSizeF nav(160, 100);
    struct Case { double zoom; double w, h; };
    const Case cases[] = {
        {0.3, 25.6, 16}, {1, 25.6, 16}, {1 / 0.84, 25.6, 16}, {2, 80, 50}, {4, 120, 75}, {6.25, 134.4, 84}, {64, 134.4, 84},
    };
    for (const Case& c : cases) {
        const QRectF r = accentFrame(nav, c.zoom, QSizeF(0, 0));
        EXPECT_NEAR(r.width(), c.w, 1e-9) << c.zoom;
        EXPECT_NEAR(r.height(), c.h, 1e-9) << c.zoom;
        EXPECT_NEAR(r.center().x(), 80, 1e-9);
        EXPECT_NEAR(r.center().y(), 50, 1e-9);
    }
    // The image moved right and up shows its left and lower part: the frame
    // moves left and down, with the view.
    const QRectF shifted = accentFrame(nav, 1, QSizeF(100, -50));
    EXPECT_NEAR(shifted.center().x(), 72, 1e-9);
    EXPECT_NEAR(shifted.center().y(), 54, 1e-9);
}

// The centre gives no pan; the right edge at zoom 2 gives −800 across and the top edge at zoom 1
// gives 300 down.
TEST(CanvasNavigator, ClickSetsThePan) {
    const QSizeF nav(160, 100);
    EXPECT_EQ(jumpPan({80, 50}, nav, 1), QSizeF(0, 0));
    EXPECT_DOUBLE_EQ(jumpPan({160, 50}, nav, 2).width(), -800);
    EXPECT_DOUBLE_EQ(jumpPan({80, 0}, nav, 1).height(), 300);
    // A navigator of no size divides by 1.
    const QSizeF p = jumpPan({1, 1}, QSizeF(0, 0), 1);
    EXPECT_TRUE(std::isfinite(p.width()) && std::isfinite(p.height()));
    EXPECT_DOUBLE_EQ(p.width(), -400);
}

// Steps are ×1.25 and ×0.8, clamped to 0.05 and 64; the label is the zoom as a whole percent.
TEST(CanvasZoom, ButtonsStepAndStopAtTheEnds) {
    EXPECT_DOUBLE_EQ(CanvasZoom::zoomIn(1), 1.25);
    EXPECT_DOUBLE_EQ(CanvasZoom::zoomOut(1), 0.8);
    EXPECT_DOUBLE_EQ(CanvasZoom::zoomIn(60), 64);
    EXPECT_DOUBLE_EQ(CanvasZoom::zoomIn(64), 64);
    EXPECT_DOUBLE_EQ(CanvasZoom::zoomOut(0.06), 0.05);
    EXPECT_DOUBLE_EQ(CanvasZoom::zoomOut(0.05), 0.05);
    EXPECT_EQ(CanvasZoom::percentText(0.05), QStringLiteral("5%"));
    EXPECT_EQ(CanvasZoom::percentText(64), QStringLiteral("6400%"));
    EXPECT_EQ(CanvasZoom::percentText(1.25), QStringLiteral("125%"));
}

// Movement of 3 points still counts as a click, stepping in or, with Alt, out; a longer drag sets
// the zoom from its vertical travel, up zooming in and down out, and sideways travel is ignored.
TEST(CanvasZoom, ZoomToolClicksAndDrags) {
    struct Case { double zoom; QPointF translation; bool alt; double result; const char* status; };
    const Case cases[] = {
        {1, {0, 0}, false, 1.25, "Zoom · 125%"},
        {1, {0, 0}, true, 0.8, "Zoom · 80%"},
        {60, {0, 0}, false, 64, "Zoom · 6400%"},
        {0.06, {0, 0}, true, 0.05, "Zoom · 5%"},
        {1, {3, 0}, false, 1.25, "Zoom · 125%"},        // 3 points is still a click
        {1, {0, 400}, false, 0.5, "Zoom · 50%"},         // 400 down
        {1, {300, -10}, false, 1.05, "Zoom · 105%"},     // sideways, 10 up
        {1, {0, -100}, false, 1.5, "Zoom · 150%"},
        {1, {0, -300}, false, 2.0, "Zoom · 200%"},
    };
    for (const Case& c : cases) {
        const double z = CanvasZoom::zoomToolResult(c.zoom, c.translation, c.alt);
        EXPECT_NEAR(z, c.result, 1e-12) << c.zoom << " " << c.translation.x() << "," << c.translation.y();
        EXPECT_EQ(CanvasZoom::zoomToolStatus(z), QString::fromUtf8(c.status));
    }
}

TEST(CanvasZoom, WheelStepsLikeTheButtonsAndStaysInRange) {
    // One notch of 120 matches a button step; NaN gives a factor of 1.
    EXPECT_NEAR(CanvasZoom::wheelFactor(120), 1.25, 1e-12);
    EXPECT_NEAR(CanvasZoom::wheelFactor(-120), 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(CanvasZoom::wheelFactor(std::nan("")), 1);
    EXPECT_DOUBLE_EQ(CanvasZoom::applyFactor(60, CanvasZoom::wheelFactor(1e9)), 64);
    // A zero factor leaves the zoom as it was, and a NaN zoom is treated as 1 before the factor
    // applies.
    EXPECT_DOUBLE_EQ(CanvasZoom::applyFactor(1, 0), 1);
    EXPECT_DOUBLE_EQ(CanvasZoom::applyFactor(std::nan(""), 2), 2);
}
