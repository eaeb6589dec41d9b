/*
 * Checks the pure routing functions that pick which gesture a canvas drag uses, which tool is in
 * force, how far a pointer must move before a drag starts and whether taps and intermediate
 * changes are handled. Routing takes two flags and an optional tool: the first flag selects the
 * figure gesture ahead of any tool, a clear second flag selects panning, and otherwise the tool
 * decides. Figure hit-testing finds the closest open polyline within a small reach in normalized
 * coordinates, and the double-click decision either adds a bend point to a figure or resets the
 * view.
 */
#include "app/editor/canvas/CanvasGestureRouter.h"
#include "app/editor/tools/ToolGestures.h"

#include <gtest/gtest.h>
#include <set>

using namespace CanvasGestureRouter;
using Mode = CanvasSelectionTools::LassoGestureMode;

// With the first flag set the figure gesture wins whatever the second flag or tool; with both
// clear, every tool pans.
TEST(CanvasGestureRouter, ModeFlagsComeBeforeTheTool) {
    for (auto tool : {std::optional<StudioTool>{}, std::optional<StudioTool>{StudioTool::paint},
                      std::optional<StudioTool>{StudioTool::zoomTool}}) {
        EXPECT_EQ(&dragFor(true, true, tool), &figureGesture());
        EXPECT_EQ(&dragFor(true, false, tool), &figureGesture());
        EXPECT_EQ(&dragFor(false, false, tool), &ToolGestures::pan());
    }
    // Tools module: no tool at all paints.
    EXPECT_EQ(&dragFor(false, true, std::nullopt), &ToolGestures::brushStroke());
}

// The first argument, the app's tool, overrides the second whenever it is present.
TEST(CanvasGestureRouter, TheAppToolWinsOverTheEditorEffect) {
    EXPECT_EQ(toolInForce(StudioTool::eyedropper, StudioTool::lasso), StudioTool::eyedropper);
    EXPECT_EQ(toolInForce(std::nullopt, StudioTool::lasso), StudioTool::lasso);
    EXPECT_EQ(toolInForce(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(&dragFor(false, true, toolInForce(std::nullopt, StudioTool::gradientFill)), &ToolGestures::gradientFill());
}

// Each row gives a tool's drag, the distance it needs before starting and whether a plain tap
// reaches it.
TEST(CanvasGestureRouter, EveryToolGetsItsDragTapAndDistance) {
    struct Row { StudioTool tool; const ToolGesture* drag; double distance; bool taps; };
    const Row special[] = {
        {StudioTool::eyedropper, &ToolGestures::eyedropper(), 0, true},
        {StudioTool::contentAwareMove, &ToolGestures::contentAwareMove(), 2, false},
        {StudioTool::marquee, &ToolGestures::marquee(), 2, false},
        {StudioTool::lasso, &ToolGestures::lasso(Mode::freehand), 1, false},
        {StudioTool::polygonalLasso, &ToolGestures::lasso(Mode::polygonal), 1, false},
        {StudioTool::magneticLasso, &ToolGestures::lasso(Mode::magnetic), 1, false},
        {StudioTool::objectSelect, &ToolGestures::objectSelect(), 0, true},
        {StudioTool::gradientFill, &ToolGestures::gradientFill(), 2, false},
        {StudioTool::perspectiveCrop, &ToolGestures::pan(), 10, false},
        {StudioTool::handTool, &ToolGestures::pan(), 10, false},
        {StudioTool::zoomTool, &ToolGestures::zoomTool(), 0, true},
    };
    // The special tools are collected so the sweep over every tool can skip them and count the
    // rest.
    std::set<StudioTool> specialTools;
    for (const Row& r : special) {
        specialTools.insert(r.tool);
        const ToolGesture& d = dragFor(false, true, r.tool);
        EXPECT_EQ(&d, r.drag) << int(r.tool);
        EXPECT_EQ(minimumDistance(d), r.distance) << int(r.tool);
        EXPECT_EQ(takesTaps(d), r.taps) << int(r.tool);
    }
    // The remaining 31 tools all paint through the brush drag, which starts at the press.
    int brushTools = 0;
    // Any new tool without its own row lands in the brush count and fails the 31 check until the
    // table is updated.
    for (StudioTool tool : allCases<StudioTool>()) {
        if (specialTools.count(tool)) continue;
        ++brushTools;
        EXPECT_EQ(&dragFor(false, true, tool), &ToolGestures::brushStroke()) << rawValue(tool).toStdString();
    }
    EXPECT_EQ(brushTools, 31);
    EXPECT_TRUE(takesTaps(ToolGestures::brushStroke()));
    // The figure gesture waits for 2 points of movement.
    EXPECT_EQ(minimumDistance(figureGesture()), 2);
    // Release-only drags.
    for (const ToolGesture* d : {&ToolGestures::eyedropper(), &ToolGestures::contentAwareMove(),
                                 &ToolGestures::objectSelect(), &ToolGestures::zoomTool()})
        EXPECT_FALSE(tracksChanges(*d));
    for (const ToolGesture* d : {&ToolGestures::brushStroke(), &ToolGestures::gradientFill(), &ToolGestures::pan(),
                                 &figureGesture(), &ToolGestures::lasso(Mode::freehand), &ToolGestures::marquee()})
        EXPECT_TRUE(tracksChanges(*d));
}

namespace {
// Fixed identifiers make the returned figure easy to compare.
const QUuid kA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid kB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));
const QUuid kC = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000c}"));
}  // namespace

