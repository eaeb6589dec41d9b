// The cut-out screen: modes, stroke capture, the order of editor calls and
// the statuses it shows, and strokes mapped through the canvas's picture.
#include "app/core/ReplaceWorkQuestion.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/cutout/view/CutOutModuleView.h"
#include "app/cutout/view/CutOutStrokeLayer.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"
#include "../../TestPaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Member order matters: clock is declared before app, which is handed its address, and app comes
// before the editor and model references taken from it.
struct CutOutTest : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    CutOutModel& model = app.cutOut();
    // Holds the photos the tests write, and is removed with the fixture.
    QTemporaryDir dir;

    // A wide photo: an orange square on a flat blue wall.
    void openPhoto(int w = 600, int h = 300) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(40, 90, 200));
        // The orange square is 120 px wide and centred, so on the default 600x300 photo it spans x
        // 240 to 360 and y 90 to 210. That leaves the normalized corner (0.02, 0.02) on the blue
        // wall.
        QPainter(&img).fillRect(QRect(w / 2 - 60, h / 2 - 60, 120, 120), QColor(240, 140, 30));
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        img.save(path);
        editor.openImage(QUrl::fromLocalFile(path));
        // Opening runs as editor work, so waiting is what lets hasImage see the loaded photo.
        editor.waitUntilIdle();
        // A failed ASSERT here ends only this helper, not the calling test, so callers go on and
        // fail at their own checks.
        ASSERT_TRUE(editor.hasImage());
    }
};

}  // namespace

TEST_F(CutOutTest, ModesTitlesAndHelp) {
    struct Row {
        CutMode mode;
        const char* raw;
        const char* primary;
    } rows[] = {{CutMode::magic, "Magic Eraser", "Run Magic Eraser"},
                {CutMode::removeBG, "Remove BG", "Remove Background"},
                {CutMode::lasso, "Lasso", "Apply Lasso Cut"},
                {CutMode::brush, "Brush", "Apply Brush Cut"}};
    for (const Row& r : rows) {
        EXPECT_EQ(rawValue(r.mode), QString::fromLatin1(r.raw));
        EXPECT_EQ(fromRaw<CutMode>(QString::fromLatin1(r.raw)), r.mode);
        EXPECT_EQ(CutModes::primaryTitle(r.mode), QString::fromLatin1(r.primary));
        EXPECT_FALSE(CutModes::help(r.mode).isEmpty());
    }
    // Raw names match exactly, so the lower-case "magic" parses to nothing.
    EXPECT_FALSE(fromRaw<CutMode>(QStringLiteral("magic")));
    EXPECT_EQ(model.status.get(), QStringLiteral("Choose a mode, then cut the subject from the background."));
    // These defaults are what the view shows later as "Tolerance 42".
    EXPECT_EQ(model.wholeTolerance(), 42);
    EXPECT_DOUBLE_EQ(model.brushRadiusNorm(), 0.035);
}

TEST_F(CutOutTest, StrokeCaptureClosesLassosAndClamps) {
    // C lies outside the unit square, so it shows the clamping: (1.7, -0.3) is stored as (1, 0).
    const QPointF A(0.1, 0.2), B(0.5, 0.4), C(1.7, -0.3);
    for (CutMode mode : {CutMode::lasso, CutMode::brush}) {
        // Clearing first leaves the stroke each mode adds as the only one.
        model.clearMask();
        model.mode = mode;
        for (QPointF p : {A, B, C}) model.addStrokePoint(p);
        model.endStroke();
        ASSERT_EQ(model.maskStrokes.get().size(), 1u);
        const auto& s = model.maskStrokes.get()[0];
        // A lasso is closed by repeating its first point, A, at the end, while a brush stroke
        // stays open with three points.
        const std::vector<QPointF> expected = mode == CutMode::lasso ? std::vector<QPointF>{A, B, QPointF(1, 0), A}
                                                                     : std::vector<QPointF>{A, B, QPointF(1, 0)};
        EXPECT_EQ(s, expected);
        EXPECT_EQ(model.status.get(), QStringLiteral("Stroke added \u2014 Apply Cut when ready"));
    }
    model.clearMask();
    EXPECT_EQ(model.status.get(), QStringLiteral("Mask cleared"));
    model.mode = CutMode::brush;
    // With every stroke cleared, the brush cut refuses to run and says why.
    model.runPrimary();
    EXPECT_EQ(model.status.get(), QStringLiteral("Paint a mask first"));
}

