#include "CanvasTestSupport.h"
#include "RecordedToolGestures.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasEmptyState.h"
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/tools/ToolGestures.h"
#include "platform/tasks/Clock.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Stands in for the editor: records what the canvas asks of it.
struct RecordingBridge : CanvasEditorBridge {
    explicit RecordingBridge(QImage preview, QSizeF pixels = QSizeF(0, 0))
        : CanvasEditorBridge(nullptr), preview(std::move(preview)), pixels(pixels) {}

    QImage preview;
    QSizeF pixels;
    double radius = 28;
    std::optional<StudioTool> effect;
    std::optional<QPointF> gradientStart;
    QString fileName = QStringLiteral("a.jpg");
    QUuid document = QUuid::createUuid();
    QStringList calls;
    std::vector<QPointF> dabs;
    std::vector<QPointF> samples;
    std::vector<std::pair<QPointF, QPointF>> fills;
    QString status;

    QImage previewImage() const override { return preview; }
    QSizeF imagePixelSize() const override { return pixels.isEmpty() ? QSizeF(preview.size()) : pixels; }
    std::optional<StudioTool> activeStudioEffect() const override { return effect; }
    double brushRadius() const override { return radius; }
    QString watchedFileName() const override { return fileName; }
    QUuid documentIdentity() const override { return document; }
    void clearLayerSelection() override { calls << QStringLiteral("clearSelection"); }
    void setStatusText(const QString& t) override { status = t; }

    // What the tools' gestures ask of the editor (RecordedToolGestures).
    std::optional<QPointF> gradientDragStartPixel() const { return gradientStart; }
    virtual void beginBrushStroke() { calls << QStringLiteral("begin"); }
    void applyBrush(QPointF at) {
        calls << QStringLiteral("dab");
        dabs.push_back(at);
    }
    virtual void endBrushStroke() { calls << QStringLiteral("end"); }
    void samplePaintColor(QPointF at) { samples.push_back(at); }
    void selectSubjectObject() { calls << QStringLiteral("subject"); }
    void setGradientDrag(std::optional<QPointF> s, std::optional<QPointF> e) {
        gradientStart = s;
        calls << (s ? QStringLiteral("gradientDrag") : QStringLiteral("gradientClear"));
    }
    void applyGradientFill(QPointF from, QPointF to) { fills.push_back({from, to}); }
};

RecordingBridge& recorder(const CanvasContext& ctx) { return static_cast<RecordingBridge&>(*ctx.editor); }

// The painting and tool gestures the canvas tests drive, over the recorder.
struct RecordedGestures : RecordedToolGestures {
    RecordedGestures()
        : RecordedToolGestures([](const CanvasEditorBridge* b) { return dynamic_cast<const RecordingBridge*>(b) != nullptr; }) {
        using namespace ToolGestures;
        put(brushStroke(), brushStroke(StrokeOps{
                               [](const CanvasContext& c) { recorder(c).beginBrushStroke(); },
                               [](const CanvasContext& c, QPointF at) { recorder(c).applyBrush(at); },
                               [](const CanvasContext& c) { recorder(c).endBrushStroke(); },
                           }));
        put(eyedropper(), eyedropper([](const CanvasContext& c, QPointF at) { recorder(c).samplePaintColor(at); }));
        put(objectSelect(), objectSelect([](const CanvasContext& c) { recorder(c).selectSubjectObject(); }));
        put(gradientFill(), gradientFill(GradientOps{
                                [](const CanvasContext& c, std::optional<QPointF> s, std::optional<QPointF> e) {
                                    recorder(c).setGradientDrag(s, e);
                                },
                                [](const CanvasContext& c) { return recorder(c).gradientDragStartPixel(); },
                                [](const CanvasContext& c, QPointF from, QPointF to) { recorder(c).applyGradientFill(from, to); },
                            }));
    }
};

struct CanvasFixture : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // After the app: its start-up registration fills the table first.
    RecordedGestures recorded;

    // A canvas 1000 × 700 showing a 2000 × 1400 photo: fitted exactly at
    // half size, so canvas point (x, y) is pixel (2x, 1400 − 2y) at zoom 1.
    std::unique_ptr<ImageCanvasView> makeCanvas(bool brush, RecordingBridge** out, bool figure = false) {
        auto canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), brush, figure);
        auto bridge = std::make_unique<RecordingBridge>(testPhoto(2000, 1400));
        *out = bridge.get();
        canvas->setEditorBridge(std::move(bridge));
        canvas->resize(1000, 700);
        canvas->show();
        QCoreApplication::processEvents();
        return canvas;
    }
};

}  // namespace

