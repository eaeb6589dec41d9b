/*
 * Checks how the view model maps page points onto the grid and guidelines, and how its press, move
 * and release handlers behave for zoom, pan, drafting tools and armed circuit parts. Positions are
 * in points, with millimetres turned into points at 72/25.4. The grid snap runs first, then each
 * guideline in order on the result left by the one before. Navigation tests drive `beginDrag`,
 * `updateDrag` and `endDrag` in that order and read zoom, pan, draft points, status and the last
 * action tag after each step.
 */
#include "DesignGestureFixture.h"

using namespace designtest;
using T = DraxelToolboxTool;

namespace {
// One 5 mm grid step in points, about 14.17.
const double kStep = 5 * 72 / 25.4;
// The 50 mm guideline position in points, about 141.73; it equals ten grid steps.
const double kGuide50 = 50 * 72 / 25.4;
// One millimetre in points, written out as a literal, is the guideline capture distance.
const double kReach = 2.834645669291339;

// Guidelines are appended through `mutate` so the page notifies the change the same way any
// in-place edit does.
void addGuide(DesignViewModel& d, GuidelineOrientation o, double mm) {
    Guideline g;
    g.orientation = o;
    g.positionMM = mm;
    d.page().document.mutate([&](VectorDocument& doc) { doc.guidelines.push_back(g); });
}
}  // namespace