TEST_F(CutOutTest, CutsReportOnlyWhatHappened) {
    // Without a photo the copy reports the editor's reason, not a success.
    model.copyCutout();
    EXPECT_EQ(model.status.get(), QStringLiteral("Open an image first"));
    model.floodAt({0.5, 0.5});
    EXPECT_EQ(model.status.get(), QStringLiteral("Open an image first"));

    openPhoto();
    // This point lands on the flat blue wall, outside the orange square.
    model.floodAt({0.02, 0.02});
    editor.waitUntilIdle();
    EXPECT_EQ(model.status.get(), QStringLiteral("Magic flood erase"));
    // After the flood, the model reports a cutout ready to paste.
    EXPECT_TRUE(model.canPaste());

    model.mode = CutMode::brush;
    model.addStrokePoint({0.5, 0.5});
    model.endStroke();
    model.runPrimary();
    EXPECT_EQ(model.status.get(), QStringLiteral("Mask cut applied"));
    EXPECT_TRUE(model.maskStrokes.get().empty());

    // Pasting starts from the Cut Out module, and the checks below show that it hands the app back
    // to the editor module with the editor's own status.
    app.selectedModule = AppModule::cutOut;
    model.pasteOntoPhoto();
    EXPECT_EQ(app.selectedModule(), AppModule::editor);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Cutout pasted onto photo"));
}

TEST_F(CutOutTest, AMaskCutReportsWhenItLandsNotWhenItStarts) {
    // The editor's work waits for the test, as it waits for a worker in the program.
    ManualWorkExecutor work;
    // This test builds its own editor and CutOutModel on the manual executor; the fixture's editor
    // is not used here.
    ImageEditorViewModel slowEditor(clock, work);
    CutOutModel cut(slowEditor, app);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(QColor(40, 90, 200));
    const QString path = dir.filePath(QStringLiteral("slow.png"));
    img.save(path);
    slowEditor.openImage(QUrl::fromLocalFile(path));
    // The open is itself queued work, so it is finished before hasImage is checked.
    work.finishAll();
    ASSERT_TRUE(slowEditor.hasImage());
    for (CutMode mode : {CutMode::brush, CutMode::lasso}) {
        // An unrelated status is set before each run, so the checks below pass only if the cut's
        // own result replaces it.
        slowEditor.statusText = QStringLiteral("History step \u2014 undo (0 remaining)");
        cut.mode = mode;
        for (QPointF p : {QPointF(0.4, 0.4), QPointF(0.6, 0.4), QPointF(0.6, 0.6), QPointF(0.4, 0.6)})
            cut.addStrokePoint(p);
        cut.endStroke();
        cut.runPrimary();
        // Both the queued cut and the events that carry its result must run before either status
        // reads "Mask cut applied".
        work.finishAll();
        QCoreApplication::processEvents();
        EXPECT_EQ(slowEditor.statusText(), QStringLiteral("Mask cut applied"));
        // The mode is printed with a failure, to show which of the two rounds broke.
        EXPECT_EQ(cut.status.get(), QStringLiteral("Mask cut applied")) << rawValue(mode).toStdString();
    }
}