TEST_F(CanvasFixture, BrushDragIsOneStrokeWithDabsInImagePixels) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    rec->radius = 40;  // spacing 14 pixels = 7 points here
    press(canvas.get(), {100, 100});
    move(canvas.get(), {103, 100});   // 6 px: under one spacing
    move(canvas.get(), {135, 100});   // 70 px from the first dab: 5 dabs
    release(canvas.get(), {135, 100});
    ASSERT_FALSE(rec->calls.isEmpty());
    EXPECT_EQ(rec->calls.first(), QStringLiteral("begin"));
    EXPECT_EQ(rec->calls.last(), QStringLiteral("end"));
    EXPECT_EQ(rec->calls.count(QStringLiteral("begin")), 1);
    EXPECT_EQ(rec->calls.count(QStringLiteral("end")), 1);
    ASSERT_EQ(rec->dabs.size(), 7u);  // press, five along the way, release
    EXPECT_EQ(rec->dabs.front(), QPointF(200, 1200));
    EXPECT_EQ(rec->dabs[5], QPointF(270, 1200));
    EXPECT_EQ(rec->dabs.back(), QPointF(270, 1200));
    EXPECT_FALSE(canvas->dragInProgress());
}

TEST_F(CanvasFixture, AClickPaintsTwoDabsAndClearsTheLayerSelection) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    press(canvas.get(), {500, 350});
    release(canvas.get(), {500, 350});
    EXPECT_EQ(rec->calls, (QStringList{"begin", "dab", "dab", "end", "clearSelection"}));
    EXPECT_EQ(rec->dabs[0], rec->dabs[1]);
}

// However a stroke is interrupted, it is closed, and the next drag opens its own.
TEST_F(CanvasFixture, InterruptedStrokesAlwaysEnd) {
    struct Case {
        const char* name;
        std::function<void(ImageCanvasView*, RecordingBridge*)> interrupt;
    };
    const Case cases[] = {
        {"hidden", [](ImageCanvasView* c, RecordingBridge*) { c->hide(); }},
        {"photo gone",
         [](ImageCanvasView* c, RecordingBridge* r) {
             r->preview = QImage();
             c->update();
             QCoreApplication::processEvents();
             // The refresh that notices the missing photo comes with the next change.
             c->appModel()->showHistogram = !c->appModel()->showHistogram();
             QCoreApplication::processEvents();
         }},
        {"photo replaced",
         [](ImageCanvasView* c, RecordingBridge* r) {
             r->fileName = QStringLiteral("b.jpg");
             c->appModel()->showHistogram = !c->appModel()->showHistogram();
             QCoreApplication::processEvents();
         }},
        {"another photo, same name, before any refresh",
         [](ImageCanvasView* c, RecordingBridge* r) {
             r->document = QUuid::createUuid();
             move(c, {160, 120});
         }},
        {"release lost", [](ImageCanvasView* c, RecordingBridge*) {
             send(c, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
         }},
        {"window deactivated", [](ImageCanvasView* c, RecordingBridge*) {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(c, &e);
         }},
        {"disabled", [](ImageCanvasView* c, RecordingBridge*) { c->setEnabled(false); }},
    };
    for (const Case& k : cases) {
        RecordingBridge* rec = nullptr;
        auto canvas = makeCanvas(true, &rec);
        press(canvas.get(), {100, 100});
        move(canvas.get(), {150, 120});
        k.interrupt(canvas.get(), rec);
        EXPECT_EQ(rec->calls.count(QStringLiteral("begin")), 1) << k.name;
        EXPECT_EQ(rec->calls.count(QStringLiteral("end")), 1) << k.name;
        EXPECT_FALSE(canvas->dragInProgress()) << k.name;
        // The release that may still arrive does not close anything twice.
        release(canvas.get(), {150, 120});
        EXPECT_EQ(rec->calls.count(QStringLiteral("end")), 1) << k.name;
    }
}

// A photo that arrived before the press, with no refresh since, is the one
// the press starts on: the drag carries on instead of ending at its first move.
TEST_F(CanvasFixture, APressRightAfterAnotherPhotoArrivesStartsOnIt) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    rec->document = QUuid::createUuid();
    press(canvas.get(), {100, 100});
    move(canvas.get(), {150, 120});
    EXPECT_TRUE(canvas->dragInProgress());
    release(canvas.get(), {150, 120});
    EXPECT_EQ(rec->calls.count(QStringLiteral("begin")), 1);
    EXPECT_EQ(rec->calls.count(QStringLiteral("end")), 1);
    EXPECT_GT(rec->dabs.size(), 2u) << "dabs along the drag";

    app.editorScreen().activeStudioTool = StudioTool::handTool;
    QCoreApplication::processEvents();
    const QSizeF before = app.editorScreen().canvasPanOffset();
    rec->document = QUuid::createUuid();
    press(canvas.get(), {100, 100});
    move(canvas.get(), {160, 130});
    release(canvas.get(), {160, 130});
    EXPECT_NE(app.editorScreen().canvasPanOffset(), before) << "the hand panned";
}

