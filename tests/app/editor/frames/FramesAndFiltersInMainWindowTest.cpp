// The frame and filter categories in the program's own window: a frame
// previewed on the canvas and baked in, a filter tapped; and the frames and
// filters pages in windows of their own over the same editor.
#include "../canvas/CanvasTestSupport.h"

#include "support/SyntheticPhoto.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/effects/FilterInsertPanel.h"
#include "app/editor/frames/FrameCategoryPanel.h"
#include "app/editor/frames/FrameStyleThumb.h"
#include "app/editor/frames/FrameThumb.h"
#include "app/editor/frames/FramesModuleView.h"
#include "app/editor/looks/FiltersModuleView.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/tasks/Clock.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/looks/LooksPart.h"
#include "support/MainWindowLook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Builds the main window at 1280 × 860 and writes a synthetic 1200 × 800 JPEG to a temporary
// folder. It then opens that file, so every test starts with a loaded document.
struct FramesInMainWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window;
    // QTemporaryDir deletes its folder, and the test JPEG in it, when the fixture is destroyed.
    QTemporaryDir dir;

    void SetUp() override {
        window.reset(MainWindow::create(delegate, false));
        showMainWindowForTest(*window, QSize(1280, 860));
        const QString path = dir.filePath(QStringLiteral("lake.jpg"));
        // The photo is encoded in memory and written to disk so the editor opens it through a file
        // URL, as it would a user's file.
        const auto bytes = codecs::encodeImage(testsupport::makeSyntheticPhoto(1200, 800), codecs::ImageFormat::JPEG);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        f.close();
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        settle();
    }
    AppViewModel& app() { return delegate.appModel(); }
    ImageEditorViewModel& editor() { return *app().editor; }
    // Events are pumped both before and after waitUntilIdle: first to deliver the clicks and
    // queued signals that start editor work, then to deliver whatever that work posts back.
    void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        editor().waitUntilIdle();
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Clicks the workspace's category button the way a user would, then settles.
    void choose(EditorCategory c) {
        auto* workspace = window->findChild<EditorWorkspaceView*>();
        ASSERT_NE(workspace, nullptr);
        QTest::mouseClick(workspace->categoryButton(c), Qt::LeftButton);
        settle();
    }
    // Several widgets of one type may exist, with only the current one visible; this returns that
    // one, or nullptr if none is shown.
    template <typename T>
    T* shown() {
        for (T* w : window->findChildren<T*>())
            if (w->isVisible()) return w;
        return nullptr;
    }
    ImageCanvasView* mainCanvas() { return window->findChild<EditorWorkspaceView*>()->canvas(); }
};

}  // namespace

TEST_F(FramesInMainWindow, AFrameIsPreviewedOnTheCanvasThenApplied) {
    ASSERT_TRUE(editor().hasDocument());
    choose(EditorCategory::frame);
    auto* panel = shown<FrameCategoryPanel>();
    ASSERT_NE(panel, nullptr) << "the strip's FRAME shows the frame panel";

    FrameStyleThumb* gold = nullptr;
    for (FrameStyleThumb* t : panel->tiles())
        if (t->style() == PhotoFrameStyle::goldOrnate) gold = t;
    ASSERT_NE(gold, nullptr);
    QTest::mouseClick(gold, Qt::LeftButton);
    settle();
    // A tile click only sets the live preview; the history stays empty until Apply.
    ASSERT_TRUE(editor().frameLivePreviewImage.get().has_value());
    // An equal cacheKey shows that the canvas displays that very preview image, not a copy made
    // from it.
    EXPECT_EQ(mainCanvas()->displayImage().cacheKey(), editor().frameLivePreviewImage.get()->cacheKey())
        << "the canvas shows the uncommitted preview";
    const QImage previewShot = window->grab().toImage();
    previewShot.save(shotPath(QStringLiteral("frame-window-preview.png")));

    // Leaving the category hides the preview without dropping it.
    choose(EditorCategory::edit);
    EXPECT_NE(mainCanvas()->displayImage().cacheKey(), editor().frameLivePreviewImage.get()->cacheKey());
    EXPECT_TRUE(editor().frameLivePreviewImage.get().has_value());
    choose(EditorCategory::frame);
    panel = shown<FrameCategoryPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frameTab(), 0);

    // Applying commits the frame: a status message, one undo entry, and a width over 1200 because
    // the frame adds margins.
    QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor().statusText(), QStringLiteral("Frame applied: ") + title(PhotoFrameStyle::goldOrnate));
    EXPECT_EQ(editor().history().imageUndoStack.size(), 1u);
    EXPECT_GT(editor().imagePixelSize().width(), 1200);
    window->grab().toImage().save(shotPath(QStringLiteral("frame-window-applied.png")));
}