TEST_F(CutOutTest, StrokesFollowThePictureNotTheCanvasArea) {
    openPhoto(600, 200);  // wide: letterboxed above and below in a squarer area
    app.selectedModule = AppModule::cutOut;
    CutOutModuleView view(model, app.editorScreen());
    // A 900x800 area is squarer than the 3:1 photo, so the picture fits the width and leaves bands
    // above and below.
    view.resize(900, 800);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("toleranceLabel"))->text(), QStringLiteral("Tolerance 42"));
    // This passes unless the paste button is enabled while the model has nothing to paste.
    EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("pasteCutout"))->isEnabled() && !model.canPaste());
    model.mode = CutMode::lasso;
    QCoreApplication::processEvents();
    // The label shows 28px even though no radius is set in this test and the mode is lasso.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("brushLabel"))->text(), QStringLiteral("Brush 28px"));
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("cutPrimary"))->text(), QStringLiteral("Apply Lasso Cut"));

    CutOutStrokeLayer* layer = view.strokeLayer();
    // Strokes are measured against displayRect, the photo's own area inside the canvas, not
    // against the whole layer.
    const QRectF picture = view.canvas()->geometry().displayRect();
    ASSERT_GT(picture.width(), 0);
    // The layer being more than 40 px taller than the picture confirms the band that the third
    // point falls into.
    ASSERT_GT(layer->height(), picture.height() + 40) << "the photo is letterboxed";
    const QPoint centre = picture.center().toPoint();
    // This point is a quarter of the way into the picture from its top-left corner, so it should
    // map to (0.25, 0.25).
    const QPoint corner = (picture.topLeft() + QPointF(picture.width() * 0.25, picture.height() * 0.25)).toPoint();
    const QPoint band(centre.x(), int(picture.top() / 2));  // above the photo
    QTest::mousePress(layer, Qt::LeftButton, {}, corner);
    QTest::mouseMove(layer, centre);
    QTest::mouseMove(layer, band);
    // A press, two moves and a release at the last move's point give three points, and the lasso's
    // closing copy of the first point makes four.
    QTest::mouseRelease(layer, Qt::LeftButton, {}, band);
    ASSERT_EQ(model.maskStrokes.get().size(), 1u);
    const auto& s = model.maskStrokes.get()[0];
    ASSERT_EQ(s.size(), 4u);
    EXPECT_NEAR(s[0].x(), 0.25, 0.01);
    // The y tolerance is wider because one pixel of rounding is a larger share of the shorter
    // picture height.
    EXPECT_NEAR(s[0].y(), 0.25, 0.02);
    EXPECT_NEAR(s[1].x(), 0.5, 0.01);
    EXPECT_NEAR(s[1].y(), 0.5, 0.02);
    EXPECT_DOUBLE_EQ(s[2].y(), 0.0);  // the band clamps onto the photo's edge
    EXPECT_EQ(s[3], s[0]);
    QCoreApplication::processEvents();
    // A screenshot of the screen is written to the build directory.
    view.grab().save(TestPaths::buildDir() + QStringLiteral("/cutout-screen.png"));
}

// A closed lasso keeps what it rings, as its help promises: the inside stays,
// the outside goes.
TEST_F(CutOutTest, ALassoKeepsItsInside) {
    // The photo is square, so normalized coordinates scale by 400 on both axes and the ring runs
    // from 80 to 320 px.
    openPhoto(400, 400);
    model.mode = CutMode::lasso;
    model.brushRadius = 6;
    for (QPointF p : {QPointF(0.2, 0.2), QPointF(0.8, 0.2), QPointF(0.8, 0.8), QPointF(0.2, 0.8)}) model.addStrokePoint(p);
    model.endStroke();
    model.runPrimary();
    editor.waitUntilIdle();
    ASSERT_EQ(model.status.get(), QStringLiteral("Mask cut applied"));
    // The current source image is rendered at 400 px and converted to ARGB32, so qAlpha reads 255
    // where a pixel is kept and 0 where it is cut.
    const QImage cut = editor.processor.makeCGImage(*editor.currentSourceImage(), 400).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(cut.size(), QSize(400, 400));
    EXPECT_EQ(qAlpha(cut.pixel(200, 200)), 255) << "the middle of the ring";
    EXPECT_EQ(qAlpha(cut.pixel(120, 300)), 255) << "inside, near an edge";
    EXPECT_EQ(qAlpha(cut.pixel(20, 20)), 0) << "outside";
    EXPECT_EQ(qAlpha(cut.pixel(380, 200)), 0) << "outside";

    // A brush stroke keeps only the band it covers, closed or not.
    openPhoto(400, 400);
    // The photo is reopened just above, so the brush cut starts from an uncut picture, and the
    // same square is painted, closed by repeating (0.2, 0.2).
    model.mode = CutMode::brush;
    for (QPointF p : {QPointF(0.2, 0.2), QPointF(0.8, 0.2), QPointF(0.8, 0.8), QPointF(0.2, 0.8), QPointF(0.2, 0.2)})
        model.addStrokePoint(p);
    model.endStroke();
    model.runPrimary();
    editor.waitUntilIdle();
    const QImage band = editor.processor.makeCGImage(*editor.currentSourceImage(), 400).convertToFormat(QImage::Format_ARGB32);
    // (200, 200) is far from the stroke, so it is cut. (80, 200) lies on the left side of the
    // path, at x = 0.2 × 400, so it is kept.
    EXPECT_EQ(qAlpha(band.pixel(200, 200)), 0);
    EXPECT_EQ(qAlpha(band.pixel(80, 200)), 255);
}

