// The library and the viewer in the program's own main window: a sticker
// from the library onto the open photo, a folder of photos browsed,
// scrolled and one of them opened in the editor.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/registry/AppRegistries.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/library/view/LibraryItemGrid.h"
#include "app/library/view/LibraryModuleView.h"
#include "app/library/view/LibraryPackList.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "app/viewer/view/ViewerModuleView.h"
#include "app/viewer/view/ViewerThumbnailGrid.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Each test drives the program's real main window, shown at 1400 × 900 and run on a ManualClock;
// app and editor refer into the delegate's model.
struct ModulesWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    // Declared after delegate, so the window is built from a constructed delegate and is destroyed
    // before it.
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        showMainWindowForTest(*window, QSize(1400, 900));
        settle();
    }
    // Six event-loop passes let queued layout, paint and task work run; shot() and show() both
    // settle before reading the window.
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    template <typename View>
    View* show(AppModule module) {
        // Setting selectedModule switches the window's module; the view is then looked up among
        // the window's children, giving nullptr if none is shown.
        app.selectedModule = module;
        settle();
        return window->findChild<View*>();
    }
};

TEST_F(ModulesWindow, TheLibraryPlacesAStickerOntoTheOpenPhoto) {
    const QString path = dir.filePath(QStringLiteral("harbour.png"));
    testPhoto(1500, 1000).save(path);
    app.openImage(QUrl::fromLocalFile(path));
    editor.waitUntilIdle();

    auto* library = show<LibraryModuleView>(AppModule::library);
    ASSERT_NE(library, nullptr);
    // The count is checked before a pack is chosen; choosing seal-stickers must change it to 396,
    // which shows that the click below lands in that pack's grid.
    EXPECT_EQ(library->itemGrid()->itemCount(), 17);
    shot(QStringLiteral("window-library.png"));

    library->packList()->setCurrentRow(library->packList()->rowOf(QStringLiteral("seal-stickers")));
    settle();
    ASSERT_EQ(library->itemGrid()->itemCount(), 396);
    // One click on cell 4 places that sticker: the app returns to the editor and the photo gets
    // exactly one image layer.
    QTest::mouseClick(library->itemGrid()->viewport(), Qt::LeftButton, {}, library->itemGrid()->cellRect(4).center());
    settle();
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    ASSERT_EQ(editor.layers().imageLayers->size(), 1u);
    editor.waitUntilIdle();
    shot(QStringLiteral("window-library-sticker-placed.png"));
}

TEST_F(ModulesWindow, TheViewerBrowsesAFolderAndOpensAPhoto) {
    const QString folder = dir.filePath(QStringLiteral("Trip"));
    QDir().mkpath(folder);
    // Photo i is 600 + 10·i pixels wide and 400 high, so every file differs in size; trip 30.jpg
    // is 600 + 300 = 900 wide, as checked once it opens.
    for (int i = 1; i <= 30; ++i) {
        QImage photo = testPhoto(600 + 10 * i, 400);
        photo.save(QDir(folder).filePath(QStringLiteral("trip %1.jpg").arg(i)), "JPG", 85);
    }
    ModuleRegistry::FileIntake intake = app.registries().modules.fileIntake();
    // The folder panel is replaced by one that always answers with the Trip folder, so the Open
    // button needs no dialog.
    intake.folderPanel = [folder]() -> std::optional<QUrl> { return QUrl::fromLocalFile(folder); };
    app.registries().modules.setFileIntake(intake);

    // The smaller window makes 30 thumbnails overflow one screen, which the scroll-bar assert
    // depends on.
    window->resize(1100, 700);
    auto* viewer = show<ViewerModuleView>(AppModule::viewer);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->showsEmptyState());
    shot(QStringLiteral("window-viewer-empty.png"));

    viewer->openButton()->click();
    settle();
    ASSERT_EQ(viewer->grid()->entryCount(), 30);
    EXPECT_EQ(viewer->countLabel()->text(), QStringLiteral("30 images"));
    // Index 9 holding trip 10.jpg means names are ordered by their number; plain text order would
    // put trip 10.jpg straight after trip 1.jpg, at index 1.
    EXPECT_EQ(viewer->grid()->entryAt(9)->name, QStringLiteral("trip 10.jpg"));
    shot(QStringLiteral("window-viewer-grid.png"));

    QScrollBar* bar = viewer->grid()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "30 photos are more than one screen";
    bar->setValue(bar->maximum());
    settle();
    shot(QStringLiteral("window-viewer-scrolled.png"));

    const QRect last = viewer->grid()->cellRect(29);
    // After scrolling to the end, the last cell must lie inside the viewport, or the double-click
    // would land outside it.
    ASSERT_TRUE(viewer->grid()->viewport()->rect().contains(last.center()));
    QTest::mouseDClick(viewer->grid()->viewport(), Qt::LeftButton, {}, last.center());
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    ASSERT_TRUE(editor.hasImage());
    EXPECT_EQ(editor.statusText(), QStringLiteral("Opened trip 30.jpg"));
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(900, 400));
    shot(QStringLiteral("window-viewer-opened.png"));
}

}  // namespace