TEST_F(CanvasFixture, DestroyingTheCanvasMidStrokeClosesTheStroke) {
    // The bridge dies with the canvas, so it reports to a list outside.
    struct Spy : RecordingBridge {
        using RecordingBridge::RecordingBridge;
        QStringList* out = nullptr;
        void beginBrushStroke() override { *out << QStringLiteral("begin"); }
        void endBrushStroke() override { *out << QStringLiteral("end"); }
    };
    QStringList seen;
    auto canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), true, false);
    auto spy = std::make_unique<Spy>(testPhoto(2000, 1400));
    spy->out = &seen;
    canvas->setEditorBridge(std::move(spy));
    canvas->resize(1000, 700);
    canvas->show();
    press(canvas.get(), {100, 100});
    move(canvas.get(), {120, 100});
    canvas.reset();
    EXPECT_EQ(seen, (QStringList{"begin", "end"}));
}

TEST_F(CanvasFixture, ViewOnlyCanvasPansAfterTenPointsAndKeepsTheWholeTranslation) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(false, &rec);
    app.editorScreen().activeStudioTool = StudioTool::paint;  // no tool drags on a view-only canvas
    press(canvas.get(), {500, 300});
    move(canvas.get(), {506, 300});
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
    move(canvas.get(), {530, 290});
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(30, -10));
    EXPECT_EQ(canvas->panDragStart(), QSizeF(0, 0));
    release(canvas.get(), {530, 290});
    EXPECT_FALSE(canvas->panDragStart().has_value());
    EXPECT_TRUE(rec->dabs.empty());
    // A second drag starts from where the first left the photo.
    press(canvas.get(), {500, 300});
    move(canvas.get(), {480, 300});
    release(canvas.get(), {480, 300});
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(10, -10));
}

TEST_F(CanvasFixture, ToolsRouteToTheirOwnOperations) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);

    // The editor's effect applies when the app has no tool; the app's tool wins.
    rec->effect = StudioTool::eyedropper;
    press(canvas.get(), {250, 175});
    move(canvas.get(), {260, 175});
    release(canvas.get(), {260, 175});
    ASSERT_EQ(rec->samples.size(), 1u);
    EXPECT_EQ(rec->samples[0], QPointF(520, 1050));  // the release position
    app.editorScreen().activeStudioTool = StudioTool::objectSelect;
    press(canvas.get(), {900, 600});
    release(canvas.get(), {900, 600});
    EXPECT_EQ(rec->calls.count(QStringLiteral("subject")), 1);
    EXPECT_EQ(rec->samples.size(), 1u);

    // Gradient: dragged inside, applied from start to end; dragged off the photo, cleared.
    app.editorScreen().activeStudioTool = StudioTool::gradientFill;
    press(canvas.get(), {100, 100});
    move(canvas.get(), {200, 150});
    release(canvas.get(), {200, 150});
    ASSERT_EQ(rec->fills.size(), 1u);
    EXPECT_EQ(rec->fills[0].first, QPointF(200, 1200));
    EXPECT_EQ(rec->fills[0].second, QPointF(400, 1100));
    rec->gradientStart.reset();
    rec->calls.clear();
    app.editorScreen().canvasViewMode = CanvasViewMode::actual;  // the photo now overflows; shrink it to test leaving
    QCoreApplication::processEvents();
    app.editorScreen().canvasViewMode = CanvasViewMode::fit;
    QCoreApplication::processEvents();
    app.editorScreen().zoomScale = 0.5;  // photo 500 × 350 in the middle
    press(canvas.get(), {500, 350});
    move(canvas.get(), {520, 360});
    release(canvas.get(), {990, 690});  // off the photo
    EXPECT_EQ(rec->fills.size(), 1u);
    EXPECT_EQ(rec->calls.last(), QStringLiteral("gradientClear"));
}

