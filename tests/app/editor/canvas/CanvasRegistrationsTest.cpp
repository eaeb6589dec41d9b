/*
 * Checks that constructing an AppDelegate registers the canvas overlay rows, the drag factories
 * and the photo context-menu fillers. It also checks that a second registerAll adds no overlays,
 * and that the main window's canvas draws a registered overlay and passes a right click to the
 * context-menu registry. The second test shows that a start restores the photo menu after it alone
 * was unregistered. The registrations are process-wide, so each test first puts them in a known
 * state before building the delegate.
 */
#include "CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/shell/ContentView.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

using namespace CanvasTestSupport;

namespace {

// Scans the global overlay list for any entry with this row; several entries for one row still
// give true, so the count is checked separately.
bool hasRow(CanvasLayerRow row) {
    const auto& list = CanvasExtensions::overlays();
    return std::any_of(list.begin(), list.end(), [row](const CanvasExtensions::OverlayEntry& e) { return e.row == row; });
}

}  // namespace

// The program registers the canvas's layers and drags itself, at start-up,
// not only the tests; its canvas draws them and passes right clicks to the
// context-menu registry.
TEST(CanvasRegistrations, TheProgramsStartUpRegistersLayersAndDrags) {
    const CanvasLayerRow rows[] = {CanvasLayerRow::adjustmentMask, CanvasLayerRow::quickMask, CanvasLayerRow::brushRing,
                                   CanvasLayerRow::rulers,         CanvasLayerRow::crop,      CanvasLayerRow::transform,
                                   CanvasLayerRow::histogram,      CanvasLayerRow::figures,   CanvasLayerRow::textLayers};
    const ToolGesture* drags[] = {&ToolGestures::brushStroke(),      &ToolGestures::eyedropper(),
                                  &ToolGestures::contentAwareMove(), &ToolGestures::objectSelect(),
                                  &ToolGestures::gradientFill(),     &ToolGestures::zoomTool(),
                                  &CanvasGestureRouter::figureGesture()};
    // Earlier tests in the same process may have registered already, so both registries are
    // emptied first and the asserts below confirm nothing is left.
    CanvasRegistrations::unregisterAll();
    PhotoCanvasContextMenu::unregisterFromCanvas();
    ASSERT_FALSE(CanvasRegistrations::isRegistered());
    for (CanvasLayerRow row : rows) ASSERT_FALSE(hasRow(row)) << int(row);
    // dragFactory gives nullptr for a gesture with no registered factory; the index is streamed so
    // a failure names the gesture.
    for (size_t i = 0; i < std::size(drags); ++i) ASSERT_EQ(CanvasExtensions::dragFactory(*drags[i]), nullptr) << i;

    ManualClock clock;
    ASSERT_FALSE(ContextMenuRegistry::hasFillers(ContextMenuRegistry::Menu::photo));
    // Building the delegate is the start-up under test; the manual clock keeps its timed work
    // under the test's control.
    AppDelegate delegate(false, &clock);
    EXPECT_TRUE(CanvasRegistrations::isRegistered());
    EXPECT_TRUE(ContextMenuRegistry::hasFillers(ContextMenuRegistry::Menu::photo)) << "the photo's menu";
    for (CanvasLayerRow row : rows) EXPECT_TRUE(hasRow(row)) << int(row);
    for (size_t i = 0; i < std::size(drags); ++i) EXPECT_NE(CanvasExtensions::dragFactory(*drags[i]), nullptr) << i;
    // The count is taken after start-up so that a repeated registerAll can be shown to append no
    // duplicate overlay entries.
    const size_t count = CanvasExtensions::overlays().size();
    CanvasRegistrations::registerAll();
    EXPECT_EQ(CanvasExtensions::overlays().size(), count) << "registering again adds nothing";

    // The main window's canvas draws the rulers the start-up registered.
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    window->show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(testPhoto(1200, 800).save(path));
    qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
    AppViewModel& app = delegate.appModel();
    // Several event-loop passes let the open and layout finish before the zoom is set.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    app.editorScreen().zoomScale = 4;  // the photo covers the whole canvas
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* canvas = window->findChild<ImageCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    const QImage unruled = canvas->grab().toImage();
    unruled.save(shotPath(QStringLiteral("canvas-startup-plain.png")));
    // Pixel (3, 3) lies where the rulers' corner square appears: photo alone it must be bright
    // (above 60), with rulers dark (below 40).
    const int plain = unruled.pixelColor(3, 3).lightness();
    app.editorScreen().showCanvasRulers = true;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QImage ruled = canvas->grab().toImage();
    ruled.save(shotPath(QStringLiteral("canvas-startup-rulers.png")));
    EXPECT_GT(plain, 60) << "the photo, without rulers";
    EXPECT_LT(ruled.pixelColor(3, 3).lightness(), 40) << "the rulers' corner square";

    // A right click on that canvas asks the context-menu registry for the photo
    // menu (here a counter alone: a real menu would wait for a choice).
    PhotoCanvasContextMenu::unregisterFromCanvas();
    int asked = 0;
    // The returned handle is removed before the assert, so the filler, which holds `asked` by
    // reference, does not outlive this test.
    const int handle = ContextMenuRegistry::add(ContextMenuRegistry::Menu::photo,
                                                [&asked](QMenu&, EditorScreen&, std::optional<QUuid>) { ++asked; });
    QWindow* handleWindow = window->windowHandle();
    // The click goes to the top-level QWindow, so the canvas centre is mapped to global and then
    // into that window's coordinates.
    const QPoint centre = canvas->mapToGlobal(canvas->rect().center());
    QTest::mouseClick(handleWindow, Qt::RightButton, {}, handleWindow->mapFromGlobal(centre));
    QCoreApplication::processEvents();
    ContextMenuRegistry::remove(handle);
    EXPECT_EQ(asked, 1);
}

// The photo menu taken back alone (as a test does) comes back with the next
// start, whatever ran before in the same process.
TEST(CanvasRegistrations, ThePhotoMenuComesBackWithEveryStart) {
    // registerAll first makes the photo menu present whatever ran before; removing only that menu
    // leaves the other registrations in place, and the delegate must still bring it back.
    CanvasRegistrations::registerAll();
    PhotoCanvasContextMenu::unregisterFromCanvas();
    ASSERT_FALSE(ContextMenuRegistry::hasFillers(ContextMenuRegistry::Menu::photo));
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    EXPECT_TRUE(ContextMenuRegistry::hasFillers(ContextMenuRegistry::Menu::photo));
    // A later registerAll must keep the menu, not drop or replace it.
    CanvasRegistrations::registerAll();
    EXPECT_TRUE(ContextMenuRegistry::hasFillers(ContextMenuRegistry::Menu::photo));
}