// "Open Image…" on the empty Cut Out canvas opens the picked photo here,
// clicked as a person would in the program's window.
TEST(CutOutWindow, OpenImageOpensThePhotoIntoCutOut) {
    QTemporaryDir dir;
    QImage img(320, 200, QImage::Format_RGB32);
    img.fill(QColor(30, 160, 90));
    const QString photo = dir.filePath(QStringLiteral("leaf.png"));
    ASSERT_TRUE(img.save(photo));
    ManualClock clock;
    // The whole program window is built over the manual clock, as the running program would build
    // it.
    AppDelegate delegate(false, &clock);
    AppViewModel& app = delegate.appModel();
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    window->resize(1280, 820);
    window->show();
    QApplication::setActiveWindow(window.get());
    app.selectedModule = AppModule::cutOut;
    // Several rounds of events let the window show and switch to Cut Out before any button is
    // looked up.
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    int panels = 0;
    // The file dialog is never shown: the runner stands in for it, counts each call and returns
    // the leaf photo as the pick.
    FileHandlingManager::setPanelRunner([&](QFileDialog&) -> std::optional<QList<QUrl>> {
        ++panels;
        return QList<QUrl>{QUrl::fromLocalFile(photo)};
    });

    auto* view = window->findChild<CutOutModuleView*>();
    ASSERT_TRUE(view);
    QPushButton* open = nullptr;
    // The last visible button with this text in the canvas is the one used.
    for (auto* b : view->canvas()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Open Image\u2026") && b->isVisible()) open = b;
    ASSERT_TRUE(open);
    const QPoint at = open->mapToGlobal(open->rect().center());
    // On X11 with xdotool installed, the real pointer is moved and clicked, so widgetAt at the
    // button's centre proves nothing lies above it. Elsewhere a synthetic click is sent straight
    // to the button.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !QStandardPaths::findExecutable("xdotool").isEmpty()) {
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(100);
        ASSERT_EQ(QApplication::widgetAt(at), static_cast<QWidget*>(open)) << "the button takes the pointer";
        QProcess::execute("xdotool", {"click", "1"});
        QTest::qWait(300);
    } else {
        // A synthetic click skips hit testing, so the hidden stroke layer is what shows nothing
        // covers the button.
        ASSERT_FALSE(view->strokeLayer()->isVisible()) << "nothing lies over the button";
        QTest::mouseClick(open, Qt::LeftButton);
    }
    // The open is queued editor work; waiting, then several event rounds, lets the photo load and
    // the view update.
    app.editor->waitUntilIdle();
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    // One panel means the click opened the dialog exactly once.
    EXPECT_EQ(panels, 1);
    EXPECT_TRUE(app.editor->hasImage());
    EXPECT_EQ(app.editor->fileName(), QStringLiteral("leaf.png"));
    EXPECT_EQ(app.selectedModule(), AppModule::cutOut) << "the photo opens where it is cut";
    EXPECT_TRUE(view->strokeLayer()->isVisible()) << "with a photo the clicks reach the cut again";
    window->grab().save(TestPaths::buildDir() + QStringLiteral("/cutout-opened.png"));
    // The static panel runner and the context menu's registration outlive this test, so both are
    // undone, and later tests in the process start without them.
    FileHandlingManager::setPanelRunner({});
    window.reset();
    PhotoCanvasContextMenu::unregisterFromCanvas();
}

