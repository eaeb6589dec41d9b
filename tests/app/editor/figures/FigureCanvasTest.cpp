// Figures on a canvas over a real editor: drawn with the figure tools,
// selected, bent and reshaped by their dots, and their right-click menu.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/figures/FigureCanvasRegistrations.h"
#include "app/editor/figures/FigureOverlay.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "app/editor/figures/FiguresPart.h"
#include "support/EditorTestSupport.h"

#include <QCoreApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvasTestSupport;

namespace {

using editortest::colorNear;

// A 1000 × 700 figure-mode canvas over a 2000 × 1400 white photo: normalised
// (x, y) lies at canvas point (1000 x, 700 y).
struct FigureCanvas : ::testing::Test {
    // The clock is declared before app, which takes its address through the options.
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // editor and figs refer into app and are bound after it, in declaration order.
    ImageEditorViewModel& editor = *app.editor;
    FiguresPart& figs = editor.figures();
    std::unique_ptr<ImageCanvasView> canvas;

    void SetUp() override {
        // A 2000 × 1400 photo shown in a 1000 × 700 view, so at() maps normalised points to canvas
        // pixels.
        editor.createBlankCanvas(2000, 1400, true);
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, true);
        canvas->resize(1000, 700);
        canvas->show();
        settle();
    }
    void TearDown() override { canvas.reset(); }
    void settle() {
        // Runs pending events three times over, so events posted while handling earlier ones are
        // handled as well.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // For example, at(0.5, 0.5) is (500, 350).
    static QPointF at(double x, double y) { return QPointF(1000 * x, 700 * y); }
    // Press, one move 30% of the way, a final move and a release, so the canvas sees motion before
    // the release.
    void drag(QPointF from, QPointF to) {
        press(canvas.get(), from);
        move(canvas.get(), from + (to - from) * 0.3);
        move(canvas.get(), to);
        release(canvas.get(), to);
        settle();
    }
    void click(QPointF p) {
        press(canvas.get(), p);
        release(canvas.get(), p);
        settle();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = canvas->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    // Fills a real figure menu for id and returns its texts in order, with separators shown as
    // "—". When enabled is given, each action's enabled flag is appended to it in the same order.
    std::vector<QString> menuTexts(std::optional<QUuid> id, std::vector<bool>* enabled = nullptr) {
        QMenu menu;
        FigureCanvasRegistrations::fillFigureMenu(menu, app.editorScreen(), id);
        std::vector<QString> out;
        for (QAction* a : menu.actions()) {
            out.push_back(a->isSeparator() ? QStringLiteral("—") : a->text());
            if (enabled) enabled->push_back(a->isEnabled());
        }
        return out;
    }
    // Triggers each action whose text equals title, on a fresh menu filled for id.
    void choose(const QString& title, std::optional<QUuid> id) {
        QMenu menu;
        FigureCanvasRegistrations::fillFigureMenu(menu, app.editorScreen(), id);
        for (QAction* a : menu.actions())
            if (a->text() == title) a->trigger();
        settle();
    }
};

}  // namespace

TEST_F(FigureCanvas, DraggingShowsAStraightDimmedPreviewThenTheFigure) {
    figs.figureTool = FigureDrawTool::rectOutline;
    figs.figureStrokeColor = RGBAColor{0, 0, 1, 1};
    figs.figureStrokeWidth = 6;
    // Press and move without a release, so the preview can be checked mid-drag.
    press(canvas.get(), at(0.2, 0.2));
    move(canvas.get(), at(0.3, 0.3));
    move(canvas.get(), at(0.6, 0.6));
    settle();
    ASSERT_TRUE(figs.previewFigure->has_value());
    EXPECT_EQ(figs.previewFigure->value().points.size(), 2u);
    EXPECT_DOUBLE_EQ(figs.previewFigure->value().colorAlpha, 0.85);
    const QImage during = shot("figures-preview.png");
    // at(0.4, 0.4) lies on the straight segment from (0.2, 0.2) to (0.6, 0.6). at(0.6, 0.2), the
    // top-right corner of the rectangle to come, must stay white.
    const QColor onSegment = during.pixelColor(at(0.4, 0.4).toPoint());
    EXPECT_GT(onSegment.blue(), 150);
    EXPECT_LT(onSegment.red(), 150) << "the preview is the straight segment, dimmed blue";
    EXPECT_TRUE(colorNear(during.pixelColor(at(0.6, 0.2).toPoint()), Qt::white, 8)) << "no rectangle on the canvas";
    release(canvas.get(), at(0.6, 0.6));
    settle();
    EXPECT_FALSE(figs.previewFigure->has_value());
    ASSERT_EQ(figs.figureStrokes->size(), 1u);
    EXPECT_EQ(figs.activeFigureStrokeID.get(), figs.figureStrokes->front().id);

    // Too short a drag adds nothing and says nothing.
    editor.statusText = QStringLiteral("kept");
    // 0.005 normalised is 5 × 3.5 canvas pixels.
    drag(at(0.8, 0.8), at(0.805, 0.805));
    EXPECT_EQ(figs.figureStrokes->size(), 1u);
    EXPECT_EQ(editor.statusText(), "kept");
}

TEST_F(FigureCanvas, EveryKindDrawnBentReshapedAndShownWithDots) {
    const FigureDrawTool kinds[] = {FigureDrawTool::arrow, FigureDrawTool::line, FigureDrawTool::freehand,
                                    FigureDrawTool::polygon, FigureDrawTool::circleOutline};
    figs.figureStrokeColor = RGBAColor{1, 0.2, 0.2, 1};
    double y = 0.12;
    for (FigureDrawTool kind : kinds) {
        figs.figureTool = kind;
        // Each kind gets its own band. The start y values are 0.12, 0.29, 0.46, 0.63 and 0.80, and
        // each drag spans 0.35 across and 0.12 down.
        drag(at(0.1, y), at(0.45, y + 0.12));
        y += 0.17;
    }
    ASSERT_EQ(figs.figureStrokes->size(), 5u);
    figs.figureTool = FigureDrawTool::line;
    figs.figureStrokeDash = true;
    figs.figureStrokeColor = RGBAColor{0.1, 0.8, 0.3, 1};
    drag(at(0.6, 0.2), at(0.9, 0.8));
    const CanvasFigureStroke dashed = figs.figureStrokes->back();
    EXPECT_TRUE(dashed.strokeDash);

    // Double click on the line: a bend at the chord's middle.
    doubleClick(canvas.get(), at(0.75, 0.5));
    settle();
    EXPECT_EQ(figs.figureStrokes->back().points.size(), 4u);
    EXPECT_EQ(editor.statusText(), "Bend point added (4 points) — drag to shape");

    // Dragging the first arrow's middle dot (it is not selected) selects it and moves the point.
    const CanvasFigureStroke arrow = figs.figureStrokes->front();
    figs.figureTool = FigureDrawTool::select;
    const QPointF mid = at(arrow.points[1].x(), arrow.points[1].y());
    // 60 canvas pixels down is 60 / 700 in normalised y, which is what the check below expects.
    drag(mid, mid + QPointF(0, 60));
    EXPECT_EQ(figs.activeFigureStrokeID.get(), arrow.id);
    EXPECT_NEAR(figs.figureStrokes->front().points[1].y(), arrow.points[1].y() + 60.0 / 700, 1e-6);
    // A double click on an inner dot bends at that point + 0.02; on an end dot nothing.
    const QPointF moved = at(figs.figureStrokes->front().points[1].x(), figs.figureStrokes->front().points[1].y());
    doubleClick(canvas.get(), moved);
    settle();
    EXPECT_EQ(figs.figureStrokes->front().points.size(), 4u);
    doubleClick(canvas.get(), at(arrow.points[0].x(), arrow.points[0].y()));
    settle();
    EXPECT_EQ(figs.figureStrokes->front().points.size(), 4u);

    // Clicking the dashed line with select takes its dash for the next figure.
    figs.figureStrokeDash = false;
    // The dashed chord runs from (600, 140) to (900, 560), a slope of 1.4. Going back 20 in x
    // means 28 in y, so (880, 532) lies on the line.
    click(at(0.9, 0.8) - QPointF(20, 28));
    EXPECT_EQ(figs.activeFigureStrokeID.get(), dashed.id);
    EXPECT_TRUE(figs.figureStrokeDash());

    const QImage image = shot("figures-with-dots.png");
    // With select every figure shows dots: accent ends, white inner ones.
    const CanvasFigureStroke& line = figs.figureStrokes.get()[1];
    EXPECT_TRUE(colorNear(image.pixelColor(at(line.points[0].x(), line.points[0].y()).toPoint()), KVTheme::accent(), 40));
    EXPECT_TRUE(colorNear(image.pixelColor(at(line.points[1].x(), line.points[1].y()).toPoint()), Qt::white, 30));
}

TEST_F(FigureCanvas, SelectDragPicksTheNearestFigureOrClearsTheSelection) {
    CanvasFigureStroke a;
    a.kind = FigureDrawTool::line;
    a.points = {{0.1, 0.5}, {0.9, 0.5}};
    CanvasFigureStroke b = a;
    b.id = QUuid::createUuid();
    // The two lines lie at canvas y 350 and 393.75. A release at y 0.53125, which is 371.875, is
    // 21.875 from each, a tie that goes to the earlier figure a.
    b.points = {{0.1, 0.5625}, {0.9, 0.5625}};
    figs.figureStrokes = {a, b};
    figs.figureTool = FigureDrawTool::select;
    drag(at(0.3, 0.3), at(0.5, 0.53125));  // equally near both: the earlier one
    EXPECT_EQ(figs.activeFigureStrokeID.get(), a.id);
    EXPECT_EQ(editor.statusText(), "Figure selected — drag bend dots · double-click to add bend");
    // A release at canvas y 140 is far from both lines, so the selection is cleared.
    drag(at(0.3, 0.3), at(0.5, 0.2));
    EXPECT_FALSE(figs.activeFigureStrokeID->has_value());
    EXPECT_EQ(editor.statusText(), "No figure at click — SELECT only");
}

TEST_F(FigureCanvas, FigureMenuEnablingAndTargets) {
    std::vector<bool> enabled;
    EXPECT_EQ(menuTexts(std::nullopt, &enabled),
              (std::vector<QString>{"Duplicate Figure", "Add Bend", "—", "Flip Horizontal", "Flip Vertical", "—",
                                    "Delete Figure", "Merge All Figures"}));
    // Separators report as enabled; with no target and no figures every action is off.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, false, true, false, false}))
        << "no target and no figures: all off";

    CanvasFigureStroke a;
    a.kind = FigureDrawTool::line;
    a.points = {{0.1, 0.1}, {0.5, 0.3}};
    CanvasFigureStroke b = a;
    b.id = QUuid::createUuid();
    b.points = {{0.6, 0.6}, {0.8, 0.9}};
    figs.figureStrokes = {a, b};
    enabled.clear();
    menuTexts(std::nullopt, &enabled);
    // Duplicate stays off without a target, even with figures present; Merge All Figures, at index
    // 7, turns on.
    EXPECT_FALSE(enabled[0]);
    EXPECT_TRUE(enabled[7]) << "merge needs figures only";

    // The menu of figure a, while b is active, acts on a and leaves b alone.
    figs.activeFigureStrokeID = b.id;
    // Flipping a from its menu mirrors it within its own x range, from 0.1 to 0.5, so its first
    // point (0.1, 0.1) becomes (0.5, 0.1). It also makes a the active figure.
    choose(QStringLiteral("Flip Horizontal"), a.id);
    EXPECT_EQ(figs.activeFigureStrokeID.get(), a.id);
    EXPECT_EQ(figs.figureStrokes->front().points[0], QPointF(0.5, 0.1));
    EXPECT_EQ(figs.figureStrokes->back().points, b.points);
    // Twice from a's menu: both copies come from a.
    choose(QStringLiteral("Duplicate Figure"), a.id);
    choose(QStringLiteral("Duplicate Figure"), a.id);
    ASSERT_EQ(figs.figureStrokes->size(), 4u);
    // Both copies land at indexes 1 and 2, between a and b, and each is shifted by 0.03 from a's
    // flipped x of 0.5.
    EXPECT_NEAR(figs.figureStrokes.get()[1].points[0].x(), 0.53, 1e-9);
    EXPECT_NEAR(figs.figureStrokes.get()[2].points[0].x(), 0.53, 1e-9);
    // Merge from any figure's menu bakes them all.
    choose(QStringLiteral("Merge All Figures"), b.id);
    EXPECT_TRUE(figs.figureStrokes->empty());
    EXPECT_FALSE(figs.activeFigureStrokeID->has_value());
    EXPECT_EQ(editor.statusText(), "Figures merged into photo");
}

TEST(FigureOverlayGeometry, HitBandIsNinePointsEachSideAndCraftedFiguresOfferNothing) {
    CanvasFigureStroke f;
    f.kind = FigureDrawTool::line;
    f.points = {{0.1, 0.5}, {0.9, 0.5}};
    const QRectF display(0, 0, 1000, 700);
    // The line lies at canvas y 350. 358.5 is 8.5 away and hits; 360 is 10 away and misses. At
    // width 40, 368, which is 18 away, hits. A NaN point gives no hit and an empty view path.
    EXPECT_EQ(FigureOverlay::figureAtLine({f}, {500, 358.5}, display), f.id);
    EXPECT_EQ(FigureOverlay::figureAtLine({f}, {500, 360}, display), std::nullopt);
    f.strokeWidth = 40;
    EXPECT_EQ(FigureOverlay::figureAtLine({f}, {500, 368}, display), f.id) << "a wider line is its own target";
    f.points[1] = QPointF(std::nan(""), 0.5);
    EXPECT_EQ(FigureOverlay::figureAtLine({f}, {500, 350}, display), std::nullopt);
    EXPECT_TRUE(FigureOverlay::viewPath(f, display).isEmpty());
}
