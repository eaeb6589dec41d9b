/*
 * Builds the full main window with the Fusion style and dark palette, opens a 3000×2000 photo
 * through the content view, and checks that the editor canvas shows it fitted and centred with the
 * chrome bar and navigator visible. A Control-modified wheel event sent to the canvas then has to
 * change the zoom on the editor screen. Rulers and a pan are set afterwards only for the saved
 * screenshots, which nothing asserts.
 */
#include "CanvasTestSupport.h"

#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasChromeBar.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/shell/ContentView.h"
#include "app/core/widgets/DarkAppearance.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

// A photo opened in the main window shows fitted in the editor's canvas, with
// the chrome bar and its navigator over the bottom bar; zoom and pan follow.
TEST(CanvasInMainWindow, OpenedPhotoShowsFittedZoomsAndPans) {
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    // The window comes from the app's own factory, so it includes the content view and canvas
    // under test.
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    window->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    window->setPalette(DarkAppearance::palette());
    // The system pointer is moved far away so it is not over the window when it appears.
    QCursor::setPos(5000, 5000);
    window->show();
    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    ASSERT_TRUE(content);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(testPhoto(3000, 2000).save(path));
    content->openURL(QUrl::fromLocalFile(path));
    // Events are processed several times so the open and the canvas layout have completed before
    // the canvas is read.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();

    AppViewModel& app = delegate.appModel();
    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_FALSE(canvas->displayImage().isNull());
    const QRectF shown = canvas->geometry().displayRect();
    const QSizeF area = QSizeF(canvas->size());
    // Fitted: touching two opposite edges, inside the other two, centred.
    EXPECT_TRUE(std::abs(shown.width() - area.width()) < 0.5 || std::abs(shown.height() - area.height()) < 0.5);
    EXPECT_LE(shown.width(), area.width() + 0.5);
    EXPECT_LE(shown.height(), area.height() + 0.5);
    EXPECT_NEAR(shown.center().x(), area.width() / 2, 0.5);
    EXPECT_NEAR(shown.center().y(), area.height() / 2, 0.5);
    ASSERT_TRUE(content->findChild<CanvasChromeBar*>()->isVisible());
    EXPECT_TRUE(content->findChild<CanvasChromeBar*>()->navigator()->isVisible());
    window->grab().toImage().save(shotPath(QStringLiteral("canvas-main-window-fit.png")));

    // Mouse zoom and pan on the canvas itself.
    QWheelEvent zoomIn(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 240),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // A 240 delta is two notches of 120, each ×1.25, so the zoom becomes 1.25² = 1.5625.
    QApplication::sendEvent(canvas, &zoomIn);
    EXPECT_NEAR(app.editorScreen().zoomScale(), 1.5625, 1e-12);
    app.editorScreen().showCanvasRulers = true;
    app.editorScreen().canvasPanOffset = QSizeF(-200, 120);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    window->grab().toImage().save(shotPath(QStringLiteral("canvas-main-window-zoomed.png")));
}
