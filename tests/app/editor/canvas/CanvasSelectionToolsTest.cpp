// The marquee and lasso drags and the outlines they leave on the canvas, and
// the quick mask's tint over the photo.
#include "CanvasTestSupport.h"
#include "RecordedToolGestures.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasSelectionTools.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ToolGestures.h"
#include "platform/tasks/Clock.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;
using CanvasSelectionTools::LassoGestureMode;

namespace {

// A uniform dark fill: none of its channels passes whiteish's 200 threshold, so any nearly white
// pixel in a shot was drawn by the canvas.
QImage flatDark(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 44, 52));
    return img;
}

// Converts first to RGBA8888 so each QImage row has the same byte order as the RGBA8 buffer. It
// then copies one row at a time, placing each at the buffer's own row stride.
imaging::Image engineImage(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer p = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(p.data.data() + std::size_t(y) * p.bytesPerRow(), rgba.constScanLine(y), p.bytesPerRow());
    return imaging::Image::fromPixels(std::move(p));
}

// All three channels must be above 200; one dim channel is enough to fail.
bool whiteish(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

// Whether any pixel within `reach` of p is nearly white.
bool whiteNear(const QImage& shot, QPoint p, int reach = 2) {
    // Scans a square (2·reach+1) pixels wide around p, for example 25 pixels for reach 2, so a
    // dashed or antialiased line counts as present even when its exact pixel is dark; points
    // outside the shot are skipped.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (shot.rect().contains(q) && whiteish(shot.pixelColor(q))) return true;
        }
    return false;
}

// Records the lasso paths the canvas hands over, and keeps a fixed selection.
struct LassoRecorder : CanvasEditorBridge {
    // The base gets a null editor, so everything the canvas asks must come from the overrides
    // below.
    explicit LassoRecorder(QImage preview) : CanvasEditorBridge(nullptr), preview(std::move(preview)) {}
    QImage preview;
    std::optional<QRectF> selection;
    // Each path handed over on release, with its mode, in arrival order; the tests read the last
    // one.
    std::vector<std::pair<LassoGestureMode, std::vector<QPointF>>> commits;
    // Brush callback names in call order ("begin", "dab", "end"), so a test can check what a press
    // started.
    QStringList calls;

    QImage previewImage() const override { return preview; }
    QSizeF imagePixelSize() const override { return QSizeF(preview.size()); }
    QUuid documentIdentity() const override { return id; }
    QString watchedFileName() const override { return QStringLiteral("a.png"); }
    std::optional<QRectF> selectionNormalized() const override { return selection; }
    // Created once per recorder, so documentIdentity answers the same on every call and the canvas
    // sees no change of photo mid-drag.
    QUuid id = QUuid::createUuid();

    // What the lasso and brush gestures ask of the editor (RecordedToolGestures).
    void commitLasso(LassoGestureMode mode, const std::vector<QPointF>& p) { commits.push_back({mode, p}); }
    void beginBrushStroke() { calls << QStringLiteral("begin"); }
    void applyBrush(QPointF) { calls << QStringLiteral("dab"); }
    void endBrushStroke() { calls << QStringLiteral("end"); }
};

// The static_cast relies on the predicate in LassoGestures, which returns true only when the
// bridge is a LassoRecorder.
LassoRecorder& lassoBridge(const CanvasContext& ctx) { return static_cast<LassoRecorder&>(*ctx.editor); }

// The lasso and brush gestures over the recorder.
struct LassoGestures : RecordedToolGestures {
    LassoGestures()
        : RecordedToolGestures([](const CanvasEditorBridge* b) { return dynamic_cast<const LassoRecorder*>(b) != nullptr; }) {
        using namespace ToolGestures;
        // One entry per lasso mode, and each forwards the finished path and its mode to
        // commitLasso; the brush stroke below is what the quick mask press reaches.
        for (LassoGestureMode mode : {LassoGestureMode::freehand, LassoGestureMode::polygonal, LassoGestureMode::magnetic})
            put(lasso(mode), lasso(mode, [](const CanvasContext& c, LassoGestureMode m, const std::vector<QPointF>& p) {
                    lassoBridge(c).commitLasso(m, p);
                }));
        put(brushStroke(), brushStroke(StrokeOps{
                               [](const CanvasContext& c) { lassoBridge(c).beginBrushStroke(); },
                               [](const CanvasContext& c, QPointF at) { lassoBridge(c).applyBrush(at); },
                               [](const CanvasContext& c) { lassoBridge(c).endBrushStroke(); },
                           }));
    }
};