TEST_F(CanvasFixture, ZoomToolClicksDragsAndReports) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    app.editorScreen().activeStudioTool = StudioTool::zoomTool;
    press(canvas.get(), {500, 350});
    release(canvas.get(), {502, 350});
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.25);
    EXPECT_EQ(rec->status, QStringLiteral("Zoom · 125%"));
    press(canvas.get(), {500, 350}, Qt::AltModifier);
    release(canvas.get(), {500, 350}, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.0);
    press(canvas.get(), {500, 350});
    move(canvas.get(), {500, 250});
    release(canvas.get(), {500, 250});  // 100 points up
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.5);
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));  // scales about the centre
}

TEST_F(CanvasFixture, DoubleClickResetsZoomPanAndViewMode) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    app.editorScreen().zoomScale = 3;
    app.editorScreen().canvasPanOffset = QSizeF(40, -20);
    QCoreApplication::processEvents();
    doubleClick(canvas.get(), {500, 350});
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.0);
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
    EXPECT_EQ(app.editorScreen().canvasViewMode(), CanvasViewMode::fit);
}

TEST_F(CanvasFixture, CtrlWheelAndPinchZoomPlainWheelPans) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    auto wheel = [&](QPoint angle, QPoint pixel, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(500, 350), canvas->mapToGlobal(QPointF(500, 350)), pixel, angle, Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.get(), &e);
    };
    wheel({0, 120}, {}, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.25);
    wheel({0, -240}, {}, Qt::ControlModifier);
    EXPECT_NEAR(app.editorScreen().zoomScale(), 0.8, 1e-12);
    wheel({0, -120}, {}, Qt::NoModifier);  // one notch down: the photo moves up
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, -48));
    wheel({0, 0}, {15, 5}, Qt::NoModifier);  // a touchpad's pixel scroll
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(15, -43));

    // A touchpad pinch scales live and commits within 0.05…64 when it ends.
    app.editorScreen().zoomScale = 8;
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(500, 350),
                              QPointF(500, 350), canvas->mapToGlobal(QPointF(500, 350)), value, QPointF(), 0);
        QApplication::sendEvent(canvas.get(), &e);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 1.0);   // × 2
    gesture(Qt::ZoomNativeGesture, 4.0);   // × 5 → 10
    EXPECT_DOUBLE_EQ(canvas->gestureMagnification(), 10.0);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 8.0);  // not committed while it runs
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 64.0);
    EXPECT_DOUBLE_EQ(canvas->gestureMagnification(), 1.0);
}

TEST_F(CanvasFixture, ChangingTheViewModeResetsZoomAndPanButNotOnFirstShow) {
    app.editorScreen().zoomScale = 2;
    app.editorScreen().canvasPanOffset = QSizeF(5, 5);
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 2.0);  // first show changes nothing
    app.editorScreen().canvasViewMode = CanvasViewMode::fill;
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.0);
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
    EXPECT_EQ(app.editorScreen().canvasViewMode(), CanvasViewMode::fill);
}

TEST_F(CanvasFixture, PressesBesideThePhotoStartNothing) {
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    app.editorScreen().zoomScale = 0.5;  // photo 500 × 350 centred
    QCoreApplication::processEvents();
    press(canvas.get(), {50, 50});
    move(canvas.get(), {400, 300});
    release(canvas.get(), {400, 300});
    EXPECT_TRUE(rec->calls.isEmpty());
    // Leaving the photo during a stroke keeps it open and resumes in a straight line.
    press(canvas.get(), {300, 200});
    move(canvas.get(), {100, 100});  // off the photo: no dab
    const size_t before = rec->dabs.size();
    move(canvas.get(), {310, 200});
    release(canvas.get(), {310, 200});
    EXPECT_GT(rec->dabs.size(), before);
    EXPECT_EQ(rec->calls.count(QStringLiteral("begin")), 1);
    EXPECT_EQ(rec->calls.count(QStringLiteral("end")), 1);
}