TEST(CanvasGestureRouter, NearestFigureWithinReachEarliestWinsTies) {
    const std::vector<FigureLine> figs = {
        {kA, {{0.1, 0.5}, {0.9, 0.5}}},                // horizontal
        {kB, {{0.1, 0.52}, {0.9, 0.52}}},              // parallel, 0.02 lower
        {kC, {{0.5, 0.1}}},                            // one point: skipped
    };
    // 0.005 from A against 0.015 from B.
    EXPECT_EQ(nearestFigureStroke(figs, {0.5, 0.505}), kA);
    // Exactly 0.01 from both lines; the earlier figure in the list is returned.
    EXPECT_EQ(nearestFigureStroke(figs, {0.5, 0.51}), kA);   // tie: earlier figure
    EXPECT_EQ(nearestFigureStroke(figs, {0.5, 0.518}), kB);
    // 0.05 away is beyond reach, which the cases place above 0.03 but below 0.05.
    EXPECT_EQ(nearestFigureStroke(figs, {0.5, 0.45}), std::nullopt);  // 0.05 away
    EXPECT_EQ(nearestFigureStroke(figs, {0.5, 0.1}), std::nullopt);
    // Projection clamps to the segment ends; a zero-length segment counts as its point.
    EXPECT_EQ(nearestFigureStroke(figs, {0.93, 0.5}), kA);
    const std::vector<FigureLine> dot = {{kC, {{0.3, 0.3}, {0.3, 0.3}}}};
    EXPECT_EQ(nearestFigureStroke(dot, {0.31, 0.3}), kC);
    // The closing pair (last back to first) is not tested.
    const std::vector<FigureLine> open = {{kA, {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}}}};
    // The closing diagonal would pass through (0.5, 0.5), but the open segments are each 0.4 away,
    // so nothing is hit.
    EXPECT_EQ(nearestFigureStroke(open, {0.5, 0.5}), std::nullopt);
}

// Default inputs make a double-click reset the view.
TEST(CanvasGestureRouter, DoubleClickAddsABendOrResetsTheView) {
    const std::vector<FigureLine> figs = {{kA, {{0.1, 0.5}, {0.9, 0.5}}}};
    DoubleClickInputs plain;
    EXPECT_EQ(doubleClick(plain, {}, {0.5, 0.5}).action, DoubleClick::resetView);

    // A selected figure gets the bend however far the click is.
    DoubleClickInputs selected;
    selected.hasFigures = true;
    selected.activeFigure = kB;
    // kB is not in the list and the click is far from every line, yet the selected figure still
    // takes the bend.
    const auto d = doubleClick(selected, figs, {0.0, 0.0});
    EXPECT_EQ(d.action, DoubleClick::addBendPoint);
    EXPECT_EQ(d.target, kB);

    // Figure mode, nothing selected: the nearest one, or a reset when none is near.
    DoubleClickInputs figureMode;
    figureMode.interactiveFigure = true;
    // With figure mode on and nothing selected, a click 0.01 from A picks A, and one 0.4 away
    // resets.
    EXPECT_EQ(doubleClick(figureMode, figs, {0.5, 0.51}).target, kA);
    EXPECT_EQ(doubleClick(figureMode, figs, {0.5, 0.9}).action, DoubleClick::resetView);

    // A drawing figure tool alone makes it a figure click; figures present but
    // the click outside figure work with no figures: reset.
    DoubleClickInputs drawing;
    // Clearing this flag alone turns the double-click into a bend.
    drawing.figureToolIsSelect = false;
    EXPECT_EQ(doubleClick(drawing, figs, {0.5, 0.5}).action, DoubleClick::addBendPoint);
    DoubleClickInputs noFigures;
    EXPECT_EQ(doubleClick(noFigures, figs, {0.5, 0.5}).action, DoubleClick::resetView);
}