// A canvas 1000 × 700 over the editor showing a 2000 × 1400 photo: fitted at
// half size, so canvas point (x, y) is the normalized point (x / 1000, y / 700).
struct SelectionCanvasTest : ::testing::Test {
    // Time moves only when the test advances it.
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // After the app: its start-up registration fills the table first.
    LassoGestures recorded;
    std::unique_ptr<ImageCanvasView> canvas;

    void open(const QImage& picture) {
        app.editor->replaceDocument(std::make_shared<ImageDocument>(engineImage(picture)), true);
    }
    // A 2000 × 1400 picture in a 1000 × 700 canvas fits at exactly half size. processEvents lets
    // the show and resize settle before the first synthesized press.
    void makeCanvas(const QImage& picture = flatDark(2000, 1400)) {
        open(picture);
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), true, false);
        canvas->resize(1000, 700);
        canvas->show();
        QCoreApplication::processEvents();
    }
    // The canvas takes ownership of the bridge; the raw pointer stays usable while the canvas
    // holds it. Its preview has the same 2000 × 1400 size, so the half-size mapping still holds.
    LassoRecorder* recorder() {
        auto rec = std::make_unique<LassoRecorder>(flatDark(2000, 1400));
        LassoRecorder* raw = rec.get();
        canvas->setEditorBridge(std::move(rec));
        return raw;
    }
    SelectionPart& sel() { return app.editor->selection(); }
    // Pending repaints from property changes are processed first, so the grab shows the latest
    // state.
    QImage shot() {
        QCoreApplication::processEvents();
        return canvas->grab().toImage();
    }
};

}  // namespace

// ---- marquee ------------------------------------------------------------------

TEST_F(SelectionCanvasTest, MarqueeStartsAtThePressThoughRecognisedAfterTwoPoints) {
    makeCanvas();
    app.editorScreen().activeStudioTool = StudioTool::marquee;
    press(canvas.get(), {100, 100});
    // One point of travel is below the two points that make a drag.
    move(canvas.get(), {101, 100});  // under 2 points: no drag yet
    EXPECT_FALSE(sel().marqueeDragStartNorm().has_value());
    move(canvas.get(), {300, 240});
    ASSERT_TRUE(sel().marqueeDragStartNorm().has_value());
    // Recorded at the press, not at the move that started the drag: (100, 100) becomes (100 /
    // 1000, 100 / 700).
    EXPECT_EQ(*sel().marqueeDragStartNorm(), QPointF(0.1, 100.0 / 700));
    move(canvas.get(), {50, 30});  // back past the start: the same start, the other corner
    // Dragging to (50, 30) puts the free corner above and left of the start, and the rectangle is
    // normalized: (0.05, 30/700) to (0.1, 100/700).
    EXPECT_EQ(*sel().selectionNormalized(), QRectF(QPointF(0.05, 30.0 / 700), QPointF(0.1, 100.0 / 700)));
    move(canvas.get(), {300, 240});
    release(canvas.get(), {300, 240});
    EXPECT_FALSE(sel().marqueeDragStartNorm().has_value());
    // The release at (300, 240) gives width (300 − 100) / 1000 = 0.2 and height (240 − 100) / 700
    // = 0.2.
    const QRectF r = *sel().selectionNormalized();
    EXPECT_NEAR(r.x(), 0.1, 1e-12);
    EXPECT_NEAR(r.y(), 100.0 / 700, 1e-12);
    EXPECT_NEAR(r.width(), 0.2, 1e-12);
    EXPECT_NEAR(r.height(), 0.2, 1e-12);
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Rectangular selection \u00B7 Feather 0"));
}