// A cut's status describes the photo as the cut left it: once the editor's
// photo is reverted (or changed otherwise), Cut Out says what it shows now.
TEST_F(CutOutTest, ACutsStatusGoesWhenThePhotoIsReverted) {
    openPhoto();
    model.mode = CutMode::brush;
    model.addStrokePoint({0.5, 0.5});
    model.endStroke();
    model.runPrimary();
    editor.waitUntilIdle();
    QCoreApplication::processEvents();
    // This baseline must hold, or the checks on what replaces the status below mean nothing.
    ASSERT_EQ(model.status.get(), QStringLiteral("Mask cut applied"));
    editor.statusText = QStringLiteral("Zoom 100%");  // a word about something else keeps it
    QCoreApplication::processEvents();
    EXPECT_EQ(model.status.get(), QStringLiteral("Mask cut applied"));

    // Reverting changes the photo, so the cut's status gives way to the editor's line.
    editor.revertToPristine();
    editor.waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Reverted to original photo"));
    EXPECT_EQ(model.status.get(), QStringLiteral("Reverted to original photo"));

    // The buffer outlives the photo's changes: its line stays.
    model.floodAt({0.02, 0.02});
    editor.waitUntilIdle();
    model.copyCutout();
    editor.waitUntilIdle();
    QCoreApplication::processEvents();
    // The copy's status is kept to compare with the status after the undo changes the photo.
    const QString copied = model.status.get();
    // Unlike the revert above, this change must leave the copy's line in place.
    editor.undo();
    editor.waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.status.get(), copied);
}

