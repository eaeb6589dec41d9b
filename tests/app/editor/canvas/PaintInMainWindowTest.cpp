// A new user's first strokes in the real main window: the Tools category,
// a drag over the photo, Undo; a symmetric stroke; the adjustment mask overlay.
#include "CanvasTestSupport.h"

#include "support/SyntheticPhoto.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/tasks/Clock.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Fixture for every test here: a fresh main window with an 1800×1200 synthetic JPEG already open,
// plus helpers that send synthesized mouse events to the window handle and read colours back from
// the preview or from a grab of the window.
struct MainWindowPaint : ::testing::Test {
    ManualClock clock;
    // The delegate gets the manual clock; only the mid-stroke test also hands that clock to the
    // editor itself.
    AppDelegate delegate{false, &clock};
    // Declared after the delegate, so the window is destroyed before the delegate it was built
    // from.
    std::unique_ptr<QMainWindow> window;
    // Holds the image files the tests write; the directory and its contents go away with the
    // fixture.
    QTemporaryDir dir;

    void SetUp() override {
        // reset takes ownership of the window that MainWindow::create returns.
        window.reset(MainWindow::create(delegate, false));
        // Fusion style and the dark palette give the window the same look on every platform, so
        // pixel checks and screenshots compare like with like.
        window->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        window->setPalette(DarkAppearance::palette());
        // Moves the pointer far from the window so the real cursor does not hover over the canvas.
        QCursor::setPos(5000, 5000);
        window->show();
        const QString path = dir.filePath(QStringLiteral("lake.jpg"));
        // The photo is encoded and written to disk so that it opens through the same URL path a
        // user's file would take.
        const auto bytes = codecs::encodeImage(testsupport::makeSyntheticPhoto(1800, 1200), codecs::ImageFormat::JPEG);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        f.close();
        // Opening is asynchronous, so settle() must run before any test looks at the document.
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
    }
    AppViewModel& app() { return delegate.appModel(); }
    ImageEditorViewModel& editor() { return *app().editor; }
    // Delivers pending events, waits for the editor's background work, then delivers again so
    // results that finished work posted back to the event loop are handled before any assertion.
    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        editor().waitUntilIdle();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Several canvases may exist; this returns the first visible one with an interactive brush, or
    // nullptr when the selected tool did not enable one.
    ImageCanvasView* brushCanvas() {
        for (ImageCanvasView* c : window->findChildren<ImageCanvasView*>())
            if (c->isVisible() && c->interactiveBrush()) return c;
        return nullptr;
    }
    // Points are normalized photo coordinates mapped through the canvas geometry into window
    // coordinates, because the events go to the QWindow. One point gives a press and release in
    // place, which is a click.
    void drag(ImageCanvasView* canvas, const std::vector<QPointF>& points) {
        // The geometry is read once, so every point of the drag maps through the same view even if
        // it changes mid-stroke.
        const CanvasGeometry g = canvas->geometry();
        QWindow* w = window->windowHandle();
        auto at = [&](QPointF n) { return canvas->mapTo(window.get(), g.canvasPoint(n).toPoint()); };
        QTest::mousePress(w, Qt::LeftButton, {}, at(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(w, at(points[i]));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at(points.back()));
        settle();
    }
    // The preview's colour at a normalized point of the photo.
    QColor previewAt(QPointF n) {
        const QImage p = *editor().previewImage();
        // Scales by size minus one so 1.0 lands on the last pixel; on an 1800-wide preview, x =
        // 0.5 reads column int(0.5 × 1799) = 899.
        return p.pixelColor(int(n.x() * (p.width() - 1)), int(n.y() * (p.height() - 1)));
    }
    // The window's colour under a normalized point of the photo.
    QColor screenAt(ImageCanvasView* canvas, QPointF n) {
        const QImage shot = window->grab().toImage();
        const QPoint at = canvas->mapTo(window.get(), canvas->geometry().canvasPoint(n).toPoint());
        // The grab is in physical pixels, so the logical point is scaled: at ratio 2, window point
        // (100, 50) reads pixel (200, 100).
        return shot.pixelColor(at * shot.devicePixelRatio());
    }
    // Strongly red: a pure grey or the blue halves image never passes, while the red (220, 30, 30)
    // does.
    static bool reddish(const QColor& c) { return c.red() > 200 && c.green() < 110 && c.blue() < 110; }
    void shoot(const QString& name) { window->grab().toImage().save(shotPath(name)); }
    // 41 points evenly spaced from x0 to x1, with y swinging ±0.04 around y; point 20 sits at the
    // middle x and y + 0.04·sin(5) ≈ y − 0.038.
    static std::vector<QPointF> wave(double x0, double x1, double y) {
        std::vector<QPointF> out;
        for (int i = 0; i <= 40; ++i) out.push_back({x0 + (x1 - x0) * i / 40.0, y + 0.04 * std::sin(i / 4.0)});
        return out;
    }
};

}  // namespace

