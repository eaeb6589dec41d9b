// The canvas's own render of the photo: what it renders for a view, how it
// draws it, and what the chrome bar and navigator say about the view.
#include "CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/editor/canvas/CanvasChromeBar.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasScreenFrames.h"
#include "app/editor/canvas/CanvasScreenView.h"
#include "app/editor/canvas/CanvasViewport.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/ScreenRender.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include "platform/codecs/CodecFixtures.h"
#include "support/SyntheticPhoto.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvasTestSupport;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Largest difference of any channel between two ARGB32 premultiplied bitmaps.
int maxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return worst;
}

// Colour work the slider changes: per-pixel stages, the vignette included
// (it depends on where a pixel lies, so a wrong region offset shows).
ColorAdjustments sliderValues(double step) {
    ColorAdjustments a = ColorAdjustments::defaultValue();
    a.contrast = 1.0 + 0.01 * step;
    a.saturation = 1.2;
    a.exposure = 0.2;
    a.vignette = 0.5;
    return a;
}

// A real editor showing a photo made in code, on a canvas of 600 × 400.
struct ScreenFixture : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    std::unique_ptr<ImageCanvasView> canvas;

    // Frame pacing and the preview debounce run on the test's clock.
    void SetUp() override { app.editor->setClock(clock); }

    void showPhoto(const PixelBuffer& photo, QSize canvasSize = QSize(600, 400)) {
        const imaging::Image image = imaging::Image::fromPixels(photo);
        app.editor->replaceDocument(std::make_shared<ImageDocument>(QUuid::createUuid(), std::nullopt,
                                                                    QStringLiteral("photo.png"), image,
                                                                    ColorAdjustments::defaultValue()),
                                    true);
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
        canvas->resize(canvasSize);
        canvas->show();
        settle();
    }

    // The whole photo adjusted and rendered at `scale`, then cut to `region`:
    // what the screen frame must equal.
    QImage reducedFullRender(const CanvasScreenView& v) const {
        const imaging::Image view = ScreenRender::adjustedView(app.editor->processor, app.editor->workingTiles(),
                                                               app.editor->adjustments.get(), std::nullopt, v.scale);
        // Through the editor's own context, over the whole view.
        QImage full;
        EXPECT_TRUE(app.editor->processor.context()->renderToARGB32(view, view.extent(), full));
        EXPECT_EQ(full.size(), v.grid);
        return full.copy(v.region);
    }
};

}  // namespace

TEST(CanvasScreenView, RegionCoversTheVisiblePartInWholeGridPixels) {
    struct Case {
        const char* name;
        QRectF display;
        QSize photo;
        double scale;
        QSize grid;
        QRect region;
    };
    const Case cases[] = {
        // Fitted 6000 × 4000 in 1380 × 860: drawn 1290 × 860, rendered at that size, all of it.
        {"fit", {45, 0, 1290, 860}, {6000, 4000}, 0.215, {1290, 860}, {0, 0, 1290, 860}},
        // Zoomed past 1:1: photo pixels, only those under the canvas.
        {"400%", {-2000, -1000, 4000, 2000}, {1000, 500}, 1.0, {1000, 500}, {500, 250, 345, 215}},
        // Half off the left and top edges.
        {"edges", {-300, -100, 600, 400}, {1200, 800}, 0.5, {600, 400}, {300, 100, 300, 300}},
        // Entirely beside the canvas: nothing to render.
        {"off screen", {2000, 0, 600, 400}, {600, 400}, 1.0, {600, 400}, {}},
    };
    for (const Case& c : cases) {
        const CanvasScreenView v = CanvasScreenView::forDisplay(c.display, QSizeF(1380, 860), 1.0, c.photo);
        EXPECT_NEAR(v.scale, c.scale, 1e-9) << c.name;
        EXPECT_EQ(v.grid, c.grid) << c.name;
        EXPECT_EQ(v.region, c.region) << c.name;
        if (!c.region.isEmpty()) {
            EXPECT_TRUE(CanvasScreenView::targetRect(c.display, v.grid, v.region)
                            .contains(c.display.intersected(QRectF(0, 0, 1380, 860))))
                << c.name;
        }
    }
    EXPECT_TRUE(CanvasScreenView::drawsUnscaled({45, 0, 1290, 860}, {1290, 860}, 1.0));
    EXPECT_FALSE(CanvasScreenView::drawsUnscaled({0, 0, 4000, 2000}, {1000, 500}, 1.0));
}