TEST_F(FramesInMainWindow, AFilterTapChangesThePhoto) {
    choose(EditorCategory::filter);
    auto* panel = shown<FilterInsertPanel>();
    ASSERT_NE(panel, nullptr) << "the strip's FILTER shows the filter panel";
    // The filter is taken by position; the ASSERT on its text stops the test with a clear message
    // if the order changes.
    QPushButton* posterize = panel->buttons()[1];
    ASSERT_EQ(posterize->text(), QStringLiteral("Posterize"));
    QTest::mouseClick(posterize, Qt::LeftButton);
    settle();
    EXPECT_EQ(editor().statusText(), QStringLiteral("Posterize applied"));
    EXPECT_EQ(editor().history().imageUndoStack.size(), 1u);
    // The tap also records the filter as a pending macro step.
    EXPECT_EQ(editor().effects().pendingMacroSteps.get(), QStringList({"Posterize"}));
    window->grab().toImage().save(shotPath(QStringLiteral("filter-window.png")));
}

// Both pages are built over the same editorScreen, so their clicks act on the editor that the main
// window opened.
TEST_F(FramesInMainWindow, TheTwoPagesInWindowsOfTheirOwn) {
    FramesModuleView frames(app().editorScreen());
    frames.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    frames.setPalette(DarkAppearance::palette());
    frames.resize(1100, 700);
    frames.show();
    settle();
    // The cell is taken by index; the selectedFrame check confirms which style that index holds.
    QTest::mouseClick(frames.cells()[2], Qt::LeftButton);  // Ivory Matte
    settle();
    EXPECT_EQ(editor().looks().selectedFrame.get(), PhotoFrameStyle::matteIvory);
    QTest::mouseClick(frames.applyButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor().statusText(), QStringLiteral("Frame applied: ") + title(PhotoFrameStyle::matteIvory));
    const QImage framesShot = frames.grab().toImage();
    framesShot.save(shotPath(QStringLiteral("frames-page-window.png")));
    // The page's canvas shows the framed photo: ivory at its edge.
    ImageCanvasView* canvas = frames.canvas();
    // (0.5, 0.005) lies in the middle of the framed image's top edge, where the matte is. The
    // point is mapped into the page's coordinates and then scaled by devicePixelRatio, because the
    // grab is in device pixels.
    const QPoint edge = canvas->mapTo(&frames, canvas->geometry().canvasPoint({0.5, 0.005}).toPoint());
    const QColor ivory = framesShot.pixelColor(edge * framesShot.devicePixelRatio());
    // A high red channel with red at least 15 above blue tells the ivory matte apart from white or
    // grey.
    EXPECT_GT(ivory.red(), 200);
    EXPECT_GT(ivory.red() - ivory.blue(), 15);

    FiltersModuleView filters(app().editorScreen());
    filters.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    filters.setPalette(DarkAppearance::palette());
    filters.resize(1100, 700);
    filters.show();
    settle();
    // Filter tiles are indexed by their FilterPreset value.
    QTest::mouseClick(filters.tiles()[size_t(FilterPreset::mono)], Qt::LeftButton);
    settle();
    EXPECT_EQ(editor().statusText(), QStringLiteral("Filter: Mono"));
    const QImage filtersShot = filters.grab().toImage();
    filtersShot.save(shotPath(QStringLiteral("filters-page-window.png")));
    const QPoint mid = filters.canvas()->mapTo(&filters, filters.canvas()->geometry().canvasPoint({0.5, 0.3}).toPoint());
    const QColor grey = filtersShot.pixelColor(mid * filtersShot.devicePixelRatio());
    // A mono photo has nearly equal channels, so its red and blue stay within 12 of each other.
    EXPECT_LT(std::abs(grey.red() - grey.blue()), 12) << "Mono shows a grey photo";
}