// Cut Out opens a further picture into itself: its own "Open Image…" stays
// once a photo is open, File ▸ Open (the photo's right-click Open…) opens
// here too, and a painted mask or an applied cut is asked about first.
TEST_F(CutOutTest, AFurtherPictureOpensIntoCutOutAfterAsking) {
    QImage second(120, 90, QImage::Format_RGB32);
    second.fill(QColor(200, 60, 60));
    const QString other = dir.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(second.save(other));
    int panels = 0;
    // Every dialog returns second.png and is counted in panels.
    FileHandlingManager::setPanelRunner([&](QFileDialog&) -> std::optional<QList<QUrl>> {
        ++panels;
        return QList<QUrl>{QUrl::fromLocalFile(other)};
    });
    QStringList asked;
    bool answer = false;
    // Each question is recorded as title, text and action joined by "|", and answered with answer,
    // which stays false, so every such question here is cancelled.
    ReplaceWorkQuestion::setAsker([&](const ReplaceWorkQuestion::Question& q) {
        asked << q.title + "|" + q.text + "|" + q.action;
        return answer;
    });
    int editsAsked = 0;
    // The unsaved-edits prompt first answers cancel and counts each call.
    app.setUnsavedEditsPrompt([&](const QString&) {
        ++editsAsked;
        return AppViewModel::UnsavedEditsChoice::cancel;
    });

    openPhoto();
    app.selectedModule = AppModule::cutOut;
    CutOutModuleView view(model, app.editorScreen());
    // The module's own open button is found by its object name.
    auto* open = view.findChild<QPushButton*>(QStringLiteral("cutOpenImage"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("Open Image\u2026"));

    // A painted mask, not yet applied: asked first; Cancel keeps the photo and the mask.
    model.mode = CutMode::lasso;
    model.addStrokePoint({0.2, 0.2});
    model.addStrokePoint({0.6, 0.6});
    model.endStroke();
    // With answer false, the click stops at the question, so no other picture is opened.
    open->click();
    editor.waitUntilIdle();
    ASSERT_EQ(asked.size(), 1);
    // The question's text counts the one stroke not yet applied.
    EXPECT_EQ(asked[0], "Open another picture?|The mask has 1 stroke not applied yet. Opening another picture clears it.|Open");
    EXPECT_EQ(editor.fileName(), QStringLiteral("photo.png"));
    EXPECT_EQ(model.maskStrokes->size(), 1u);

    // An applied cut is the photo's edit: the editor's own question.
    model.runPrimary();
    editor.waitUntilIdle();
    ASSERT_TRUE(editor.hasUnsavedEdits());
    app.registries().commands.run(CommandID::openImage);  // the photo's right-click Open…
    editor.waitUntilIdle();
    // The unsaved-edits prompt runs once for the applied cut.
    EXPECT_EQ(editsAsked, 1);
    EXPECT_EQ(editor.fileName(), QStringLiteral("photo.png")) << "Cancel keeps the cut photo";

    // The prompt now answers dontSave, so the same command goes on to the panel and opens
    // second.png.
    app.setUnsavedEditsPrompt([&](const QString&) {
        ++editsAsked;
        return AppViewModel::UnsavedEditsChoice::dontSave;
    });
    app.registries().commands.run(CommandID::openImage);
    editor.waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(editsAsked, 2);
    EXPECT_EQ(editor.fileName(), QStringLiteral("second.png"));
    EXPECT_EQ(app.selectedModule(), AppModule::cutOut) << "the picture opened where it is cut";
    // The module's own open button stays visible for the next picture.
    EXPECT_TRUE(open->isVisibleTo(&view)) << "and the next one can be opened too";

    // Elsewhere, Open… still opens in the editor.
    app.selectedModule = AppModule::collage;
    // Outside Cut Out, the same open switches the app to the editor module.
    app.openImage(QUrl::fromLocalFile(dir.filePath(QStringLiteral("photo.png"))));
    editor.waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(app.selectedModule(), AppModule::editor);
    EXPECT_GE(panels, 2);
    // The static hooks are cleared so later tests see no recorded asker or runner.
    ReplaceWorkQuestion::setAsker({});
    FileHandlingManager::setPanelRunner({});
}

// A mask and its word belong to the photo they were painted on: once another
// picture opens, however it opens, neither stays.
TEST_F(CutOutTest, AnotherPictureTakesTheMaskAndItsStatusAway) {
    QImage second(120, 90, QImage::Format_RGB32);
    second.fill(QColor(200, 60, 60));
    const QString other = dir.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(second.save(other));
    // Every replace question is answered yes, so only the way of opening differs between rounds.
    ReplaceWorkQuestion::setAsker([](const ReplaceWorkQuestion::Question&) { return true; });
    // The two ways of opening: the model's own openPhoto and the app-wide openImage.
    const std::function<void()> opens[] = {
        [&] { model.openPhoto(QUrl::fromLocalFile(other)); },
        [&] { app.openImage(QUrl::fromLocalFile(other)); },
    };
    for (const auto& openAnother : opens) {
        // Each round reopens photo.png and paints a fresh two-point brush stroke before the other
        // picture opens.
        openPhoto();
        app.selectedModule = AppModule::cutOut;
        model.mode = CutMode::brush;
        model.addStrokePoint({0.3, 0.3});
        model.addStrokePoint({0.4, 0.4});
        model.endStroke();
        QCoreApplication::processEvents();
        ASSERT_EQ(model.status.get(), QStringLiteral("Stroke added \u2014 Apply Cut when ready"));
        openAnother();
        editor.waitUntilIdle();
        QCoreApplication::processEvents();
        ASSERT_EQ(editor.fileName(), QStringLiteral("other.png"));
        EXPECT_TRUE(model.maskStrokes->empty());
        EXPECT_NE(model.status.get(), QStringLiteral("Stroke added \u2014 Apply Cut when ready"));
        // The stroke's line is gone, and the module's status now mirrors the editor's.
        EXPECT_EQ(model.status.get(), editor.statusText());
    }
    ReplaceWorkQuestion::setAsker({});
}