// The frame the canvas renders for a view equals the reduced render of the
// whole photo, cut to the visible part, at fitted, zoomed and panned views
// whose edges lie on and off the canvas.
TEST_F(ScreenFixture, VisibleRegionRenderEqualsTheReducedFullRender) {
    showPhoto(testsupport::makeSyntheticPhoto(1500, 1000));
    app.editor->adjustments = sliderValues(20);
    struct View {
        const char* name;
        CanvasViewMode mode;
        double zoom;
        QSizeF pan;
    };
    const View views[] = {
        {"fit", CanvasViewMode::fit, 1.0, {0, 0}},
        {"fit panned off the top left", CanvasViewMode::fit, 1.0, {-170.5, -95.25}},
        {"zoom 1.9, right edge", CanvasViewMode::fit, 1.9, {-420, 33}},
        {"zoom 3.7 (past 1:1), bottom left", CanvasViewMode::fit, 3.7, {900, -640}},
        {"1:1 centred", CanvasViewMode::actual, 1.0, {0, 0}},
        {"fill, odd pan", CanvasViewMode::fill, 1.3, {77.3, -12.6}},
    };
    for (const View& v : views) {
        app.editorScreen().canvasViewMode = v.mode;
        settle();  // the mode change resets zoom and pan
        app.editorScreen().zoomScale = v.zoom;
        app.editorScreen().canvasPanOffset = v.pan;
        for (int i = 0; i < 2; ++i) {
            settle();
            clock.advance(CanvasScreenFrames::kFrameIntervalMs);  // the next frame may start
        }
        ASSERT_TRUE(canvas->screenFrames().frame()) << v.name;
        const CanvasScreenFrames::Frame& f = *canvas->screenFrames().frame();
        const CanvasScreenView wanted = CanvasScreenView::forDisplay(canvas->geometry().displayRect(),
                                                                     QSizeF(canvas->size()), 1.0, QSize(1500, 1000));
        EXPECT_EQ(f.view, wanted) << v.name;
        EXPECT_FALSE(f.view.isEmpty()) << v.name;
        EXPECT_LE(maxDifference(f.pixels, reducedFullRender(f.view)), 1) << v.name;
        canvas->grab();
        EXPECT_TRUE(canvas->paintedScreenFrame()) << v.name;
        // The drag goes on over this view: its pixels are kept from the
        // second frame on, and the frames still equal the full render.
        for (int step : {35, 36, 37}) {
            app.editor->adjustments = sliderValues(step);
            for (int i = 0; i < 2; ++i) {
                settle();
                clock.advance(CanvasScreenFrames::kFrameIntervalMs);
            }
        }
        const CanvasScreenFrames::Frame& later = *canvas->screenFrames().frame();
        EXPECT_EQ(later.adjustments, sliderValues(37)) << v.name;
        EXPECT_EQ(later.view, wanted) << v.name;
        EXPECT_LE(maxDifference(later.pixels, reducedFullRender(later.view)), 1) << v.name << ", kept pixels";
        if (v.mode == CanvasViewMode::fit && v.zoom == 1.0 && v.pan.isNull())
            later.pixels.save(shotPath(QStringLiteral("canvas-kept-frame-fit.png")));
        app.editor->adjustments = sliderValues(20);
    }
}