TEST_F(CanvasFixture, EmptyCanvasShowsTheInvitation) {
    ImageCanvasView canvas(&app.editorScreen(), true, false);
    canvas.resize(900, 600);
    canvas.show();
    QCoreApplication::processEvents();
    auto* empty = canvas.findChild<CanvasEmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(CanvasEmptyState::headline(), QString::fromUtf8("Drop a photo or right-click \u2192 Open\u2026"));
    EXPECT_EQ(CanvasEmptyState::hint(), QString::fromUtf8("TOOLS tab \u2192 drag to paint \u00b7 INSERT \u2192 Place Text Layer"));
    EXPECT_EQ(empty->openButton()->text(), QString::fromUtf8("Open Image\u2026"));
    EXPECT_EQ(empty->openButton()->text().size(), 11);  // the ellipsis is one character

    CanvasBackground bg(&app.editorScreen());
    auto* inner = new ImageCanvasView(&app.editorScreen(), false, false);
    bg.hold(inner);
    bg.resize(900, 600);
    bg.show();
    QCoreApplication::processEvents();
    const QImage shot = bg.grab().toImage();
    shot.save(shotPath(QStringLiteral("canvas-empty.png")));

    // With a photo the invitation goes away.
    app.editor->previewImage = OptionalBitmap(testPhoto(300, 200));
    QCoreApplication::processEvents();
    EXPECT_FALSE(empty->isVisible());
    app.editor->previewImage = OptionalBitmap();
    QCoreApplication::processEvents();
    EXPECT_TRUE(empty->isVisible());
}

// Screenshots at fit, 1:1 and 400 % with rulers on, through the real editor
// state and the backdrop, as the editor shows them.
TEST_F(CanvasFixture, ScreenshotsAtFitActualSizeAndFourHundredPercent) {
    app.editor->previewImage = OptionalBitmap(testPhoto(2400, 1600));
    app.editorScreen().showCanvasRulers = true;
    CanvasBackground bg(&app.editorScreen());
    auto* canvas = new ImageCanvasView(&app.editorScreen(), true, false);
    bg.hold(canvas);
    bg.resize(1000, 700);
    bg.show();
    QCoreApplication::processEvents();

    auto shoot = [&](const char* name) {
        QCoreApplication::processEvents();
        const QImage img = bg.grab().toImage().convertToFormat(QImage::Format_RGB32);
        img.save(shotPath(QString::fromLatin1(name)));
        return img;
    };
    const QImage fit = shoot("canvas-fit-rulers.png");
    // Photo 1000 × 666.7 with its top at 16.7: the middle is the photo's middle,
    // the band above its top edge shows the backdrop under the pinned ruler.
    EXPECT_NE(fit.pixelColor(500, 350), fit.pixelColor(500, 690));
    EXPECT_EQ(fit.pixelColor(500, 695).red(), fit.pixelColor(600, 695).red());  // backdrop below

    app.editorScreen().canvasViewMode = CanvasViewMode::actual;
    QCoreApplication::processEvents();
    const QImage actual = shoot("canvas-actual-rulers.png");
    app.editorScreen().canvasViewMode = CanvasViewMode::fit;
    QCoreApplication::processEvents();
    app.editorScreen().zoomScale = 4;
    const QImage zoomed = shoot("canvas-400-rulers.png");

    // At 400 % one photo pixel is 1.667 points: the 100-pixel grid lines are
    // 166.7 points apart around the centre.
    EXPECT_FALSE(zoomed.isNull());
    EXPECT_FALSE(actual.isNull());
    // Rulers: the corner square sits pinned at the canvas's top-left corner.
    const QColor corner = zoomed.pixelColor(3, 3);
    EXPECT_LT(corner.lightness(), 40);
}

// Through the real editor: a photo opened from a file shows fitted, a stroke
// on it opens the editor's stroke, and opening another photo mid-stroke closes it.
TEST_F(CanvasFixture, OpenedPhotoShowsAndAStrokeEndsWhenThePhotoIsReplaced) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("first.png"));
    const QString b = dir.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(testPhoto(600, 400).save(a));
    ASSERT_TRUE(testPhoto(300, 300).save(b));
    ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(a)));
    app.editorScreen().activeStudioTool = StudioTool::paint;

    ImageCanvasView canvas(&app.editorScreen(), true, false);
    canvas.resize(900, 600);
    canvas.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(canvas.displayImage().isNull());
    EXPECT_EQ(canvas.geometry().displayRect(), QRectF(0, 0, 900, 600));  // 3:2 fitted

    press(&canvas, {450, 300});
    move(&canvas, {470, 300});
    EXPECT_TRUE(app.editor->brush().isBrushStrokeActive());
    ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(b)));
    // A move that arrives before the canvas refreshes already ends the stroke.
    move(&canvas, {480, 300});
    EXPECT_FALSE(app.editor->brush().isBrushStrokeActive());
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.editor->brush().isBrushStrokeActive());
    EXPECT_FALSE(canvas.dragInProgress());
    EXPECT_EQ(canvas.geometry().displayRect(), QRectF(150, 0, 600, 600));
}