// Each case builds a fresh view model. With a 5 mm grid, x = 10 pt is 0.71 steps and rounds to one
// step, while ±6 pt is 0.42 steps and rounds to zero. With snapping off, even a guide 1.4 pt away
// leaves the point alone. A grid of zero or less skips rounding but still lets guides act. In the
// last row the grid already puts x = kGuide50 + 2 at 10 steps, which is 50 mm.
TEST(DesignSnap, GridAndGuidelines) {
    struct Case {
        const char* what;
        double gridMM;
        bool snapOn;
        bool guideAt50;
        QPointF in;
        QPointF out;
    };
    const Case cases[] = {
        {"grid rounds to the nearest step", 5, true, false, {10, 10}, {kStep, kStep}},
        {"small negatives go to zero", 5, true, false, {6, -6}, {0, 0}},
        {"half a step goes away from zero", 5, true, false, {kStep / 2, -kStep / 2}, {kStep, -kStep}},
        {"snapping off moves nothing", 5, false, true, {kGuide50 + 1.4, 10}, {kGuide50 + 1.4, 10}},
        {"zero grid leaves the point unrounded", 0, true, false, {10.3, -7.7}, {10.3, -7.7}},
        {"negative grid leaves the point unrounded", -2, true, false, {10.3, -7.7}, {10.3, -7.7}},
        {"a guide captures within 1 mm inclusive", 0, true, true, {kGuide50 + kReach, 33}, {kGuide50, 33}},
        {"a guide lets go beyond 1 mm", 0, true, true, {kGuide50 + kReach + 0.001, 33}, {kGuide50 + kReach + 0.001, 33}},
        {"a guide after the grid", 5, true, true, {kGuide50 + 2, 10}, {kGuide50, kStep}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignViewModel d;
        d.page().document.mutate([&](VectorDocument& doc) {
            doc.gridSpacingMM = c.gridMM;
            doc.snapToGrid = c.snapOn;
        });
        if (c.guideAt50) addGuide(d, GuidelineOrientation::vertical, 50);
        const QPointF got = d.snap(c.in);
        EXPECT_DOUBLE_EQ(got.x(), c.out.x());
        EXPECT_DOUBLE_EQ(got.y(), c.out.y());
    }
}

// With the grid at zero only guidelines act, so any movement below comes from them.
TEST(DesignSnap, LaterGuidelinesSeeWhatEarlierOnesLeft) {
    DesignViewModel d;
    d.page().document.mutate([](VectorDocument& doc) { doc.gridSpacingMM = 0; });
    addGuide(d, GuidelineOrientation::vertical, 50);
    addGuide(d, GuidelineOrientation::vertical, 50.9);
    addGuide(d, GuidelineOrientation::horizontal, 50);
    // The first moves x onto 50 mm, the second (0.9 mm away) then takes it on; y is untouched by vertical guides.
    const QPointF got = d.snap({kGuide50 - 2, kGuide50 + 1});
    EXPECT_DOUBLE_EQ(got.x(), 50.9 * 72 / 25.4);
    // The horizontal guide at 50 mm pulls y from 1 pt away onto it.
    EXPECT_DOUBLE_EQ(got.y(), kGuide50);
}

// Vertical travel drives the zoom from its starting 1: 200 pt down gives 2×. −1000 pt and +3000 pt
// overshoot, landing on the 0.15 floor and the 8 ceiling, and the status shows the zoom as a whole
// percentage.
TEST(DesignNavigation, ZoomDragDoublesPer200PointsAndClamps) {
    struct Case {
        double travel;
        double zoom;
        const char* status;
    };
    const Case cases[] = {{200, 2, "Zoom 200%"}, {-1000, 0.15, "Zoom 15%"}, {3000, 8, "Zoom 800%"}};
    for (const Case& c : cases) {
        DesignViewModel d;
        snapOff(d);
        d.selectTool(T::zoom);
        d.beginDrag({100, 100});
        d.updateDrag({137, 100 + c.travel});
        EXPECT_DOUBLE_EQ(d.page().artboardZoom(), c.zoom);
        EXPECT_EQ(d.statusText(), QString::fromUtf8(c.status));
        // Releasing after a drag must not also apply the ×1.25 click zoom.
        d.endDrag({137, 100 + c.travel});
        EXPECT_DOUBLE_EQ(d.page().artboardZoom(), c.zoom) << "a drag release is no click";
        EXPECT_EQ(d.lastToolAction(), QStringLiteral("zoom"));
    }
}

// A press and release 2×1 pt apart counts as a click and multiplies the zoom by 1.25. From 7 that
// would be 8.75, so it is capped at 8, and at 8 it stays at 8.
TEST(DesignNavigation, ZoomClickZoomsInByAQuarterUpTo8) {
    struct Case {
        double before, after;
        const char* status;
    };
    const Case cases[] = {{1, 1.25, "Zoom 125%"}, {7, 8, "Zoom 800%"}, {8, 8, "Zoom 800%"}};
    for (const Case& c : cases) {
        DesignViewModel d;
        snapOff(d);
        d.selectTool(T::zoom);
        d.page().artboardZoom = c.before;
        drag(d, {100, 100}, {}, {102, 101});
        EXPECT_DOUBLE_EQ(d.page().artboardZoom(), c.after);
        EXPECT_EQ(d.statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(d.lastToolAction(), QStringLiteral("zoom"));
    }
}

// Snapping is left on here: a 30 pt move is not a multiple of the 5 mm grid, so the exact pan
// shows that the raw pointer was used. x follows the pointer and y runs against it, taking (5, 7)
// to (35, −23). The release keeps the status and the draft, and a later move with no press pans
// nothing.
TEST(DesignNavigation, PanFollowsTheUnsnappedPointerAndKeepsTheDraft) {
    DesignViewModel d;
    d.selectTool(T::panHand);
    d.page().artboardPan = QSizeF(5, 7);
    d.selection().draftPoints = PagePoints{{1, 1}};
    d.beginDrag({100, 100});
    EXPECT_EQ(d.statusText(), QStringLiteral("Pan \u2014 drag artboard"));
    d.updateDrag({130, 130});
    EXPECT_EQ(d.page().artboardPan(), QSizeF(35, -23));
    d.statusText = QStringLiteral("before");
    d.endDrag({130, 130});
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("pan"));
    EXPECT_EQ(d.statusText(), QStringLiteral("before"));
    EXPECT_EQ(d.selection().draftPoints().size(), 1);
    d.updateDrag({200, 200});
    EXPECT_EQ(d.page().artboardPan(), QSizeF(35, -23)) << "no pan without its press";
}

// Rectangle drafts keep only the press and the latest point, while freehand keeps the press and
// all three moves, four points in all. The release commits the stroke and clears the draft.
TEST(DesignNavigation, RubberBandKeepsTwoPointsAndStrokesKeepEveryMove) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::rectangle);
    d.beginDrag({0, 0});
    for (QPointF m : {QPointF(10, 10), QPointF(20, 20), QPointF(30, 40)}) d.updateDrag(m);
    EXPECT_TRUE(samePoints(d.selection().draftPoints(), {{0, 0}, {30, 40}}));
    d.selectTool(T::freehand);
    d.beginDrag({0, 0});
    for (QPointF m : {QPointF(10, 10), QPointF(20, 20), QPointF(30, 40)}) d.updateDrag(m);
    EXPECT_EQ(d.selection().draftPoints().size(), 4);
    // A release on the last move point adds no duplicate.
    d.endDrag({30, 40});
    EXPECT_EQ(last(d).points.size(), 4);
    EXPECT_TRUE(d.selection().draftPoints().isEmpty());
}

