// The photo geometry in the program's own main window: Edit ▸ Straighten…
// opens the straighten sheet and Apply straightens; the Image menu's turns go
// through the editor; the crop frame, a perspective quadrilateral and a warp
// grid on the window's canvas. Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/geometry/CanvasBarPanel.h"
#include "app/editor/geometry/StraightenSheet.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/MainMenuCommands.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/SheetHost.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropAspectPreset.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/geometry/TransformEditSession.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QMainWindow>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace CanvasTestSupport;

namespace {

// Sets the Fusion style and the dark palette, moves the cursor off the window before showing it,
// and opens a 1500×1000 test photo, so every test starts with a document.
struct MainWindowRig {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    MainWindowRig() {
        window->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        window->setPalette(DarkAppearance::palette());
        QCursor::setPos(5000, 5000);
        window->show();
        const QString path = dir.filePath(QStringLiteral("harbour.png"));
        testPhoto(1500, 1000).save(path);
        content()->openURL(QUrl::fromLocalFile(path));
        settle();
    }

    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    ImageCanvasView* canvas() const { return window->findChild<ImageCanvasView*>(); }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Triggers a menu item by its label through MainMenuCommands, then lets the events run.
    void choose(const QString& label) {
        MainMenuCommands::of(window->menuBar())->trigger(label);
        settle();
    }
    // Lets events run, grabs the window, saves the grab under shotPath and returns it for pixel
    // checks.
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
};

// Each channel must differ from KVTheme::accent() by less than 30.
bool isAccent(const QColor& c) {
    const QColor& a = KVTheme::accent();
    return std::abs(c.red() - a.red()) < 30 && std::abs(c.green() - a.green()) < 30 && std::abs(c.blue() - a.blue()) < 30;
}

}  // namespace

TEST(GeometryInMainWindow, EditStraightenOpensTheSheetAndApplyStraightens) {
    MainWindowRig rig;
    ASSERT_TRUE(rig.editor.hasDocument());
    rig.choose(QString::fromUtf8("Straighten…"));
    SheetHost* host = rig.content()->sheetHost();
    ASSERT_TRUE(host->presentedDialog());
    auto* sheet = qobject_cast<StraightenSheet*>(host->presentedDialog());
    ASSERT_TRUE(sheet) << "the straighten sheet, not a placeholder";
    EXPECT_TRUE(sheet->isVisible());
    // The slider counts tenths of a degree: −45 gives −4.5°, as the readout check shows.
    sheet->slider()->setValue(-45);  // −4.5°
    const QImage withSheet = rig.window->grab().toImage();
    withSheet.save(shotPath(QStringLiteral("geometry-main-window-straighten-sheet.png")));
    sheet->grab().toImage().save(shotPath(QStringLiteral("geometry-main-window-straighten-sheet-alone.png")));
    EXPECT_EQ(sheet->readoutLabel()->text(), QString::fromUtf8("-4.5°"));

    QPushButton* apply = nullptr;
    for (QPushButton* b : sheet->findChildren<QPushButton*>())
        if (b->text() == "Apply") apply = b;
    ASSERT_TRUE(apply);
    // Only under xcb does the sheet stand as its own window, so the whole screen is grabbed; the
    // check reads Apply's face at x 6 and the sheet's top-left corner, whose lightness must be
    // under 80.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // On a real display (Xvfb) the sheet stands over the window: grab the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        rig.settle();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        screen.save(shotPath(QStringLiteral("geometry-xvfb-straighten-sheet-over-window.png")));
        const QColor face = screen.pixelColor(apply->mapToGlobal(QPoint(6, apply->height() / 2)));
        EXPECT_GT(face.blue(), face.red() + 60) << "Apply in the accent blue: " << face.name().toStdString();
        EXPECT_LT(screen.pixelColor(sheet->mapToGlobal(QPoint(4, 4))).lightness(), 80) << "a dark sheet";
    }
    apply->click();
    rig.settle();
    // A presented index of −1 means no sheet is shown.
    EXPECT_EQ(host->presentedIndex(), -1) << "Apply closes the sheet";
    EXPECT_EQ(rig.editor.statusText(), QString::fromUtf8("Straightened -4.5°"));
    EXPECT_TRUE(rig.editor.canUndo());
    EXPECT_EQ(rig.editor.imagePixelSize(), QSizeF(1500, 1000)) << "the photo keeps its size";
    rig.shot(QStringLiteral("geometry-main-window-straightened.png"));
}