// A double click near a figure bends it instead of resetting the view.
TEST_F(CanvasFixture, DoubleClickOnAFigureAddsABendPoint) {
    app.editor->previewImage = OptionalBitmap(testPhoto(2000, 1400));
    ImageCanvasView canvas(&app.editorScreen(), false, true);
    canvas.resize(1000, 700);
    canvas.show();
    QCoreApplication::processEvents();
    CanvasFigureStroke line;
    line.points = {{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}};
    app.editor->figures().figureStrokes = std::vector<CanvasFigureStroke>{line};
    app.editorScreen().zoomScale = 2;  // photo 2000 × 1400 points, centred: (500, 350) is (0.5, 0.5)
    QCoreApplication::processEvents();

    doubleClick(&canvas, {700, 352});  // normalized (0.6, ~0.501): second segment
    ASSERT_EQ(app.editor->figures().figureStrokes()[0].points.size(), 4u);
    EXPECT_NEAR(app.editor->figures().figureStrokes()[0].points[2].x(), 0.6, 1e-9);
    EXPECT_EQ(app.editor->figures().activeFigureStrokeID(), line.id);
    EXPECT_EQ(app.editor->statusText(), QString::fromUtf8("Bend point added (4 points) \u2014 drag to shape"));
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 2.0);  // the view stays

    // Without figures the same double click resets the view.
    app.editor->figures().figureStrokes = std::vector<CanvasFigureStroke>{};
    app.editor->figures().activeFigureStrokeID = std::nullopt;
    ImageCanvasView plain(&app.editorScreen(), false, false);
    plain.resize(1000, 700);
    plain.show();
    QCoreApplication::processEvents();
    doubleClick(&plain, {700, 352});
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.0);

    // A drawing figure tool makes it a figure click, but with no figure near
    // (none at all) the view resets all the same.
    app.editorScreen().zoomScale = 2;
    app.editor->figures().figureTool = FigureDrawTool::arrow;
    doubleClick(&plain, {700, 352});
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 1.0);
}


// Tests of the registry itself see only the items they add: the program's own
// menus (which fill whenever a figure or layer exists) stand aside meanwhile.
struct ProgramRegistrationsAside {
    ProgramRegistrationsAside() { CanvasRegistrations::unregisterAll(); }
    ~ProgramRegistrationsAside() { CanvasRegistrations::registerAll(); }
};

TEST_F(CanvasFixture, ContextMenuOffersFigureLayerOrPhotoItems) {
    using ContextMenuRegistry::Menu;
    const ProgramRegistrationsAside aside;
    auto item = [](const char* text) {
        return [text](QMenu& m, EditorScreen&, std::optional<QUuid>) { m.addAction(QString::fromLatin1(text)); };
    };
    const int handles[] = {ContextMenuRegistry::add(Menu::photo, item("photo")),
                           ContextMenuRegistry::add(Menu::layer, item("layer")),
                           ContextMenuRegistry::add(Menu::figure, item("figure"))};
    auto texts = [&](ImageCanvasView& c) {
        QMenu m;
        c.fillContextMenu(m);
        QStringList out;
        for (QAction* a : m.actions()) out << (a->isSeparator() ? QStringLiteral("--") : a->text());
        return out;
    };
    ImageCanvasView canvas(&app.editorScreen(), true, false);
    EXPECT_EQ(texts(canvas), QStringList{"photo"});
    CanvasFigureStroke f;
    f.points = {{0.1, 0.1}, {0.2, 0.2}};
    app.editor->figures().figureStrokes = std::vector<CanvasFigureStroke>{f};
    EXPECT_EQ(texts(canvas), (QStringList{"figure", "--", "photo"}));
    app.editor->figures().activeFigureStrokeID = f.id;
    EXPECT_EQ(texts(canvas), (QStringList{"figure", "--"}));
    app.editor->layers().selectedLayerIDs = QSet<QUuid>{QUuid::createUuid()};
    EXPECT_EQ(texts(canvas), (QStringList{"figure", "--", "layer"}));
    app.editor->figures().figureStrokes = std::vector<CanvasFigureStroke>{};
    app.editor->figures().activeFigureStrokeID = std::nullopt;
    EXPECT_EQ(texts(canvas), QStringList{"layer"});
    for (int h : handles) ContextMenuRegistry::remove(h);
}