TEST_F(SelectionCanvasTest, ASliverShowsOnlyWhileItIsBeingDragged) {
    makeCanvas();
    app.editorScreen().activeStudioTool = StudioTool::marquee;
    press(canvas.get(), {500, 200});
    // 1.5 canvas points at 1000 points per unit is 0.0015 normalized.
    move(canvas.get(), {501.5, 500});  // 0.0015 wide
    EXPECT_TRUE(whiteNear(shot(), {500, 210})) << "drawn during the drag";
    release(canvas.get(), {501.5, 500});
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Selection too small"));
    EXPECT_FALSE(sel().selectionNormalized().has_value());
    // The same 0.0015 width set directly after the drag draws nothing, while 0.0025 (2.5 points)
    // does.
    sel().selectionNormalized = QRectF(0.5, 200.0 / 700, 0.0015, 0.4);
    EXPECT_FALSE(whiteNear(shot(), {500, 210})) << "not drawn once the drag is over";
    sel().selectionNormalized = QRectF(0.5, 200.0 / 700, 0.0025, 0.4);
    EXPECT_TRUE(whiteNear(shot(), {500, 210}));
}

TEST_F(SelectionCanvasTest, OutlinesFollowZoomAndPanHideWhileComparingAndTakeNoClick) {
    makeCanvas();
    // At half size this is canvas (250, 175) to (750, 525), so (253, 176) lies on the top edge's
    // dashes.
    sel().selectionNormalized = QRectF(0.25, 0.25, 0.5, 0.5);
    // Corners at (250, 175) and (750, 525); dashes run from the top left corner.
    QImage s = shot();
    EXPECT_TRUE(whiteNear(s, {253, 176}, 1));
    EXPECT_FALSE(whiteNear(s, {400, 350}, 3)) << "inside only a faint fill";
    // Zoom 2, pan (100, 50): the display rectangle is (−400, −300, 2000, 1400).
    app.editorScreen().zoomScale = 2;
    app.editorScreen().canvasPanOffset = QSizeF(100, 50);
    s = shot();
    // The top-left corner now sits at (−400 + 0.25 · 2000, −300 + 0.25 · 1400) = (100, 50).
    EXPECT_TRUE(whiteNear(s, {103, 51}, 1));
    EXPECT_FALSE(whiteNear(s, {253, 176}, 2));
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    s = shot();
    EXPECT_FALSE(whiteNear(s, {103, 51}, 3)) << "the ellipse leaves the corner";
    // The ellipse's top lies midway along the edge: x = −400 + 0.5 · 2000 = 600, y = 50.
    EXPECT_TRUE(whiteNear(s, {600, 51}, 5)) << "and touches the top edge's middle";
    app.editorScreen().compareOriginal = true;
    EXPECT_FALSE(whiteNear(shot(), {600, 51}, 5));
    app.editorScreen().compareOriginal = false;

    // A press on the outline reaches the photo's own drag: here a brush stroke.
    app.editorScreen().zoomScale = 1;
    app.editorScreen().canvasPanOffset = QSizeF(0, 0);
    // The recorder holds the same rectangle, so the outline is drawn where the press lands, and
    // the quick mask tool's press still goes to the brush.
    LassoRecorder* rec = recorder();
    rec->selection = QRectF(0.25, 0.25, 0.5, 0.5);
    app.editorScreen().activeStudioTool = StudioTool::quickMask;
    press(canvas.get(), {253, 176});
    release(canvas.get(), {253, 176});
    EXPECT_EQ(rec->calls.value(0), QStringLiteral("begin"));
}

// ---- lasso --------------------------------------------------------------------

TEST(LassoRecording, PointsFiveEighthsOfASpacingApartKeepEverySecondOrFifth) {
    struct Case {
        LassoGestureMode mode;
        int every;
    } cases[] = {{LassoGestureMode::freehand, 2}, {LassoGestureMode::magnetic, 2}, {LassoGestureMode::polygonal, 5}};
    for (const Case& c : cases) {
        std::vector<QPointF> points;
        const QPointF start(0.3, 0.4);
        for (int i = 1; i <= 20; ++i)
            CanvasSelectionTools::recordLassoPoint(points, start, start + QPointF(0.0025 * i, 0), c.mode);
        std::vector<QPointF> expected = {start};
        for (int i = 1; i <= 20; i += c.every) expected.push_back(start + QPointF(0.0025 * i, 0));
        ASSERT_EQ(points.size(), expected.size()) << int(c.mode);
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_NEAR(points[k].x(), expected[k].x(), 1e-12);
            // Every point is on the y = 0.4 line, so y must match exactly.
            EXPECT_EQ(points[k].y(), expected[k].y());
        }
    }
    // Tiny moves near the last point add nothing.
    std::vector<QPointF> points = {{0.5, 0.5}, {0.51, 0.5}};
    CanvasSelectionTools::recordLassoPoint(points, {0.5, 0.5}, {0.512, 0.502}, LassoGestureMode::freehand);
    EXPECT_EQ(points.size(), 2u);
}

