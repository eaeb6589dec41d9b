// A text layer as the X server shows it: the program's window placed away
// from the screen's corner, with its menus and bars above the canvas, grabbed
// from the root window (a grab of the canvas widget alone misses where the
// widget lies in its window). The words lie inside their box and where the
// exported PNG puts them, on small, large and strip-shaped photos at four zooms.
// Run under Xvfb with a window manager by the xvfb.text-on-screen entry.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "support/MainWindowLook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace CanvasTestSupport;

namespace {

// Polls done every 10 ms while spinning the event loop, for up to ms milliseconds (30 s by
// default), and returns done's last value, so a timeout reports false.
bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(10);
    return done();
}

// The thresholds pick out the yellow (1,1,0) text set in openPhoto; every channel of the photo's
// gradient stays below 80, so no photo pixel can match.
bool isWord(QRgb c) { return qRed(c) > 170 && qGreen(c) > 170 && qBlue(c) < 100; }         // the yellow text
// Matches the magenta (1,0,1) boundary that openPhoto turns on, which the yellow words never match
// because their green is high.
bool isBoundary(QRgb c) { return qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < 90; }   // the magenta box

// Builds the union of the 1×1 rects of matching pixels inside area, clipped to the image. An empty
// QRect means nothing matched, and right() and bottom() are the last matching column and row.
QRect boxOf(const QImage& image, const QRect& area, bool (*match)(QRgb)) {
    QRect box;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (match(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// Formats a rect for failure messages as (x,y wxh).
std::string text(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The members are initialized in the order they are declared, so app and editor, which are
// references into delegate, come after it and stay valid for the whole test.
struct TextOnScreenWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    // Drains events, waits until the editor has no running job and no queued preview update, then
    // drains again so the repaints that work triggers land before a grab.
    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        waitFor([&] {
            editor.waitUntilIdle();
            return !editor.jobs().isBusy() && !editor.hasPendingPreviewUpdate();
        });
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    ImageCanvasView* canvas() const { return window->findChild<ImageCanvasView*>(); }

    // Writes a gradient PNG of the given size, opens it through the content view and replaces the
    // layers with one centred yellow ZOOM with a 1-pixel magenta boundary. A failed ASSERT here
    // only returns from this helper.
    void openPhoto(QSize size, double fontSize) {
        QImage photo(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                photo.setPixel(x, y, qRgb(30 + 40 * x / size.width(), 40 + 40 * y / size.height(), 70));
        const QString path = dir.filePath(QStringLiteral("photo-%1x%2.png").arg(size.width()).arg(size.height()));
        ASSERT_TRUE(photo.save(path));
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
        ASSERT_EQ(editor.imagePixelSize(), QSizeF(size));
        // A new photo or view mode starts the canvas at 100 %: the zoom is set after both.
        app.editorScreen().canvasViewMode = CanvasViewMode::actual;
        settle();
        CanvasTextLayer layer;
        layer.text = QStringLiteral("ZOOM");
        layer.fontSize = fontSize;
        layer.positionX = 0.5;
        layer.positionY = 0.5;
        layer.color = RGBAColor{1, 1, 0, 1};
        layer.outline = false;
        layer.showBoundary = true;
        layer.boundaryColor = RGBAColor{1, 0, 1, 1};
        layer.boundaryWidth = 1;
        // Assigning the list replaces the layer left from the previous photo.
        editor.text().textLayers = {layer};
        settle();
    }

    // The exported PNG of the open photo.
    QImage exported() {
        // The outer optional records that the callback ran. The inner one holds a failure message
        // and is empty on success.
        std::optional<std::optional<QString>> done;
        const QString path = dir.filePath(QStringLiteral("exported.png"));
        OutputOps::exportToURL(editor, QUrl::fromLocalFile(path), QStringLiteral("image/png"), 1, false, false,
                               std::nullopt, [&](std::optional<QString> failure) { done = failure; });
        EXPECT_TRUE(waitFor([&] { return done.has_value(); }));
        EXPECT_TRUE(done && !done->has_value());
        // Converted to RGB32 so the pixel checks read the same format as the screen grab.
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // The screen, from the X server, once the canvas shows `zoom`.
    QImage screenAt(double zoom) {
        // Zoom and pan are set together, then settled twice around an 80 ms wait so the canvas has
        // repainted at the new zoom before the grab.
        app.editorScreen().zoomScale = zoom;
        app.editorScreen().canvasPanOffset = QSizeF(0, 0);
        settle();
        QTest::qWait(80);
        settle();
        // Window id 0 is the root window, so the picture is in global screen coordinates, the same
        // ones mapToGlobal gives later.
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

}  // namespace

TEST_F(TextOnScreenWindow, TheWordsLieInTheirBoxAndWhereTheFilePutsThem) {
    // The root-window grab is only meaningful on the xcb platform.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
    // The next photo replaces the one before, whose text layer is in no project.
    app.setUnsavedEditsPrompt([](const QString&) { return AppViewModel::UnsavedEditsChoice::dontSave; });
    showMainWindowForTest(*window, QSize(1400, 880));
    // With the window away from the origin, mixing up window and screen coordinates shows up as an
    // offset.
    window->move(110, 70);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    ASSERT_GE(window->geometry().left(), 60) << "placed away from the screen's corner";
    ASSERT_GE(window->geometry().top(), 60);
    ASSERT_NE(canvas(), nullptr);
    ASSERT_GT(canvas()->mapTo(window.get(), QPoint(0, 0)).y(), 40) << "menus and bars above the canvas";

    struct Photo {
        QSize size;
        double fontSize;
    };
    // A small 4:3 photo, a large one shown well below 100 % at most zooms, and a wide strip only
    // 150 pixels high.
    const Photo photos[] = {{{640, 480}, 96}, {{4000, 3000}, 150}, {{1600, 150}, 100}};
    const double zooms[] = {0.17, 0.56, 1.0, 1.81};
    for (const Photo& photo : photos) {
        openPhoto(photo.size, photo.fontSize);
        // openPhoto's fatal assertions return only from openPhoto, so the test stops here when one
        // of them fired.
        if (HasFatalFailure()) return;
        const QImage file = exported();
        const QRect inFile = boxOf(file, file.rect(), isWord);
        ASSERT_FALSE(inFile.isEmpty()) << "the words are in the exported file";
        for (double zoom : zooms) {
            const QString name = QStringLiteral("text-on-screen-%1x%2-%3")
                                     .arg(photo.size.width())
                                     .arg(photo.size.height())
                                     .arg(qRound(zoom * 100));
            SCOPED_TRACE(name.toStdString());
            const QImage screen = screenAt(zoom);
            screen.save(shotPath(name + QStringLiteral(".png")));
            // The canvas's top-left in global coordinates moves its widget-relative display rect
            // onto the root grab.
            const QPoint origin = canvas()->mapToGlobal(QPoint(0, 0));
            const QRect canvasArea(origin, canvas()->size());
            const QRectF display = canvas()->geometry().displayRect().translated(origin);
            // Screen pixels per photo pixel: a 640-wide photo shown 1158 pixels wide gives about
            // 1.81, and 1 % of the zoom is allowed.
            const double k = display.width() / photo.size.width();
            EXPECT_NEAR(k, zoom, 0.01 * zoom) << "shown at the zoom asked for";

            const QRect box = boxOf(screen, canvasArea, isBoundary);
            const QRect words = boxOf(screen, canvasArea, isWord);
            ASSERT_FALSE(box.isEmpty()) << "the layer's box is on screen";
            ASSERT_FALSE(words.isEmpty()) << "the words are on screen";
            // Shrinking the box by one pixel on each side strips its own 1-pixel outline, so the
            // words must lie strictly inside it.
            EXPECT_TRUE(box.adjusted(1, 1, -1, -1).contains(words))
                << "words " << text(words) << " inside their box " << text(box);

            // The file's words brought to the screen's scale, where the photo lies on screen.
            const QRect around = inFile.adjusted(-8, -8, 8, 8).intersected(file.rect());
            const QImage scaled = file.copy(around).scaled(qRound(around.width() * k), qRound(around.height() * k),
                                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QRect scaledWords = boxOf(scaled, scaled.rect(), isWord);
            ASSERT_FALSE(scaledWords.isEmpty());
            // The scaled crop starts at the display origin plus the crop's file position times k.
            // With around at (200,180), k 0.5 and the display at (300,150), it starts at
            // (400,240).
            const QPointF at = display.topLeft() + QPointF(around.topLeft()) * k;
            const QRectF fromFile = QRectF(scaledWords).translated(at);
            EXPECT_NEAR(words.left(), fromFile.left(), 2) << "screen " << text(words) << " file " << text(fromFile.toRect());
            EXPECT_NEAR(words.top(), fromFile.top(), 2) << "screen " << text(words) << " file " << text(fromFile.toRect());
            // words is inclusive while fromFile.right() is left plus width, so one is added before
            // the exclusive edges are compared.
            EXPECT_NEAR(words.right() + 1, fromFile.right(), 2);
            EXPECT_NEAR(words.bottom() + 1, fromFile.bottom(), 2);
        }
    }
}