// Overlays registered by later parts of the editor draw in their row and take
// presses before the photo's drag.
TEST_F(CanvasFixture, RegisteredOverlaysDrawInTheirRowAndTakeTheirPresses) {
    struct Box : CanvasOverlay {
        QRectF norm{0.4, 0.4, 0.2, 0.2};
        int presses = 0, releases = 0, cancels = 0;
        bool isPresent(const CanvasContext& ctx) const override { return !ctx.displayImage.isNull(); }
        void paint(QPainter& p, const CanvasContext& ctx) override {
            p.fillRect(ctx.geometry.canvasRect(norm), Qt::magenta);
        }
        bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override {
            if (!ctx.geometry.canvasRect(norm).contains(e->position())) return false;
            ++presses;
            return true;
        }
        void mouseRelease(QMouseEvent*, const CanvasContext&) override { ++releases; }
        void cancelInteraction(const CanvasContext&) override { ++cancels; }
    };
    Box* made = nullptr;
    const int handle = CanvasExtensions::registerOverlay(CanvasLayerRow::crop, [&](ImageCanvasView&) {
        auto b = std::make_unique<Box>();
        made = b.get();
        return b;
    });
    RecordingBridge* rec = nullptr;
    auto canvas = makeCanvas(true, &rec);
    CanvasExtensions::removeOverlay(handle);
    ASSERT_NE(made, nullptr);
    app.editorScreen().showCanvasRulers = true;
    QCoreApplication::processEvents();

    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(500, 350), QColor(Qt::magenta));  // over the photo
    // Presses inside the box go to it, not to the brush; outside, the brush paints.
    press(canvas.get(), {500, 350});
    release(canvas.get(), {500, 350});
    EXPECT_EQ(made->presses, 1);
    EXPECT_EQ(made->releases, 1);
    EXPECT_TRUE(rec->calls.isEmpty());
    press(canvas.get(), {100, 100});
    release(canvas.get(), {100, 100});
    EXPECT_EQ(rec->calls.count(QStringLiteral("begin")), 1);
    // A press it holds when the canvas hides is cancelled.
    press(canvas.get(), {500, 350});
    canvas->hide();
    EXPECT_EQ(made->cancels, 1);
    // Canvases made after removal have no such overlay.
    RecordingBridge* rec2 = nullptr;
    auto later = makeCanvas(true, &rec2);
    EXPECT_NE(later->grab().toImage().pixelColor(500, 350), QColor(Qt::magenta));
}

// The brush-size ring: centred on the canvas whatever the pan, growing with
// zoom, and only on canvases that paint.
TEST_F(CanvasFixture, BrushRingSitsInTheCentreAndScalesWithZoom) {
    app.editor->previewImage = OptionalBitmap(testPhoto(2000, 1400));
    app.editor->masks().showBrushMask = true;
    app.editor->brush().brushRadius = 200;  // ring 60 points across at zoom 1
    app.editorScreen().canvasPanOffset = QSizeF(120, 80);
    ImageCanvasView painting(&app.editorScreen(), true, false), viewing(&app.editorScreen(), false, false);
    for (auto* c : {&painting, &viewing}) {
        c->resize(1000, 700);
        c->show();
    }
    QCoreApplication::processEvents();
    auto cyanAt = [](const QImage& img, int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.green() > 180 && c.blue() > 180 && c.red() < 120;
    };
    QImage shot = painting.grab().toImage();
    EXPECT_TRUE(cyanAt(shot, 500 + 29, 350) || cyanAt(shot, 500 + 28, 350));
    EXPECT_FALSE(cyanAt(viewing.grab().toImage(), 529, 350));
    app.editorScreen().zoomScale = 2;  // 120 points across
    QCoreApplication::processEvents();
    shot = painting.grab().toImage();
    EXPECT_TRUE(cyanAt(shot, 500 + 59, 350) || cyanAt(shot, 500 + 58, 350));
}