// At 1:1 one photo pixel is one screen pixel: a checker of single pixels
// shows as a checker of single pixels, every pixel of it.
TEST_F(ScreenFixture, OneToOneDrawsAOnePixelCheckerAsOne) {
    PixelBuffer checker = PixelBuffer::allocate(120, 80, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            std::uint8_t* d = checker.data.data() + (std::size_t(y) * 120 + x) * 4;
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            d[0] = d[1] = d[2] = v;
            d[3] = 255;
        }
    showPhoto(checker, QSize(300, 200));
    app.editorScreen().canvasViewMode = CanvasViewMode::actual;
    settle();
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(shotPath(QStringLiteral("canvas-one-to-one-checker.png")));
    ASSERT_TRUE(canvas->paintedScreenFrame());
    // The photo sits centred: 120 × 80 at (90, 60).
    EXPECT_EQ(canvas->geometry().displayRect(), QRectF(90, 60, 120, 80));
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const int want = (x + y) % 2 ? 255 : 0;
            if (qRed(shot.pixel(90 + x, 60 + y)) != want || qGreen(shot.pixel(90 + x, 60 + y)) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// A slider dragged through 50 values while renders finish in between, late
// and out of step: the canvas ends on the last value's pixels.
// The editor of an AppViewModel made while `work` stands in for the thread pool.
struct ManualWork {
    ManualWorkExecutor work;
    WorkExecutor* before = &WorkExecutor::standard();
    ManualWork() { WorkExecutor::setStandard(&work); }
    ~ManualWork() { WorkExecutor::setStandard(before); }
};

TEST(CanvasScreenFrames, FiftyStepDragEndsOnTheLastValue) {
    ManualClock clock;
    ManualWork manual;
    ManualWorkExecutor& work = manual.work;
    auto appOwner = std::make_unique<AppViewModel>(AppViewModel::Options{.clock = &clock});
    AppViewModel& app = *appOwner;
    ImageEditorViewModel& editor = *app.editor;
    editor.setClock(clock);
    const imaging::Image photo = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(900, 600));
    editor.replaceDocument(std::make_shared<ImageDocument>(QUuid::createUuid(), std::nullopt, QStringLiteral("p.png"),
                                                           photo, ColorAdjustments::defaultValue()),
                           true);
    work.finishAll();
    auto canvasOwner = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
    ImageCanvasView& canvas = *canvasOwner;
    canvas.resize(500, 340);
    canvas.show();
    settle();
    work.finishAll();

    for (int step = 1; step <= 50; ++step) {
        editor.adjustments = sliderValues(step);
        settle();  // the canvas asks for a frame
        if (step % 3 == 0) clock.advance(16);
        if (step % 7 == 0 && work.pendingCount() > 0) work.finish(work.pendingCount() - 1);
    }
    // The drag pauses: pacing lets the waiting request go, renders finish.
    for (int i = 0; i < 10 && (work.pendingCount() > 0 || canvas.screenFrames().hasWaitingRequest()); ++i) {
        clock.advance(50);
        work.finishAll();
        settle();
    }
    ASSERT_TRUE(canvas.screenFrames().frame());
    const CanvasScreenFrames::Frame& f = *canvas.screenFrames().frame();
    EXPECT_EQ(f.adjustments, sliderValues(50));
    EXPECT_LT(canvas.screenFrames().rendersStarted(), 50u) << "requests made while one ran were merged";
    // The drag's frames come from the view's kept pixels, as a second ask of one view gives them.
    ScreenRender::ViewBase base;
    imaging::Image view;
    for (int ask = 0; ask < 2; ++ask)
        view = ScreenRender::adjustedView(editor.processor, editor.workingTiles(), sliderValues(50), std::nullopt,
                                          f.view.scale, &base, f.view.region);
    QImage expected;
    ASSERT_TRUE(ScreenRender::renderRegion(editor.processor, view, f.view.region, expected));
    EXPECT_EQ(maxDifference(f.pixels, expected), 0);
    // And the debounced preview follows with the same values.
    EXPECT_FALSE(editor.hasPendingPreviewUpdate());
    canvasOwner.reset();
    appOwner.reset();
    work.finishAll();
}

// Fit speaks its real percentage: a 6000 × 4000 photo in the default main
// window is not "100%".
TEST_F(ScreenFixture, FitLabelStatesTheRealPercentage) {
    app.editor->createBlankCanvas(6000, 4000, true);
    CanvasChromeBar bar(&app.editorScreen());
    canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
    canvas->resize(1380, 860);
    canvas->show();
    bar.show();
    settle();
    const QRectF shown = canvas->geometry().displayRect();
    const int percent = int(std::lround(shown.width() / 6000.0 * 100.0));
    EXPECT_EQ(percent, 22);  // 1380 × 860 holds the photo 1290 pixels wide
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("%1%").arg(percent));
    // 1:1 is 100 %, and zooming the fitted view doubles the real figure.
    app.editorScreen().canvasViewMode = CanvasViewMode::actual;
    settle();
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("100%"));
    app.editorScreen().canvasViewMode = CanvasViewMode::fit;
    settle();
    app.editorScreen().zoomScale = 2;
    settle();
    EXPECT_EQ(bar.percentLabel()->text(), QStringLiteral("43%"));
}

