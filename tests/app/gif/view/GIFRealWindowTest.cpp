// The GIF screen driven as a person would: in the real window under Xvfb
// (QT_QPA_PLATFORM=xcb, pointer moved and clicked by xdotool), offscreen with
// synthesised events otherwise.
#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/view/GIFBrowserColumn.h"
#include "app/gif/view/GIFFrameStrip.h"
#include "app/gif/view/GIFModuleView.h"
#include "app/gif/view/GIFSettingsPanel.h"
#include "app/gif/view/GIFStageView.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/ui/SymbolIcons.h"
#include "TestPaths.h"
#include "support/RgbNear.h"
#include "support/ScreenshotFile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// True only on the xcb platform with xdotool on the path; everywhere else clicks are synthesised.
bool realWindow() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// A click at the centre of `w` (`button` 1 left, 3 right): xdotool on a real
// screen, a synthesised press and release otherwise.
void click(QWidget* w, QPoint at = {-1, -1}, int button = 1) {
    // The default (-1, -1) stands for the centre of `w`.
    if (at.x() < 0) at = w->rect().center();
    if (realWindow()) {
        // xdotool moves the real pointer, so the point is turned into screen coordinates first.
        const QPoint g = w->mapToGlobal(at);
        QProcess::execute("xdotool", {"mousemove", QString::number(g.x()), QString::number(g.y())});
        // The 60 ms pauses let the window system deliver the move and the click before the next
        // step.
        QTest::qWait(60);
        QProcess::execute("xdotool", {"click", QString::number(button)});
        QTest::qWait(60);
        return;
    }
    // Offscreen, button 3 becomes a context-menu event sent straight to `w` with local and global
    // positions; any other button becomes a left click.
    if (button == 3) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

// Events until `done` or ten seconds: generous for a sanitized build.
bool waitFor(const std::function<bool()>& done) {
    // Polls every 10 ms and returns done() once more, so a condition met at the deadline still
    // counts as success.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QTest::qWait(10);
    return done();
}

// Writes a solid colour image to `folder` and returns its path for use as a frame URL.
QString writePNG(const QString& folder, const QString& name, QColor colour, QSize size = {32, 32}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = QDir(folder).filePath(name);
    img.save(path);
    return path;
}

struct Screen {
    QTemporaryDir dir;
    // Declared after `dir` because it is built from `dir`'s path, and members start up in
    // declaration order.
    UserDefaults defaults{dir.filePath("d.json")};
    std::unique_ptr<GIFCreatorViewModel> model;
    // Declared after `model`, so it is destroyed first and never outlives the model it was built
    // on.
    std::unique_ptr<GIFModuleView> view;
    explicit Screen(WorkExecutor& executor, GIFPanels panels = {}) {
        GIFCreatorViewModel::Options o;
        o.executor = &executor;
        o.defaults = &defaults;
        model = std::make_unique<GIFCreatorViewModel>(std::move(o));
        view = std::make_unique<GIFModuleView>(*model, std::move(panels));
        view->setStyle(QStyleFactory::create("Fusion"));
        view->setPalette(DarkAppearance::palette());
        view->resize(1280, 800);
        view->show();
        // Activated and exposed before any test clicks, so real and synthesised clicks reach the
        // window.
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
};

}  // namespace

// Thousands of frames: the strip draws the tiles in view, keeps their
// thumbnails, and a click on a tile selects its frame.
TEST(GIFRealWindow, TheStripDrawsTheFramesInViewFromAKeptCache) {
    InlineWorkExecutor executor;
    Screen s(executor);
    QList<QUrl> urls;
    for (int i = 0; i < 1500; ++i)
        urls << QUrl::fromLocalFile(writePNG(s.dir.path(), QString("f%1.png").arg(i), QColor::fromHsv(i % 360, 200, 220)));
    s.model->addFrames(urls);
    s.model->selectedIndex = 0;
    GIFFrameStrip* strip = s.view->strip();
    // Tiles that fit across the view's width, plus 2 for partly shown tiles at both edges.
    const int visibleTiles = s.view->width() / (GIFFrameStrip::tile + GIFFrameStrip::spacing) + 2;
    // Every frame whose tile shows has its thumbnail once the strip has drawn.
    const auto framesShown = [&] {
        const QRect shown = strip->visibleRegion().boundingRect();
        int n = 0;
        for (int i = 0; i < 1500; ++i)
            if (strip->tileRect(i).intersects(shown)) ++n;
        return n;
    };
    // Waits until several tiles are shown and every shown tile has a thumbnail.
    ASSERT_TRUE(waitFor([&] { return framesShown() > 3 && strip->thumbnailsMade() >= framesShown(); }))
        << strip->thumbnailsMade() << " of " << framesShown();
    // At most the tiles in view plus 8 of the 1500 pictures may have been read.
    EXPECT_LE(s.model->picturesLoaded.get(), visibleTiles + 8) << "only the frames in view were read";
    const int made = strip->thumbnailsMade();
    EXPECT_GT(made, 3);
    EXPECT_LE(made, visibleTiles);
    // repaint() paints at once; changing the selection between two paints must not make any new
    // thumbnail.
    strip->repaint();
    s.model->selectedIndex = 1;
    strip->repaint();
    EXPECT_EQ(strip->thumbnailsMade(), made) << "a redraw reuses the thumbnails";
    testsupport::saveShot(s.view->grab().toImage(), "gif-strip-1500.png");

    // Scrolled along the whole strip, the cache stays within its bytes.
    auto* scroll = qobject_cast<QScrollArea*>(strip->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    // Steps one viewport width at a time, so every tile comes into view once.
    for (int v = 0; v <= scroll->horizontalScrollBar()->maximum(); v += scroll->viewport()->width()) {
        scroll->horizontalScrollBar()->setValue(v);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();  // drawn, read, drawn again
    }
    // After more than 1000 thumbnails were made, the kept ones must still fit the byte budget.
    EXPECT_LE(strip->thumbnailBytes(), GIFFrameStrip::thumbnailBudgetBytes);
    EXPECT_GT(strip->thumbnailsMade(), 1000);

    scroll->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    // Back at the start, tile 3 is in view and can be clicked.
    click(strip, strip->tileRect(3).center());
    EXPECT_TRUE(waitFor([&] { return s.model->selectedIndex.get() == 3; })) << s.model->selectedIndex.get();
}

// The busy tile: while a movie is read the strip's "Movie" tile shows the hourglass.
TEST(GIFRealWindow, TheMovieTileShowsTheHourglassWhileImporting) {
    InlineWorkExecutor executor;
    Screen s(executor);
    // The hourglass symbol must resolve, or the busy tile would have nothing to draw.
    EXPECT_TRUE(SymbolIcons::resolves("hourglass"));
    GIFFrameStrip* strip = s.view->strip();
    // Tile 1 is the strip's "Movie" tile, grabbed before and after the import flag is set.
    const QRect tile = strip->tileRect(1);
    const QImage idle = strip->grab(tile).toImage();
    s.model->isImportingMovie = true;
    QImage busy;
    int differ = 0;
    // Grabs again until more than 40 pixels differ from the idle tile by more than 30, since the
    // tile repaints only after the flag changes.
    waitFor([&] {
        busy = strip->grab(tile).toImage();
        differ = 0;
        for (int y = 0; y < busy.height(); ++y)
            for (int x = 0; x < busy.width(); ++x)
                if (!testsupport::rgbNear(busy.pixelColor(x, y), idle.pixelColor(x, y), 30)) ++differ;
        return differ > 40;
    });
    testsupport::saveShot(busy, "gif-strip-movie-busy.png");
    EXPECT_GT(differ, 40) << "another symbol than the film";
}

// Clicks on a folder's images each add a frame; the folder stays open while
// pictures load; the chosen tab is marked.
TEST(GIFRealWindow, FolderClicksEachAddAFrameAndTheFolderStaysOpen) {
    // The thread pool loads pictures off the main thread, so each check below waits for its
    // result.
    Screen s(WorkExecutor::threadPool());
    QTemporaryDir pictures;
    for (int i = 0; i < 6; ++i) writePNG(pictures.path(), QString("p%1.png").arg(i), QColor::fromHsv(i * 50, 200, 200));
    s.model->addRecentFolder(QUrl::fromLocalFile(pictures.path()));
    // Added last, `s.dir` is shown above the pictures folder, which thus sits at index 1.
    s.model->addRecentFolder(QUrl::fromLocalFile(s.dir.path()));
    GIFBrowserColumn* browser = s.view->browser();
    click(browser->tabButton(1));
    ASSERT_TRUE(waitFor([&] { return s.model->browserTab.get() == GIFBrowserTab::folders; }));
    QTest::qWait(50);
    QToolButton* header = browser->folderHeader(1);
    ASSERT_NE(header, nullptr);
    click(header);
    ASSERT_TRUE(waitFor([&] { return browser->folderBody(1)->isVisible(); }));
    const auto rows = browser->folderBody(1)->findChildren<QPushButton*>();
    ASSERT_EQ(rows.size(), 6);
    // Clicks rows 0, 1, 2, 0, 1; a picture clicked twice still adds a second frame, so five frames
    // result.
    for (int i = 0; i < 5; ++i) click(browser->folderBody(1)->findChildren<QPushButton*>().at(i % 3));
    waitFor([&] { return s.model->frames->size() >= 5; });
    // Extra time for late pictures, so a click that added more than one frame would show up.
    QTest::qWait(200);  // pictures of the new frames arrive meanwhile
    EXPECT_EQ(s.model->frames->size(), 5u);
    EXPECT_TRUE(header->isChecked());
    EXPECT_TRUE(browser->folderBody(1)->isVisible()) << "the open folder stays open";
    // The same button pointer means the row widget was kept, not rebuilt.
    EXPECT_EQ(browser->folderHeader(1), header) << "the row itself was kept";

    // Another folder arrives at the top: the open one keeps its row and stays open.
    s.model->addRecentFolder(QUrl::fromLocalFile(pictures.path() + "/none"));
    waitFor([&] { return browser->folderHeader(2) == header; });
    EXPECT_EQ(browser->folderHeader(2), header);
    EXPECT_TRUE(browser->folderBody(2)->isVisible());

    const QImage shot = browser->grab().toImage();
    testsupport::saveShot(shot, "gif-browser-folders.png");
    auto centreOf = [&](QWidget* w) { return shot.pixelColor(w->mapTo(browser, w->rect().center() + QPoint(0, 4))); };
    // Away from the label: a pixel of the tab's fill.
    auto fillOf = [&](QWidget* w) { return shot.pixelColor(w->mapTo(browser, QPoint(4, w->height() / 2))); };
    // The chosen tab is filled in the accent within 40, and the other tab is not, even within 80.
    EXPECT_TRUE(testsupport::rgbNear(fillOf(browser->tabButton(1)), KVTheme::accent(), 40)) << fillOf(browser->tabButton(1)).name().toStdString();
    EXPECT_FALSE(testsupport::rgbNear(fillOf(browser->tabButton(0)), KVTheme::accent(), 80)) << fillOf(browser->tabButton(0)).name().toStdString();
    (void)centreOf;
}

// A right click on the stage opens the editor's photo menu.
TEST(GIFRealWindow, RightClickOnTheStageOpensThePhotoMenu) {
    ManualClock clock;
    auto delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(*delegate, false));
    window->resize(1600, 1000);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Switching the shell's module makes the GIF screen and its stage appear in the window.
    delegate->appModel().selectedModule = AppModule::gifCreator;
    waitFor([&] {
        auto* shown = window->findChild<GIFStageView*>();
        return shown && shown->isVisible();
    });
    auto* stage = window->findChild<GIFStageView*>();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->isVisible());
    QStringList labels;
    QTimer::singleShot(0, [] {});
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    // The menu runs its own event loop during the click, so a timer reads its labels, without the
    // shortcut text after the tab, and closes it; `seen` keeps this to the first menu.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !seen) {
            seen = true;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) labels << a->text().section('\t', 0, 0);
            testsupport::saveShot(window->grab().toImage(), "gif-stage-menu-window.png");
            menu->close();
        }
    });
    poll.start();
    // Button 3: a right click at the stage's centre.
    click(stage, stage->rect().center(), 3);
    waitFor([&] { return seen; });
    poll.stop();
    EXPECT_TRUE(seen) << "a menu opened";
    // A single ellipsis character, as in "Open…".
    const QString e(QChar(0x2026));
    EXPECT_TRUE(labels.contains("Open" + e)) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("Show Info"));
    // The window is destroyed before the canvas menu registration is removed.
    window.reset();
    PhotoCanvasContextMenu::unregisterFromCanvas();
}

// Save stays on screen at the window's usual size, below the scrolling settings.
TEST(GIFRealWindow, SaveIsInViewWithoutScrolling) {
    InlineWorkExecutor executor;
    Screen s(executor);
    s.view->resize(1280, 800);
    QTest::qWait(50);
    QPushButton* save = s.view->settings()->saveButton();
    ASSERT_TRUE(save->isVisible());
    // The button's rectangle in the view's coordinates must lie wholly inside the view.
    const QRect inView(save->mapTo(s.view.get(), QPoint(0, 0)), save->size());
    EXPECT_TRUE(s.view->rect().contains(inView)) << inView.y();
    // A visible region of the button's full size means no scroll area clips it.
    EXPECT_EQ(save->visibleRegion().boundingRect().size(), save->size()) << "wholly visible, not scrolled away";
    testsupport::saveShot(s.view->grab().toImage(), "gif-module-save-visible.png");
}