// Tools category selects Paint; one drag paints red as a single undo step, and Undo restores the
// photo.
TEST_F(MainWindowPaint, ToolsThenADragPaintsAndUndoTakesItBack) {
    ASSERT_TRUE(editor().hasDocument());
    auto* workspace = window->findChild<EditorWorkspaceView*>();
    ASSERT_NE(workspace, nullptr);
    QAbstractButton* tools = workspace->categoryButton(EditorCategory::tools);
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(tools, Qt::LeftButton);
    settle();
    EXPECT_EQ(app().editorScreen().activeStudioTool(), StudioTool::paint) << "the Tools category selects Paint";
    ImageCanvasView* canvas = brushCanvas();
    ASSERT_NE(canvas, nullptr);

    // wave(0.2, 0.8, 0.3)[20] is about (0.5, 0.262); it is checked not red first, so red
    // afterwards can only come from the stroke.
    const QPointF mid = wave(0.2, 0.8, 0.3)[20];
    EXPECT_FALSE(reddish(previewAt(mid)));
    editor().brush().brushRadius = 30;
    drag(canvas, wave(0.2, 0.8, 0.3));
    EXPECT_EQ(editor().statusText(), QStringLiteral("Brush stroke applied \u2014 Undo available"));
    // All 41 points of the drag make up one undo entry.
    EXPECT_EQ(editor().history().imageUndoStack.size(), 1u) << "one stroke, one undo step";
    EXPECT_TRUE(reddish(previewAt(mid))) << previewAt(mid).name().toStdString();
    // The preview alone is not enough; the window must show the stroke too.
    EXPECT_TRUE(reddish(screenAt(canvas, mid))) << "and the canvas shows it";
    shoot(QStringLiteral("paint-window-stroke.png"));

    editor().undo();
    settle();
    EXPECT_FALSE(reddish(previewAt(mid)));
    // The stroke was the only step, so nothing remains to undo.
    EXPECT_FALSE(editor().canUndo());
    shoot(QStringLiteral("paint-window-undone.png"));
}

// With both mirror axes on, a stroke near (0.1, 0.2) is expected at (0.9, 0.2), (0.1, 0.8) and
// (0.9, 0.8), while the centre stays untouched.
TEST_F(MainWindowPaint, ASymmetricStrokeAndTheMaskOverlay) {
    app().editorScreen().selectTool(StudioTool::paint);
    settle();
    ImageCanvasView* canvas = brushCanvas();
    ASSERT_NE(canvas, nullptr);
    editor().brush().symmetryPaintX = true;
    editor().brush().symmetryPaintY = true;
    editor().brush().brushRadius = 24;
    drag(canvas, wave(0.1, 0.35, 0.2));
    for (QPointF p : {QPointF(0.1, 0.2), QPointF(0.9, 0.2), QPointF(0.1, 0.8), QPointF(0.9, 0.8)})
        EXPECT_TRUE(reddish(previewAt(p))) << p.x() << "," << p.y();
    EXPECT_FALSE(reddish(previewAt({0.5, 0.5})));
    shoot(QStringLiteral("paint-window-symmetry.png"));
    // Symmetry is turned off so the mask stroke below is not mirrored.
    editor().brush().symmetryPaintX = false;
    editor().brush().symmetryPaintY = false;

    // Until the Film panel's toggle exists, the test turns it on.
    editor().masks().filmMaskEnabled = true;
    editor().brush().brushRadius = 60;
    // Counted before the mask stroke so the check below sees whether the mask stroke added a step.
    const std::size_t steps = editor().history().imageUndoStack.size();
    // Off the canvas centre, where the size ring is drawn over the photo.
    const QPointF on = wave(0.3, 0.7, 0.55)[12];
    // Read from the screen, not the preview, since the mask shows as an overlay on the canvas.
    const QColor before = screenAt(canvas, on);
    drag(canvas, wave(0.3, 0.7, 0.55));
    EXPECT_EQ(editor().statusText(), QStringLiteral("Painting film mask"));
    EXPECT_EQ(editor().history().imageUndoStack.size(), steps) << "a mask stroke takes no undo step";
    const QColor after = screenAt(canvas, on);
    // The overlay must raise red by more than 15 and lower green at the same window pixel.
    EXPECT_GT(after.red(), before.red() + 15) << "tinted red where painted";
    EXPECT_LT(after.green(), before.green());
    shoot(QStringLiteral("paint-window-mask-overlay.png"));
}