// The navigator's frame is the part of the photo on the canvas and moves
// with the view: panning the view right moves the frame right.
TEST_F(ScreenFixture, NavigatorFrameMovesRightWhenTheViewPansRight) {
    showPhoto(testsupport::makeSyntheticPhoto(600, 400));
    CanvasChromeBar bar(&app.editorScreen());
    bar.show();
    app.editorScreen().zoomScale = 2;
    settle();
    const QRectF centred = bar.navigator()->frameRect();
    // Half the photo is on the canvas: the frame covers half the thumbnail.
    EXPECT_NEAR(centred.width(), 0.5 * 150, 0.5);
    EXPECT_NEAR(centred.center().x(), 80, 0.5);
    // The image moves left on the canvas: the view goes right over the photo.
    app.editorScreen().canvasPanOffset = QSizeF(-200, 0);
    settle();
    const QRectF right = bar.navigator()->frameRect();
    EXPECT_GT(right.center().x(), centred.center().x() + 10);
    EXPECT_NEAR(right.center().y(), centred.center().y(), 1e-6);
    bar.grab().save(shotPath(QStringLiteral("canvas-navigator-panned-right.png")));
}

// Opening a large JPEG shows its reduced decode first, laid out where the
// full photo will be, and the full decode swaps in without moving it.
TEST(CanvasFirstSight, ReducedDecodeShowsFirstAndTheSwapKeepsItsPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("harbour.jpg"));
    codecs::EncodeOptions options;
    options.quality = 0.97;
    ASSERT_TRUE(fixtures::writeFile(path, codecs::encodeImage(testsupport::makeSyntheticPhoto(2800, 1400),
                                                              codecs::ImageFormat::JPEG, options)));
    ASSERT_GE(QFileInfo(path).size(), 256 * 1024) << "large enough to be worth a first look";

    ManualClock clock;
    ManualWork manual;
    ManualWorkExecutor& work = manual.work;
    auto appOwner = std::make_unique<AppViewModel>(AppViewModel::Options{.clock = &clock});
    AppViewModel& app = *appOwner;
    ImageEditorViewModel& editor = *app.editor;
    editor.setClock(clock);
    auto canvasOwner = std::make_unique<ImageCanvasView>(&app.editorScreen(), true, false);
    ImageCanvasView& canvas = *canvasOwner;
    canvas.resize(700, 500);
    canvas.show();
    settle();

    ASSERT_TRUE(editor.openImage(QUrl::fromLocalFile(path)));
    ASSERT_EQ(work.pendingCount(), 2) << "the first look and the full decode";
    work.finish(0);
    settle();
    ASSERT_TRUE(editor.firstSightImage().has_value());
    EXPECT_EQ(editor.firstSightImage()->width(), 1400) << "decoded at half size";
    EXPECT_EQ(editor.firstSightPixelSize(), QSize(2800, 1400));
    // The reduced decode's own codes, red and blue where they belong.
    const codecs::ReducedDecodeResult reduced = codecs::decodeReducedFile(path, 1280);
    ASSERT_TRUE(reduced.ok());
    ASSERT_EQ(reduced.pixels.width, 1400);
    for (const QPoint p : {QPoint(10, 10), QPoint(700, 350), QPoint(1399, 699)}) {
        const std::uint8_t* px = reduced.pixels.data.data() + (std::size_t(p.y()) * 1400 + std::size_t(p.x())) * 4;
        EXPECT_EQ(editor.firstSightImage()->pixel(p), qRgb(px[0], px[1], px[2])) << p.x() << "," << p.y();
    }
    EXPECT_FALSE(editor.hasImage());
    const QRectF first = canvas.geometry().displayRect();
    EXPECT_EQ(first, QRectF(0, 75, 700, 350));
    const QImage firstShot = canvas.grab().toImage();
    firstShot.save(shotPath(QStringLiteral("canvas-first-sight.png")));

    work.finishAll();
    settle();
    ASSERT_TRUE(editor.hasImage());
    EXPECT_FALSE(editor.firstSightImage().has_value());
    EXPECT_EQ(canvas.geometry().displayRect(), first) << "the same place on screen";
    const QImage installedShot = canvas.grab().toImage();
    // The same picture where it was: centre pixels agree within JPEG scaling noise.
    const QColor a = firstShot.pixelColor(350, 250), b = installedShot.pixelColor(350, 250);
    EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 30);
    canvasOwner.reset();
    appOwner.reset();
    work.finishAll();
}

// A smaller or non-JPEG file opens with one job: no first look.
TEST(CanvasFirstSight, SmallFilesOpenWithoutAFirstLook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(fixtures::writeFile(path, codecs::encodeImage(testsupport::makeSyntheticPhoto(200, 100),
                                                              codecs::ImageFormat::JPEG)));
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.openImage(QUrl::fromLocalFile(path));
    EXPECT_EQ(work.pendingCount(), 1);
    work.finishAll();
    EXPECT_TRUE(editor.hasImage());
    EXPECT_FALSE(editor.firstSightImage().has_value());
}