// A tool's drag and its overlay meet in the canvas's shared state: what the
// drag leaves there the overlay draws, on that canvas and no other.
TEST_F(CanvasFixture, ADragAndItsOverlayShareStateOnTheirCanvasOnly) {
    struct Draft {
        std::optional<QRectF> rect;
    };
    struct DraftDrag : CanvasDragHandler {
        void changed(const CanvasDragEvent& e, const CanvasContext& ctx) override {
            ctx.shared->get<Draft>().rect = QRectF(e.start, e.location).normalized();
        }
    };
    struct DraftOverlay : CanvasOverlay {
        bool isPresent(const CanvasContext& ctx) const override { return ctx.shared->get<Draft>().rect.has_value(); }
        void paint(QPainter& p, const CanvasContext& ctx) override {
            p.fillRect(*ctx.shared->get<Draft>().rect, Qt::magenta);
        }
    };
    const ToolGesture& marquee = ToolGestures::marquee();
    // The marquee's own drag steps aside for the draft one and comes back after.
    const auto* own = CanvasExtensions::dragFactory(marquee);
    const CanvasExtensions::DragFactory saved = own ? *own : CanvasExtensions::DragFactory{};
    CanvasExtensions::registerDrag(marquee, [](ImageCanvasView&) { return std::make_unique<DraftDrag>(); });
    const int overlay = CanvasExtensions::registerOverlay(
        CanvasLayerRow::marquee, [](ImageCanvasView&) { return std::make_unique<DraftOverlay>(); });
    RecordingBridge *recA = nullptr, *recB = nullptr;
    auto a = makeCanvas(true, &recA);
    auto b = makeCanvas(true, &recB);

    app.editorScreen().activeStudioTool = StudioTool::marquee;  // routed through its descriptor to the marquee drag
    press(a.get(), {100, 100});
    move(a.get(), {300, 200});
    release(a.get(), {300, 200});
    EXPECT_EQ(a->sharedState().get<Draft>().rect, QRectF(100, 100, 200, 100));
    EXPECT_EQ(a->grab().toImage().pixelColor(200, 150), QColor(Qt::magenta));
    EXPECT_FALSE(b->sharedState().get<Draft>().rect.has_value());
    EXPECT_NE(b->grab().toImage().pixelColor(200, 150), QColor(Qt::magenta));
    EXPECT_TRUE(recA->calls.isEmpty()) << "no brush stroke under the marquee";
    CanvasExtensions::removeDrag(marquee);
    CanvasExtensions::registerDrag(marquee, saved);
    CanvasExtensions::removeOverlay(overlay);
}

// A real right click, on the photo or on the invitation shown without one,
// asks the context-menu registry for the menu that fits.
TEST_F(CanvasFixture, RightClickReachesTheContextMenuRegistry) {
    using ContextMenuRegistry::Menu;
    const ProgramRegistrationsAside aside;
    std::vector<Menu> asked;
    std::vector<int> handles;
    for (Menu m : {Menu::photo, Menu::layer, Menu::figure})
        handles.push_back(ContextMenuRegistry::add(
            m, [&asked, m](QMenu&, EditorScreen&, std::optional<QUuid>) { asked.push_back(m); }));  // adds nothing: no menu opens

    ImageCanvasView canvas(&app.editorScreen(), true, false);
    canvas.resize(900, 600);
    canvas.show();
    QCoreApplication::processEvents();
    // Through the window, as the platform delivers it: the widget under the
    // pointer gets the context-menu event Qt makes of the press.
    auto rightClick = [&canvas] {
        QWindow* window = canvas.windowHandle();
        QTest::mouseClick(window, Qt::RightButton, {}, window->mapFromGlobal(canvas.mapToGlobal(QPoint(450, 300))));
        QCoreApplication::processEvents();
    };
    rightClick();
    EXPECT_EQ(asked, std::vector<Menu>{Menu::photo}) << "the empty canvas's invitation";

    asked.clear();
    app.editor->previewImage = OptionalBitmap(testPhoto(300, 200));
    QCoreApplication::processEvents();
    rightClick();
    EXPECT_EQ(asked, std::vector<Menu>{Menu::photo});

    asked.clear();
    app.editor->layers().selectedLayerIDs = QSet<QUuid>{QUuid::createUuid()};
    rightClick();
    EXPECT_EQ(asked, std::vector<Menu>{Menu::layer});
    for (int h : handles) ContextMenuRegistry::remove(h);
}
