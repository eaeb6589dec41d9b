// Figures: made from drags, bent, duplicated, mirrored, deleted, merged, and
// drawn into pixels (64 × 64 fixtures read back pixel by pixel).
#include "../layers/LayerTestSupport.h"

#include "app/editor/figures/FigureRendering.h"
#include "platform/imaging/Filters.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using layertest::EditorRig;

namespace {

CanvasFigureStroke figure(FigureDrawTool kind, std::vector<QPointF> points, double width = 4) {
    CanvasFigureStroke f;
    f.kind = kind;
    f.points = std::move(points);
    f.strokeWidth = width;
    f.colorRed = 1;
    f.colorGreen = 0;
    f.colorBlue = 0;
    return f;
}

void expectNear(QPointF a, QPointF b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
}

// A grey 64 × 64 photo the figures are drawn on, read back in normalised
// coordinates (origin top left, y down).
struct Raster {
    EditorRig rig{64, 64, true};
    imaging::Image grey = imaging::constantColor(imaging::Color(0.5, 0.5, 0.5, 1)).cropped(imaging::Rect(0, 0, 64, 64));
    std::array<std::uint8_t, 4> at(const imaging::Image& image, double px, double pyFromTop) {
        return rig.e().processor.context()->readPixel8(image, imaging::Point{px + 0.5, 64 - pyFromTop - 0.5});
    }
    imaging::Image draw(const CanvasFigureStroke& f) { return FigureRendering::renderLiveFigure(f, grey); }
    std::array<std::uint8_t, 4> base() { return at(grey, 1, 1); }
};

bool isRed(const std::array<std::uint8_t, 4>& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool isDarkened(const std::array<std::uint8_t, 4>& p, const std::array<std::uint8_t, 4>& base) {
    return p[0] + 25 < base[0] && p[1] + 25 < base[1] && p[0] == p[2];
}

}  // namespace

TEST(FigureOperations, DragsMakeFiguresOfEveryKindWithTheirPoints) {
    EditorRig rig;
    ImageEditorViewModel& e = rig.e();
    auto& figs = e.figures();

    // The select tool and a drag under 0.012 make nothing and say nothing.
    e.statusText = QStringLiteral("before");
    FigureOps::beginFigureStroke(e, {0.1, 0.1}, {0.5, 0.5});
    figs.figureTool = FigureDrawTool::line;
    FigureOps::beginFigureStroke(e, {0.5, 0.5}, {0.511, 0.5});
    EXPECT_TRUE(figs.figureStrokes->empty());
    EXPECT_EQ(e.statusText(), "before");
    FigureOps::beginFigureStroke(e, {0.5, 0.5}, {0.512, 0.5});
    ASSERT_EQ(figs.figureStrokes->size(), 1u) << "exactly 0.012 is long enough";
    EXPECT_EQ(e.statusText(), "Figure placed — drag bend dots · double-click line to add bend · Merge to bake");
    EXPECT_EQ(figs.activeFigureStrokeID.get(), figs.figureStrokes->back().id);
    EXPECT_EQ(figs.figureStrokes->back().points.size(), 3u);

    // Freehand: nine points with a fixed wobble that spares the ends.
    figs.figureTool = FigureDrawTool::freehand;
    FigureOps::beginFigureStroke(e, {0.2, 0.4}, {0.6, 0.4});
    const auto& free = figs.figureStrokes->back().points;
    ASSERT_EQ(free.size(), 9u);
    expectNear(free[0], {0.2, 0.4});
    expectNear(free[8], {0.6, 0.4});
    expectNear(free[4], QPointF(0.4, 0.4) + QPointF(-0.012, 0.0072));
    const double w = 0.012 * std::sin(3 * std::numbers::pi / 8);
    expectNear(free[1], QPointF(0.25, 0.4) + QPointF(w, -0.6 * w));
    expectNear(free[7], QPointF(0.55, 0.4) + QPointF(w, -0.6 * w));

    // Polygon: a closed hexagon from the top vertex.
    figs.figureTool = FigureDrawTool::polygon;
    FigureOps::beginFigureStroke(e, {0.2, 0.2}, {0.4, 0.6});
    const auto& hex = figs.figureStrokes->back().points;
    ASSERT_EQ(hex.size(), 7u);
    expectNear(hex[0], {0.3, 0.2});
    expectNear(hex[6], {0.3, 0.2});
    expectNear(hex[3], {0.3, 0.6});

    // Boxes keep two corners; the style comes from the figure settings.
    figs.figureTool = FigureDrawTool::circleFill;
    figs.figureStrokeColor = RGBAColor{0, 0.5, 1, 0.8};
    figs.figureStrokeWidth = 7;
    figs.figureOutlineWidth = 0;
    figs.figureStrokeDash = true;
    FigureOps::beginFigureStroke(e, {0.7, 0.7}, {0.9, 0.8});
    const CanvasFigureStroke& box = figs.figureStrokes->back();
    EXPECT_EQ(box.points.size(), 2u);
    EXPECT_EQ(box.kind, FigureDrawTool::circleFill);
    EXPECT_EQ(box.colorBlue, 1);
    EXPECT_EQ(box.colorAlpha, 0.8);
    EXPECT_EQ(box.strokeWidth, 7);
    EXPECT_FALSE(box.showBoundary) << "outline width 0: no halo";
    EXPECT_EQ(box.boundaryWidth, 0);
    EXPECT_TRUE(box.strokeDash);
}

TEST(FigureOperations, PlaceFigureNeedsAPhotoAndAFarEnoughDrag) {
    ManualClock clock;
    ImageEditorViewModel empty(clock);
    empty.figures().figureTool = FigureDrawTool::arrow;
    FigureOps::placeFigure(empty, {0.1, 0.1}, {0.5, 0.5});
    EXPECT_EQ(empty.statusText(), "Open a photo first");
    EXPECT_TRUE(empty.figures().figureStrokes->empty());

    EditorRig rig;
    rig.e().figures().figureTool = FigureDrawTool::arrow;
    rig.e().statusText = QStringLiteral("kept");
    FigureOps::placeFigure(rig.e(), {0.5, 0.5}, {0.505, 0.505});
    EXPECT_EQ(rig.e().statusText(), "kept");
    FigureOps::placeFigure(rig.e(), {0.1, 0.1}, {0.5, 0.5});
    EXPECT_EQ(rig.e().figures().figureStrokes->size(), 1u);
}

TEST(FigureOperations, BendsDuplicatesFlipsAndDeletes) {
    EditorRig rig;
    ImageEditorViewModel& e = rig.e();
    auto& figs = e.figures();
    const CanvasFigureStroke line = figure(FigureDrawTool::line, {{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
    figs.figureStrokes = {line};

    // Without a selection the mid bend says so.
    FigureOps::addMidBendOnActiveFigure(e);
    EXPECT_EQ(e.statusText(), "Select a figure stroke first");

    // A point nearest the second segment lands at index 2, as given.
    FigureOps::addBendPoint(e, line.id, {0.7, 0.52});
    ASSERT_EQ(figs.figureStrokes->front().points.size(), 4u);
    expectNear(figs.figureStrokes->front().points[2], {0.7, 0.52});
    EXPECT_EQ(e.statusText(), "Bend point added (4 points) — drag to shape");
    EXPECT_EQ(figs.activeFigureStrokeID.get(), line.id);

    // The mid bend halves the longest segment (0.1→0.5 is 0.4 long, the first).
    FigureOps::addMidBendOnActiveFigure(e);
    expectNear(figs.figureStrokes->front().points[1], {0.3, 0.5});

    // Duplicate: shifted by 0.03 and held below 0.999, right above the original.
    const CanvasFigureStroke edge = figure(FigureDrawTool::arrow, {{0.98, 0.5}, {0.2, 0.99}});
    figs.figureStrokes.mutate([&](auto& l) { l.insert(l.begin(), edge); });
    figs.activeFigureStrokeID = edge.id;
    FigureOps::duplicateActiveFigureStroke(e);
    ASSERT_EQ(figs.figureStrokes->size(), 3u);
    const CanvasFigureStroke& copy = figs.figureStrokes.get()[1];
    EXPECT_NE(copy.id, edge.id);
    expectNear(copy.points[0], {0.999, 0.53});
    expectNear(copy.points[1], {0.23, 0.999});
    EXPECT_EQ(figs.activeFigureStrokeID.get(), copy.id);
    EXPECT_EQ(e.statusText(), "Figure duplicated");

    // Flip about the middle of the points' box; the selection stays.
    CanvasFigureStroke two = figure(FigureDrawTool::line, {{0.1, 0.1}, {0.5, 0.3}});
    figs.figureStrokes.mutate([&](auto& l) { l.push_back(two); });
    figs.activeFigureStrokeID = two.id;
    FigureOps::flipActiveFigureStrokeHorizontal(e);
    expectNear(figs.figureStrokes->back().points[0], {0.5, 0.1});
    expectNear(figs.figureStrokes->back().points[1], {0.1, 0.3});
    EXPECT_EQ(e.statusText(), "Figure flipped H");
    FigureOps::flipActiveFigureStrokeVertical(e);
    expectNear(figs.figureStrokes->back().points[0], {0.5, 0.3});
    EXPECT_EQ(e.statusText(), "Figure flipped V");
    EXPECT_EQ(figs.activeFigureStrokeID.get(), two.id);

    // Deleting the middle one of the remaining selects the top one.
    const QUuid top = figs.figureStrokes->back().id;
    figs.activeFigureStrokeID = figs.figureStrokes.get()[1].id;
    FigureOps::deleteActiveFigureStroke(e);
    EXPECT_EQ(figs.activeFigureStrokeID.get(), top);
    EXPECT_EQ(e.statusText(), "Figure deleted");

    // Failures name themselves; a missing id matches nothing.
    figs.activeFigureStrokeID = QUuid::createUuid();
    FigureOps::duplicateActiveFigureStroke(e);
    EXPECT_EQ(e.statusText(), "No figure to duplicate");
    FigureOps::flipActiveFigureStrokeHorizontal(e);
    EXPECT_EQ(e.statusText(), "No figure to flip");

    // Deleting the only figure leaves none active.
    figs.figureStrokes = {line};
    figs.activeFigureStrokeID = line.id;
    FigureOps::deleteActiveFigureStroke(e);
    EXPECT_TRUE(figs.figureStrokes->empty());
    EXPECT_FALSE(figs.activeFigureStrokeID->has_value());
}

TEST(FigureOperations, MergeIsOneUndoStepWithTheLaterFigureOnTop) {
    EditorRig rig(200, 100);
    ImageEditorViewModel& e = rig.e();
    FigureOps::mergeAllFigureStrokes(e);
    EXPECT_EQ(e.statusText(), "No figures to merge");
    EXPECT_FALSE(e.canUndo());

    CanvasFigureStroke red = figure(FigureDrawTool::rectFill, {{0.1, 0.1}, {0.6, 0.9}});
    CanvasFigureStroke blue = figure(FigureDrawTool::rectFill, {{0.4, 0.1}, {0.9, 0.9}});
    blue.colorRed = 0;
    blue.colorBlue = 1;
    e.figures().figureStrokes = {red, blue};
    e.figures().activeFigureStrokeID = blue.id;
    FigureOps::mergeAllFigureStrokes(e);
    EXPECT_EQ(e.statusText(), "Figures merged into photo");
    EXPECT_TRUE(e.figures().figureStrokes->empty());
    EXPECT_FALSE(e.figures().activeFigureStrokeID->has_value());
    const auto overlap = rig.photoPixel(100, 50);
    EXPECT_EQ(overlap[2], 255) << "blue, drawn later, lies on top";
    EXPECT_EQ(overlap[0], 0);
    EXPECT_GT(rig.photoPixel(30, 50)[0], 250);

    e.undo();
    EXPECT_EQ(rig.photoPixel(100, 50), (std::array<std::uint8_t, 4>{255, 255, 255, 255})) << "one step takes both away";
    EXPECT_EQ(rig.photoPixel(30, 50), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST(FigureRendering, HalosOfLinesAndBoxes) {
    Raster r;
    const auto base = r.base();

    // A line 4 wide with a 2-pixel halo each side: halo 3 px off the centre line.
    CanvasFigureStroke line = figure(FigureDrawTool::line, {{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}}, 4);
    line.boundaryWidth = 2;
    const imaging::Image lined = r.draw(line);
    EXPECT_TRUE(isRed(r.at(lined, 32, 32)));
    EXPECT_TRUE(isDarkened(r.at(lined, 32, 35), base)) << "halo below the line";
    EXPECT_EQ(r.at(lined, 32, 38), base) << "and nothing beyond it";

    // showBoundary with width 0 draws no halo for a line…
    line.boundaryWidth = 0;
    EXPECT_EQ(r.at(r.draw(line), 32, 35), base);
    line.showBoundary = false;
    line.boundaryWidth = 2;
    EXPECT_EQ(r.at(r.draw(line), 32, 35), base);

    // …but a box always gets width + 2 (one pixel each side), whatever its boundary width.
    CanvasFigureStroke box = figure(FigureDrawTool::rectOutline, {{0.25, 0.25}, {0.75, 0.75}}, 2);
    box.boundaryWidth = 0;
    const imaging::Image boxed = r.draw(box);
    EXPECT_TRUE(isRed(r.at(boxed, 32, 16)));
    EXPECT_TRUE(isDarkened(r.at(boxed, 32, 14), base)) << "halo above the top edge";
    EXPECT_EQ(r.at(boxed, 32, 12), base);
    EXPECT_EQ(r.at(boxed, 32, 32), base) << "an outline leaves the inside";
    box.kind = FigureDrawTool::rectFill;
    EXPECT_TRUE(isRed(r.at(r.draw(box), 32, 32))) << "a fill covers it";
}

TEST(FigureRendering, ArrowHeadsCurvesAndStraightTwoPointLines) {
    EXPECT_EQ(FigureRendering::arrowHeadLength(2, 12), 12);
    EXPECT_EQ(FigureRendering::arrowHeadLength(10, 12), 30);

    Raster r;
    const auto base = r.base();
    // Width 10: a head 30 long. 20 pixels back from the tip it is ±8 wide; the shaft only ±5.
    CanvasFigureStroke arrow = figure(FigureDrawTool::arrow, {{0.05, 0.5}, {0.5, 0.5}, {0.95, 0.5}}, 10);
    arrow.showBoundary = false;
    const double tip = 0.95 * 64;
    EXPECT_TRUE(isRed(r.at(r.draw(arrow), tip - 20, 32 + 7)));
    CanvasFigureStroke shaft = arrow;
    shaft.kind = FigureDrawTool::line;
    EXPECT_EQ(r.at(r.draw(shaft), tip - 20, 32 + 7), base);
    // Width 2: a head 12 long, 9 back still ±3.8 wide.
    arrow.strokeWidth = 2;
    EXPECT_TRUE(isRed(r.at(r.draw(arrow), tip - 9, 32 + 2)));
    EXPECT_EQ(r.at(r.draw(arrow), tip - 16, 32 + 2), base) << "nothing beyond the 12-pixel head";

    // A 3-point line is one curve with both controls at the middle point:
    // at its middle it passes y = 0.275, not through the point at 0.1.
    CanvasFigureStroke curve = figure(FigureDrawTool::line, {{0.1, 0.8}, {0.5, 0.1}, {0.9, 0.8}}, 3);
    curve.showBoundary = false;
    const imaging::Image curved = r.draw(curve);
    EXPECT_TRUE(isRed(r.at(curved, 32, 0.275 * 64)));
    EXPECT_EQ(r.at(curved, 32, 0.1 * 64), base);
    // A freehand with the same points is the polyline through the corner.
    curve.kind = FigureDrawTool::freehand;
    EXPECT_TRUE(isRed(r.at(r.draw(curve), 32, 0.1 * 64 + 1)));

    // Two points (as a project may hold): a straight segment.
    CanvasFigureStroke two = figure(FigureDrawTool::arrow, {{0.1, 0.2}, {0.7, 0.8}}, 3);
    EXPECT_TRUE(isRed(r.at(r.draw(two), 0.4 * 64, 0.5 * 64)));
}

TEST(FigureRendering, CraftedFiguresAreSkippedAndBitmapsCoverOnlyTheFigure) {
    Raster r;
    CanvasFigureStroke bad = figure(FigureDrawTool::line, {{0.1, 0.1}, {std::nan(""), 0.5}, {0.9, 0.9}});
    EXPECT_TRUE(r.draw(bad).isSameRecipe(r.grey)) << "a point that is not a number: nothing drawn";
    CanvasFigureStroke many = figure(FigureDrawTool::freehand, {});
    many.points.assign(FigureRendering::kMaxDrawnPoints + 1, QPointF(0.5, 0.5));
    EXPECT_TRUE(r.draw(many).isSameRecipe(r.grey));
    CanvasFigureStroke wide = figure(FigureDrawTool::line, {{0.1, 0.5}, {0.9, 0.5}}, 1e300);
    EXPECT_TRUE(isRed(r.at(r.draw(wide), 32, 5))) << "a huge width is drawn, held to the photo";
    EXPECT_TRUE(r.draw(figure(FigureDrawTool::line, {{0.5, 0.5}})).isSameRecipe(r.grey)) << "one point draws nothing";

    // The bitmap follows the figure's box, not the photo's.
    const imaging::Rect photo(0, 0, 6000, 4000);
    const auto small = FigureRendering::figureImage(figure(FigureDrawTool::arrow, {{0.1, 0.1}, {0.15, 0.12}}), photo);
    ASSERT_TRUE(small.has_value());
    EXPECT_LT(small->extent().width * small->extent().height, 500.0 * 200);
}

TEST(FigureRendering, OutputDrawsLiveFiguresWhileBakesKeepThemLive) {
    EditorRig rig(200, 100);
    ImageEditorViewModel& e = rig.e();
    CanvasFigureStroke fill = figure(FigureDrawTool::rectFill, {{0.1, 0.1}, {0.5, 0.9}});
    e.figures().figureStrokes = {fill};
    const auto rendered = e.renderedCIImage();
    ASSERT_TRUE(rendered.has_value());
    EXPECT_GT(e.processor.context()->readPixel8(*rendered, {60, 50})[0], 250);
    EXPECT_LT(e.processor.context()->readPixel8(*rendered, {60, 50})[1], 10) << "the output shows the figure";

    // A bake commits the figure-free render: the figure is not in the pixels and stays live.
    e.commitToolApply(QStringLiteral("Look"));
    EXPECT_EQ(rig.photoPixel(60, 50), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(e.figures().figureStrokes->size(), 1u);
}