// Screenshots of a photo through the screen render at Fit and at 1:1, with
// rulers: at 1:1 the pixel under the canvas centre is the photo's own.
TEST_F(ScreenFixture, ScreenshotsAtFitAndOneToOne) {
    const PixelBuffer photo = testsupport::makeSyntheticPhoto(2400, 1600);
    showPhoto(photo, QSize(1000, 700));
    app.editorScreen().showCanvasRulers = true;
    settle();
    canvas->grab().save(shotPath(QStringLiteral("canvas-screen-fit.png")));
    EXPECT_TRUE(canvas->paintedScreenFrame());
    app.editorScreen().canvasViewMode = CanvasViewMode::actual;
    for (int i = 0; i < 2; ++i) {
        settle();
        clock.advance(CanvasScreenFrames::kFrameIntervalMs);
    }
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(shotPath(QStringLiteral("canvas-screen-one-to-one.png")));
    EXPECT_TRUE(canvas->paintedScreenFrame());
    EXPECT_EQ(canvas->geometry().displayRect(), QRectF(-700, -450, 2400, 1600));
    // Canvas (500, 350) shows photo pixel (1200, 800).
    const std::uint8_t* d = photo.data.data() + (std::size_t(800) * 2400 + 1200) * 4;
    EXPECT_EQ(shot.pixel(500, 350), qRgb(d[0], d[1], d[2]));
}

// The same in the main window at its default size: the label under the
// canvas states the fitted photo's real percentage.
TEST(CanvasInMainWindowZoom, FitLabelOfALargePhotoInTheDefaultWindow) {
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    window->show();
    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    ASSERT_TRUE(content);
    AppViewModel& app = delegate.appModel();
    app.editor->createBlankCanvas(6000, 4000, true);
    app.selectedModule = AppModule::editor;
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    const QString expected =
        QStringLiteral("%1%").arg(std::lround(canvas->geometry().displayRect().width() / 6000.0 * 100.0));
    EXPECT_EQ(content->findChild<CanvasChromeBar*>()->percentLabel()->text(), expected);
    EXPECT_NE(expected, QStringLiteral("100%"));
}

// The window is resized while a photo materialises into tiles: the frame it
// asks for, of the photo shown (placed off the origin, as a perspective
// correction leaves one) at a scale drawn from the full-size tiles, reads
// only that photo's own tiles, whichever job finishes first.
TEST(CanvasScreenFrames, AFrameAskedForWhileAPhotoMaterialisesReadsOnlyTheShownTiles) {
    const imaging::Image shown = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(600, 400))
                                     .transformed(imaging::AffineTransform::translation(-170, 230));
    const imaging::Image opening = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(900, 700));
    for (const bool frameFirst : {true, false}) {
        SCOPED_TRACE(frameFirst);
        ManualClock clock;
        ManualWorkExecutor work;
        ImageProcessingManager processor;
        CanvasScreenFrames frames;
        frames.setServices(&work, &clock, processor);
        const imaging::TiledImage tiles =
            imaging::TiledImage::materialize(imaging::colorControls(shown, 1.1), *processor.context());
        auto opened = std::make_shared<imaging::TiledImage>();
        work.run(&frames, [opening, opened, processor]() -> WorkExecutor::Delivery {
            auto made = std::make_shared<imaging::TiledImage>(
                imaging::TiledImage::materialize(opening, *processor.context()));
            return [opened, made] { *opened = *made; };
        });
        const double scale = 0.75;
        const QSize grid = CanvasScreenView::gridFor(QSize(600, 400), scale);
        frames.request({QUuid::createUuid(), tiles, ColorAdjustments::defaultValue(), std::nullopt, std::nullopt,
                        CanvasScreenView{scale, grid, QRect(QPoint(0, 0), grid)}});
        ASSERT_EQ(work.pendingCount(), 2);
        work.finish(frameFirst ? 1 : 0);
        work.finishAll();
        EXPECT_FALSE(opened->isEmpty());
        ASSERT_TRUE(frames.frame().has_value());
        QImage expected;
        const imaging::Image scaled = tiles.image().scaledToWholePixels(scale);
        ASSERT_TRUE(processor.context()->renderToARGB32(scaled, scaled.extent(), expected));
        EXPECT_LE(maxDifference(frames.frame()->pixels, expected), 1);
    }
}