TEST_F(SelectionCanvasTest, LassoDragHandsItsRecordedPathOverWithoutTheReleasePoint) {
    makeCanvas();
    const std::pair<StudioTool, LassoGestureMode> tools[] = {{StudioTool::lasso, LassoGestureMode::freehand},
                                                             {StudioTool::polygonalLasso, LassoGestureMode::polygonal},
                                                             {StudioTool::magneticLasso, LassoGestureMode::magnetic}};
    LassoRecorder* rec = recorder();
    for (const auto& [tool, mode] : tools) {
        app.editorScreen().activeStudioTool = tool;
        press(canvas.get(), {100, 300});
        // Each move is 2.5 points, which is 0.0025 normalized, the same step as the unit test
        // above.
        for (int i = 1; i <= 12; ++i) move(canvas.get(), {100 + 2.5 * i, 300});
        release(canvas.get(), {190, 330});
        ASSERT_FALSE(rec->commits.empty());
        const auto& [gotMode, points] = rec->commits.back();
        EXPECT_EQ(gotMode, mode);
        // Twelve moves: freehand and magnetic keep moves 1, 3, 5, 7, 9 and 11, and polygonal keeps
        // moves 1, 6 and 11, each plus the start.
        const std::size_t expected = mode == LassoGestureMode::polygonal ? 4 : 7;  // start + moves 1, 6, 11 or 1, 3…11
        EXPECT_EQ(points.size(), expected);
        EXPECT_EQ(points.front(), QPointF(0.1, 300.0 / 700)) << "begins where the button went down";
        // In both cases the last kept point is move 11: (100 + 27.5) / 1000 = 0.1275. The release
        // at (190, 330) is not added.
        EXPECT_NEAR(points.back().x(), mode == LassoGestureMode::polygonal ? 0.1275 : 0.1275, 1e-9);
        // The draft in the canvas's shared state is emptied once the path has been handed over.
        EXPECT_TRUE(canvas->sharedState().get<CanvasSelectionTools::LassoDraft>().pointsNorm.empty());
    }
}

TEST_F(SelectionCanvasTest, AFlickIsNoLassoAndTheDraftShowsOnlyWhileDrawing) {
    makeCanvas();
    app.editorScreen().activeStudioTool = StudioTool::lasso;
    sel().selectionNormalized = QRectF(0.6, 0.6, 0.2, 0.2);
    press(canvas.get(), {100, 300});
    move(canvas.get(), {200, 300});
    EXPECT_TRUE(whiteNear(shot(), {102, 300}, 1)) << "the dashed path so far";
    // With only a straight stroke there is no closed path, so the release is refused with a hint
    // and the earlier selection stays.
    release(canvas.get(), {300, 300});
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Lasso \u2014 drag a closed path"));
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0.6, 0.6, 0.2, 0.2));
    EXPECT_FALSE(whiteNear(shot(), {102, 300}, 1));

    press(canvas.get(), {100, 300});
    move(canvas.get(), {200, 300});
    app.editorScreen().compareOriginal = true;
    EXPECT_FALSE(whiteNear(shot(), {102, 300}, 1)) << "hidden while comparing";
    app.editorScreen().compareOriginal = false;
    release(canvas.get(), {200, 300});
}