TEST(GeometryInMainWindow, ImageMenuTurnsGoThroughTheEditor) {
    MainWindowRig rig;
    // A contrast of 1.25 is set before turning; the first turn resets the adjustments to defaults,
    // and undoing it brings them back.
    ColorAdjustments warm;
    warm.contrast = 1.25;
    rig.editor.adjustments = warm;
    rig.choose(QStringLiteral("Rotate Left"));
    // Rotate Left swaps the photo to 1000×1500 and Rotate Right swaps it back, so the three
    // commands leave three undo entries.
    EXPECT_EQ(rig.editor.imagePixelSize(), QSizeF(1000, 1500));
    EXPECT_EQ(rig.editor.adjustments(), ColorAdjustments::defaultValue());
    rig.choose(QStringLiteral("Flip Horizontal"));
    rig.choose(QStringLiteral("Rotate Right"));
    EXPECT_EQ(rig.editor.imagePixelSize(), QSizeF(1500, 1000));
    EXPECT_EQ(rig.editor.history().imageUndoStack.size(), 3u);
    rig.shot(QStringLiteral("geometry-main-window-turned.png"));
    // Three undos reverse Rotate Right, Flip Horizontal and Rotate Left in that order.
    rig.choose(QStringLiteral("Undo"));
    rig.choose(QStringLiteral("Undo"));
    rig.choose(QStringLiteral("Undo"));
    EXPECT_EQ(rig.editor.adjustments(), warm) << "undoing the first turn brings the look back";
}

TEST(GeometryInMainWindow, CropFramePerspectiveQuadAndWarpGridOnTheWindowsCanvas) {
    MainWindowRig rig;
    ImageCanvasView* canvas = rig.canvas();
    ASSERT_TRUE(canvas);
    GeometryOps::beginInteractiveCrop(rig.editor);
    GeometryOps::applyCropAspectPreset(rig.editor, CropAspectPreset::sixteenNine, false);
    rig.settle();
    auto* cropBar = canvas->findChild<CanvasBarPanel*>("cropBar");
    ASSERT_TRUE(cropBar);
    EXPECT_TRUE(cropBar->isVisible());
    const QImage crop = rig.shot(QStringLiteral("geometry-main-window-crop.png"));
    // displayRect is the photo's rectangle on the canvas and the crop is in 0 to 1 units, so the
    // point lies 1 pixel inside the crop's left edge at its vertical centre; with a frame 1000
    // wide and c.x 0.1, it sits 101 pixels right of the frame's left.
    const QRectF frame = canvas->geometry().displayRect();
    const QRectF c = rig.editor.crop().cropNormalized();
    const QPoint leftEdge = canvas->mapTo(rig.window.get(), QPointF(frame.x() + frame.width() * c.x() + 1,
                                                                    frame.y() + frame.height() * c.center().y())
                                                                .toPoint());
    EXPECT_TRUE(isAccent(crop.pixelColor(leftEdge))) << crop.pixelColor(leftEdge).name().toStdString();
    GeometryOps::cancelInteractiveCrop(rig.editor);

    GeometryOps::beginTransformEdit(rig.editor, TransformEditKind::perspective);
    rig.settle();
    const QRectF d = canvas->geometry().displayRect();
    // Drags from 5%,5% near the top-left corner to 20%,15%; afterwards the first corner's
    // normalized x must be 0.2, within 0.002.
    const QPointF topLeft(d.x() + d.width() * 0.05, d.y() + d.height() * 0.05);
    const QPointF target(d.x() + d.width() * 0.2, d.y() + d.height() * 0.15);
    press(canvas, topLeft);
    move(canvas, target);
    release(canvas, target);
    const QImage quad = rig.shot(QStringLiteral("geometry-main-window-perspective.png"));
    EXPECT_TRUE(isAccent(quad.pixelColor(canvas->mapTo(rig.window.get(), target.toPoint()))));
    EXPECT_NEAR(rig.editor.crop().transformSession.get()->corners[0].x(), 0.2, 0.002);

    GeometryOps::beginTransformEdit(rig.editor, TransformEditKind::warp);
    rig.settle();
    // Drags the warp grid's centre to 60%,40%; the accent colour at the new spot shows the grid
    // followed.
    const QPointF centre = d.center(), moved(d.x() + d.width() * 0.6, d.y() + d.height() * 0.4);
    press(canvas, centre);
    move(canvas, moved);
    release(canvas, moved);
    const QImage grid = rig.shot(QStringLiteral("geometry-main-window-warp.png"));
    EXPECT_TRUE(isAccent(grid.pixelColor(canvas->mapTo(rig.window.get(), moved.toPoint()))));
    auto* transformBar = canvas->findChild<CanvasBarPanel*>("transformBar");
    ASSERT_TRUE(transformBar && transformBar->isVisible());
    // Clicks every button captioned Apply in the transform bar, which must set the status to "Warp
    // applied".
    for (QPushButton* b : transformBar->findChildren<QPushButton*>())
        if (b->text() == "Apply") b->click();
    rig.settle();
    EXPECT_EQ(rig.editor.statusText(), "Warp applied");
}