// Between preview renders the canvas shows the painted areas itself.
TEST_F(MainWindowPaint, TheCanvasShowsDabsBeforeThePreviewIsRenderedAgain) {
    // The preview's debounce runs on the test's clock, which stands still
    // through the stroke: on a slow machine a few event-loop turns outlast
    // the debounce of the real one.
    editor().setClock(clock);
    app().editorScreen().selectTool(StudioTool::paint);
    settle();
    ImageCanvasView* canvas = brushCanvas();
    ASSERT_NE(canvas, nullptr);
    editor().brush().brushRadius = 30;
    // Renders the opening started may still be arriving on a loaded machine.
    for (int i = 0; i < 3; ++i) settle();
    // The preview image's cacheKey identifies this exact image, so a later render shows up as a
    // different key.
    const QImage previewBefore = *editor().previewImage();
    const std::vector<QPointF> points = wave(0.2, 0.6, 0.4);
    const CanvasGeometry g = canvas->geometry();
    QWindow* w = window->windowHandle();
    auto at = [&](QPointF n) { return canvas->mapTo(window.get(), g.canvasPoint(n).toPoint()); };
    // Press and moves without release, unlike drag(), so the stroke is still open when checked.
    QTest::mousePress(w, Qt::LeftButton, {}, at(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(w, at(points[i]));
    // A few event turns let the canvas repaint without waiting on the editor's idle state.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(editor().brush().isBrushStrokeActive());
    // An unchanged preview proves the red checked next is drawn by the canvas itself.
    EXPECT_EQ(editor().previewImage()->cacheKey(), previewBefore.cacheKey()) << "no preview render yet";
    EXPECT_TRUE(reddish(screenAt(canvas, points[20]))) << screenAt(canvas, points[20]).name().toStdString();
    // (0.9, 0.9) is far from the stroke, which stays between y ≈ 0.36 and 0.44.
    EXPECT_FALSE(reddish(screenAt(canvas, {0.9, 0.9})));
    shoot(QStringLiteral("paint-window-mid-stroke.png"));
    QTest::mouseRelease(w, Qt::LeftButton, {}, at(points.back()));
    settle();
    // Releasing ends the stroke; after settling the preview holds a new render that shows it.
    EXPECT_TRUE(reddish(screenAt(canvas, points[20])));
    EXPECT_NE(editor().previewImage()->cacheKey(), previewBefore.cacheKey());
}

// A click picks the clone source; a drag elsewhere then copies from it.
TEST_F(MainWindowPaint, CloneStampClickThenDragCopiesFromTheSource) {
    // Left half red, right half blue: a copy onto itself would stay blue.
    QImage halves(600, 400, QImage::Format_RGB32);
    // The whole image starts blue; the left 300 columns are then painted red.
    halves.fill(QColor(30, 40, 210));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) halves.setPixel(x, y, qRgb(220, 30, 30));
    const QString path = dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(halves.save(path));
    qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
    settle();
    // Confirms the halves image replaced the photo before the tool is chosen.
    ASSERT_EQ(editor().fileName(), QStringLiteral("halves.png"));
    app().editorScreen().selectTool(StudioTool::cloneStamp);
    settle();
    ImageCanvasView* canvas = brushCanvas();
    ASSERT_NE(canvas, nullptr);
    editor().brush().brushRadius = 20;
    // The test relies on aligned cloning, which the tool is expected to start in.
    ASSERT_TRUE(editor().brush().cloneAligned());

    // A single-point drag is a click at (0.25, 0.5), in the red half.
    drag(canvas, {QPointF(0.25, 0.5)});
    EXPECT_EQ(editor().statusText(), QStringLiteral("Clone source set \u2014 now drag to paint"));
    EXPECT_TRUE(editor().history().imageUndoStack.empty()) << "the click paints nothing";

    const QPointF target(0.75, 0.5);
    EXPECT_FALSE(reddish(previewAt(target)));
    // The target at 0.75 lies in the blue half, so red there can only be copied from the red
    // source.
    drag(canvas, {target, QPointF(0.76, 0.5), QPointF(0.77, 0.5)});
    EXPECT_EQ(editor().statusText(), QStringLiteral("Clone Stamp stroke applied \u2014 Undo available"));
    EXPECT_TRUE(reddish(previewAt(target))) << previewAt(target).name().toStdString();
    EXPECT_TRUE(reddish(screenAt(canvas, target))) << "and the canvas shows it";
    // The blue half away from the stroke must not turn red.
    EXPECT_FALSE(reddish(previewAt(QPointF(0.9, 0.2)))) << "away from the stroke the photo stays blue";
    shoot(QStringLiteral("clone-stamp-window.png"));
}

// The eraser leaves the brush in minus mode; tools that have no minus meaning
// must still do their own work afterwards, not paint the eraser's white.
TEST_F(MainWindowPaint, ToolsWithoutAMinusModeIgnoreItAfterTheEraser) {
    const QString grey = dir.filePath(QStringLiteral("grey.png"));
    QImage flat(600, 400, QImage::Format_RGB32);
    // Flat grey 128 makes both erasing (near white) and real painting visible through lightness
    // alone.
    flat.fill(QColor(128, 128, 128));
    ASSERT_TRUE(flat.save(grey));
    qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(grey));
    settle();
    ASSERT_TRUE(editor().hasDocument());

    app().editorScreen().selectTool(StudioTool::eraser);
    settle();
    ASSERT_TRUE(editor().brush().brushSubtractMode()) << "the eraser's panel turns minus mode on";
    editor().brush().brushRadius = 20;
    ImageCanvasView* canvas = brushCanvas();
    ASSERT_NE(canvas, nullptr);
    drag(canvas, wave(0.1, 0.9, 0.15));
    // The eraser row lies around y = 0.15 and must turn near white.
    ASSERT_GT(previewAt(wave(0.1, 0.9, 0.15)[20]).lightness(), 200) << "the eraser itself still erases to white";

    const StudioTool tools[] = {StudioTool::blur,       StudioTool::sharpen,     StudioTool::softenSkin,
                                StudioTool::mosaic,     StudioTool::removeStain, StudioTool::spotHealing,
                                StudioTool::cloneStamp};
    // Each tool strokes its own row: 0.3, 0.39, … up to 0.84 for the seventh.
    double y = 0.3;
    for (StudioTool tool : tools) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        app().editorScreen().selectTool(tool);
        settle();
        // Forced on after selection, because selecting a tool may reset it.
        editor().brush().brushSubtractMode = true;  // as the eraser left it (clone's panel resets it itself)
        // Wherever a plus/minus row shows its minus button, that button must be disabled for these
        // tools.
        for (auto* row : window->findChildren<QWidget*>(QStringLiteral("brushPlusMinus")))
            if (auto* minus = row->findChild<QAbstractButton*>(QStringLiteral("paintbrush.pointed")); minus && minus->isVisible())
                EXPECT_FALSE(minus->isEnabled()) << "no active Brush\u2212 shown";
        canvas = brushCanvas();
        ASSERT_NE(canvas, nullptr);
        const std::vector<QPointF> stroke = wave(0.1, 0.9, y);
        drag(canvas, stroke);
        // Three dabs per row must stay darker than 170; the eraser's white would exceed 200.
        for (int i : {5, 20, 35}) EXPECT_LT(previewAt(stroke[i]).lightness(), 170) << "dab " << i << " painted white";
        y += 0.09;
    }
    shoot(QStringLiteral("paint-window-minus-ignored.png"));
}