// A press with the angle tool, after three collected clicks, drops them and starts a fresh draft
// at the press point.
TEST(DesignNavigation, AnglePressEmptiesThreeCollectedClicks) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(T::angularDimension);
    d.selection().angleDraftPoints = PagePoints{{0, 0}, {1, 1}, {2, 2}};
    d.beginDrag({50, 50});
    EXPECT_TRUE(d.selection().angleDraftPoints().isEmpty());
    EXPECT_TRUE(samePoints(d.selection().draftPoints(), {{50, 50}}));
}

// An armed circuit part takes the press ahead of the pick tool. Its release only resets the draft
// and the move start; it does not change the last action tag or move the rectangle.
TEST(DesignNavigation, AnArmedPartTakesThePressAndItsReleaseOnlyResets) {
    DesignViewModel d;
    snapOff(d);
    add(d, {rect(0, 0, 50, 50)});
    d.selectTool(T::pick);
    d.selectCircuitTool(CircuitKind::resistor);
    d.selection().draftPoints = PagePoints{{1, 1}};
    d.beginDrag({25, 25});
    // The press placed the part; the pick tool did not take the rectangle under it.
    EXPECT_EQ(d.document().objects.size(), 2u);
    EXPECT_EQ(d.document().objects.back().circuitKind, CircuitKind::resistor);
    EXPECT_FALSE(d.selectedIDs().contains(at(d, 0).id)) << "the pick tool is suspended";
    d.selection().drag.moveStart = QPointF(3, 3);
    d.lastToolAction = QStringLiteral("before");
    d.updateDrag({40, 40});
    d.endDrag({40, 40});
    EXPECT_TRUE(d.selection().draftPoints().isEmpty());
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("before"));
    EXPECT_FALSE(d.selection().drag.moveStart.has_value());
    EXPECT_EQ(at(d, 0).frame(), QRectF(0, 0, 50, 50));

    // When the armed part is a wire, a release keeps the draft points, because the wire is built
    // over several clicks.
    d.selectCircuitTool(CircuitKind::wire);
    d.selection().draftPoints = PagePoints{{1, 1}, {2, 2}};
    d.endDrag({40, 40});
    EXPECT_EQ(d.selection().draftPoints().size(), 2) << "the wire preview survives between clicks";
}

// Without a position a vertical guide goes at half the page width, 300 / 2 = 150 mm on the laser
// preset.
TEST(DesignNavigation, GuidelineWithoutPositionGoesThroughThePageMiddle) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    d.addGuideline(GuidelineOrientation::vertical);
    EXPECT_DOUBLE_EQ(d.document().guidelines.back().positionMM, 150);
    EXPECT_EQ(d.statusText(), QStringLiteral("Vertical guide @ 150.00 mm"));
    EXPECT_EQ(d.lastToolAction(), QStringLiteral("guide"));
}