// Hidden, another photo, lost focus: the path and the marquee start are dropped.
TEST_F(SelectionCanvasTest, InterruptedDragsLeaveNoStaleOutline) {
    makeCanvas();
    app.editorScreen().activeStudioTool = StudioTool::lasso;
    press(canvas.get(), {100, 300});
    move(canvas.get(), {200, 300});
    move(canvas.get(), {200, 400});
    // After two moves the draft holds points, so the hide below has something to drop.
    ASSERT_FALSE(canvas->sharedState().get<CanvasSelectionTools::LassoDraft>().pointsNorm.empty());
    canvas->hide();
    EXPECT_TRUE(canvas->sharedState().get<CanvasSelectionTools::LassoDraft>().pointsNorm.empty());
    // Hiding drops the path without committing it, so no mask appears.
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value()) << "nothing committed";

    canvas->show();
    app.editorScreen().activeStudioTool = StudioTool::marquee;
    press(canvas.get(), {100, 100});
    move(canvas.get(), {400, 300});
    ASSERT_TRUE(sel().marqueeDragStartNorm().has_value());
    // An 800 × 600 photo changes the fit, so the old start no longer matches any point on it.
    open(flatDark(800, 600));  // another photo mid-drag
    QCoreApplication::processEvents();
    EXPECT_FALSE(canvas->dragInProgress());
    EXPECT_FALSE(sel().marqueeDragStartNorm().has_value());
    // The next drag starts afresh from its own press.
    press(canvas.get(), {600, 400});
    move(canvas.get(), {700, 500});
    // The new photo is no longer at half size, so the expected start comes from the canvas's own
    // mapping rather than a literal.
    EXPECT_NEAR(sel().marqueeDragStartNorm()->x(), canvas->geometry().normalizedPoint({600, 400}).x(), 1e-12);
    release(canvas.get(), {700, 500});
}

// ---- screenshots --------------------------------------------------------------

TEST_F(SelectionCanvasTest, ScreenshotsOfTheOutlinesAndTheQuickMaskTint) {
    makeCanvas(testPhoto(2000, 1400));
    sel().selectionNormalized = QRectF(0.2, 0.25, 0.45, 0.4);
    QImage s = shot();
    // The corner is at (0.2 · 1000, 0.25 · 700) = (200, 175).
    EXPECT_TRUE(whiteNear(s, {203, 176}, 1));
    s.save(shotPath(QStringLiteral("selection-marquee-rect.png")));
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    sel().selectionFeather = 10;
    shot().save(shotPath(QStringLiteral("selection-marquee-ellipse.png")));

    app.editorScreen().activeStudioTool = StudioTool::lasso;
    press(canvas.get(), {300, 200});
    for (int i = 0; i <= 40; ++i) {
        // t covers 5.5 radians, just short of a full turn. The sin(3t) factor swings the
        // horizontal radius between 0.2 and 1.0 times 200, which gives the path its lobes.
        const double t = i / 40.0 * 5.5;
        move(canvas.get(), {500 + 200 * std::cos(t) * (0.6 + 0.4 * std::sin(3 * t)), 350 + 150 * std::sin(t)});
    }
    shot().save(shotPath(QStringLiteral("selection-lasso-draft.png")));
    release(canvas.get(), {500, 350});
    s = shot();
    s.save(shotPath(QStringLiteral("selection-lasso-committed.png")));
    EXPECT_TRUE(app.editor->statusText().startsWith(QStringLiteral("Lasso selection")));

    // Quick mask: a few strokes, tinted over the photo.
    SelectionOps::deselectPixels(*app.editor);
    const QImage plain = shot();
    app.editorScreen().activeStudioTool = StudioTool::quickMask;
    app.editor->brush().activeStudioEffect = StudioTool::quickMask;
    SelectionOps::enterQuickMask(*app.editor);
    app.editor->brush().brushRadius = 60;
    app.editor->brush().brushHardness = 40;
    press(canvas.get(), {120, 600});
    // The stroke rises 0.4 points for each point to the right, from (120, 600) to (420, 480).
    for (int x = 120; x <= 420; x += 10) move(canvas.get(), {double(x), 600 - 0.4 * (x - 120)});
    release(canvas.get(), {420, 480});
    s = shot();
    s.save(shotPath(QStringLiteral("selection-quick-mask.png")));
    // (150, 588) lies on the stroke's centre line: 600 − 0.4 · (150 − 120) = 588.
    EXPECT_GT(s.pixelColor(150, 588).red() - plain.pixelColor(150, 588).red(), 60) << "the painted area is tinted red";
    // (800, 150) is far from every dab, so it must be unchanged pixel for pixel.
    EXPECT_EQ(s.pixelColor(800, 150), plain.pixelColor(800, 150)) << "unpainted: the photo as it was";
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Quick Mask \u00B7 paint"));
}
