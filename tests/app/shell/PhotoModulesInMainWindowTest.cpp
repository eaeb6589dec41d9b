// Batch, collage, combine and cut-out in the program's own main window:
// files written and read back by a third-party reader, results sent to the
// editor as new untitled photos, a cut-out pasted onto a second photo.
// Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/batch/ops/BatchModel.h"

#include <QProgressBar>
#include "app/collage/ops/CollageModel.h"
#include "app/combine/ops/CombineModel.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/cutout/view/CutOutModuleView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/output/SaveDialogView.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

// Members are built in declaration order, so the clock exists before the delegate takes its
// address, the window is made from the finished delegate, and the app and editor references are
// bound last; moving a member above what it uses would read an unconstructed object.
struct PhotoModulesWindow : ::testing::Test {
    ManualClock clock;
    // The delegate gets the manual clock, so time-driven work in it moves only on clock.advance,
    // which no test in this file calls.
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    // Every generated photo and the saved collage go here, and the directory is removed when the
    // fixture ends.
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        // The window is shown at 1400x900 before each test, so findChild lookups, isVisible checks
        // and grabs see a shown, laid-out window.
        showMainWindowForTest(*window, QSize(1400, 900));
    }
    // Six rounds of processEvents let events posted while handling earlier ones run too; it is a
    // fixed count, not a wait on any condition.
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    // Draws a filled ellipse spanning 40% of the width and 50% of the height, centred; for 640x480
    // its box is (192,120) to (448,360). QImage::save picks the format from the name's suffix, so
    // ".jpg" and ".png" give different files.
    QUrl photo(const QString& name, QColor wall, QColor subject, int w = 640, int h = 480) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(wall);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(subject);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(w * 0.3, h * 0.25, w * 0.4, h * 0.5));
        p.end();
        const QString path = dir.filePath(name);
        img.save(path);
        return QUrl::fromLocalFile(path);
    }
    // Selecting the module and settling lets the main window switch views before the grab; the
    // screenshots are saved for people to look at and nothing asserts on them.
    void show(AppModule m, const QString& shot) {
        app.selectedModule = m;
        settle();
        window->grab().save(shotPath(shot));
    }
};

}  // namespace

TEST_F(PhotoModulesWindow, BatchWritesFilesAReaderReads) {
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    // The test needs ImageMagick's identify as the outside reader, so it skips rather than fails
    // where it is not on the PATH.
    if (identify.isEmpty()) GTEST_SKIP() << "identify (ImageMagick) is not installed";
    QList<QUrl> five;
    // Hues 0, 40, 80, 120 and 160 give five different 2400x1600 inputs.
    for (int i = 0; i < 5; ++i) five << photo(QStringLiteral("IMG_%1.jpg").arg(i), QColor::fromHsv(40 * i, 120, 200), Qt::white, 2400, 1600);
    QTemporaryDir out;
    // Before a run the bar is not shown: an empty bar reads as a text field with no label.
    show(AppModule::batch, QStringLiteral("main-window-batch-before.png"));
    const auto* bar = window->findChild<QProgressBar*>(QStringLiteral("batchProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    BatchModel& batch = app.batch();
    batch.addImages(five);
    // The names checked below start with "export_IMG_", so the prefix this option adds is
    // "export_".
    batch.setEnabled(2, true);  // rename with the prefix
    batch.runBatch(QUrl::fromLocalFile(out.path()));
    // Waits at most 200 settle rounds (1200 processEvents) and leaves as soon as the run ends; a
    // run still going fails the message check below.
    for (int i = 0; i < 200 && batch.isRunning(); ++i) settle();
    EXPECT_EQ(batch.message(), QStringLiteral("Batch complete \u2014 5 files."));
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 5);
    for (const QString& f : written) {
        EXPECT_TRUE(f.startsWith(QStringLiteral("export_IMG_"))) << f.toStdString();
        QProcess p;
        // "%m %w %h" prints format, width and height on one line with no newline, which is why the
        // exact string compare below works; 2400x1600 becoming 1920x1280 scales both sides by 0.8.
        p.start(identify, {QStringLiteral("-format"), QStringLiteral("%m %w %h"), out.filePath(f)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()), QStringLiteral("JPEG 1920 1280")) << f.toStdString();
    }
    show(AppModule::batch, QStringLiteral("main-window-batch.png"));
    // The same bar that was hidden before the run is shown once it has run.
    EXPECT_TRUE(bar->isVisible());
}

// A collage or a combined picture sent to the editor is a new, untitled
// photo: Save asks where, and the photo open before (subject.png) is never
// written over. Typed and clicked as a person would under Xvfb.
TEST_F(PhotoModulesWindow, CollageAndCombineBecomeNewUntitledPhotosThatSaveAsksWhereToPut) {
    // Counts every unsaved-edits prompt and answers "don't save", so an unexpected prompt never
    // blocks the test and still shows up in the count.
    int asked = 0;
    app.setUnsavedEditsPrompt([&asked](const QString&) {
        ++asked;
        return AppViewModel::UnsavedEditsChoice::dontSave;
    });
    const QUrl base = photo(QStringLiteral("subject.png"), QColor(30, 30, 30), QColor(200, 200, 200));
    // subject.png's bytes are taken before anything can touch it, so the end of the test can
    // compare them byte for byte.
    const QByteArray subjectBytes = [&] { QFile f(base.toLocalFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    editor.openImage(base);
    editor.waitUntilIdle();
    ASSERT_TRUE(editor.hasImage());
    QList<QUrl> four;
    for (int i = 0; i < 4; ++i) four << photo(QStringLiteral("c%1.png").arg(i), QColor::fromHsv(90 * i, 160, 220), Qt::white);

    CollageModel& collage = app.collage();
    collage.choosePhotos(four);
    for (int i = 0; i < 200 && collage.isRendering(); ++i) settle();
    show(AppModule::collage, QStringLiteral("main-window-collage.png"));
    collage.sendToEditor();
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(app.selectedModule(), AppModule::editor);
    // The collage is 1800x1800 even though its four inputs are 640x480.
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(1800, 1800));
    EXPECT_EQ(editor.fileName(), QStringLiteral("Untitled"));
    EXPECT_FALSE(editor.canUndo()) << "a new photo, not a step over subject.png";
    EXPECT_TRUE(editor.hasUnsavedEdits()) << "in no file yet";
    EXPECT_EQ(asked, 0) << "subject.png had no edits to ask about";

    // Save: the save dialog's Save asks where to put the new photo.
    QStringList offered;
    const QString chosen = dir.filePath(QStringLiteral("my-collage.png"));
    FileHandlingManager::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
        offered << (panel.selectedFiles().isEmpty() ? QString() : QFileInfo(panel.selectedFiles().first()).fileName());
        return QList<QUrl>{QUrl::fromLocalFile(chosen)};
    });
    // Under xcb with xdotool, the keys and clicks go through the X server as real input; otherwise
    // QTest sends them straight to the widgets.
    const bool real = QGuiApplication::platformName() == QStringLiteral("xcb") &&
                      !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    if (real) {
        // --sync waits until the window has focus, so Ctrl+S reaches this window and not another
        // one.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                                      QString::number(window->winId())});
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QTest::qWait(300);
    } else {
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    }
    settle();
    auto* dialog = window->findChild<SaveDialogView*>();
    ASSERT_NE(dialog, nullptr) << "Ctrl+S shows the save dialog";
    EXPECT_TRUE(dialog->fields().savePath.isEmpty()) << "aimed at no file";
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("save.save"));
    ASSERT_NE(save, nullptr);
    dialog->grab().save(shotPath(QStringLiteral("collage-save-dialog.png")));
    if (real) {
        // xdotool moves in screen coordinates, so the button's centre is mapped to global
        // coordinates first.
        const QPoint at = save->mapToGlobal(save->rect().center());
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(100);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(300);
    } else {
        QTest::mouseClick(save, Qt::LeftButton);
    }
    editor.waitUntilIdle();
    settle();
    FileHandlingManager::setPanelRunner({});
    ASSERT_EQ(offered.size(), 1) << "Save asked where";
    // The name offered is not subject.png's, which shows the new photo is not tied to the file
    // open before it.
    EXPECT_EQ(offered[0], QStringLiteral("Edited-edited.png"));
    EXPECT_EQ(QImage(chosen).size(), QSize(1800, 1800));
    const QByteArray subjectAfter = [&] { QFile f(base.toLocalFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(subjectAfter, subjectBytes) << "subject.png is untouched";

    CombineModel& combine = app.combine();
    combine.choosePhotos(four);
    combine.mode = CombineMode::tile;
    combine.combine();
    for (int i = 0; i < 200 && combine.isRendering(); ++i) settle();
    EXPECT_EQ(combine.message(), QStringLiteral("Tile \u00b7 Fit Width \u00b7 4 photos"));
    show(AppModule::combine, QStringLiteral("main-window-combine.png"));
    combine.sendToEditor();
    editor.waitUntilIdle();
    settle();
    // No prompt yet, because the collage the combined picture replaces had already been saved.
    EXPECT_EQ(asked, 0) << "the collage was saved";
    // 1280x960 is two 640x480 photos across and two down.
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(1280, 960));
    EXPECT_EQ(editor.fileName(), QStringLiteral("Untitled"));
    window->grab().save(shotPath(QStringLiteral("main-window-combine-in-editor.png")));

    // Leaving the unsaved combined picture asks first.
    app.openImage(base);
    editor.waitUntilIdle();
    EXPECT_EQ(asked, 1);
}

TEST_F(PhotoModulesWindow, ACutOutIsPastedOntoASecondPhoto) {
    editor.openImage(photo(QStringLiteral("first.png"), QColor(30, 80, 200), QColor(250, 150, 20)));
    editor.waitUntilIdle();
    CutOutModel& cut = app.cutOut();
    cut.mode = CutMode::brush;
    cut.brushRadius = 80;
    // A dab over the orange subject keeps a disc of it.
    cut.addStrokePoint({0.5, 0.5});
    cut.endStroke();
    show(AppModule::cutOut, QStringLiteral("main-window-cutout-mask.png"));
    cut.runPrimary();
    EXPECT_EQ(cut.status(), QStringLiteral("Mask cut applied"));
    settle();
    window->grab().save(shotPath(QStringLiteral("main-window-cutout-cut.png")));

    // Wall and subject share one green, so the second photo is plain and 800x600, a different size
    // from the 640x480 source of the cut.
    editor.openImage(photo(QStringLiteral("second.png"), QColor(40, 160, 60), QColor(40, 160, 60), 800, 600));
    editor.waitUntilIdle();
    cut.pasteOntoPhoto();
    settle();
    EXPECT_EQ(app.selectedModule(), AppModule::editor);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Cutout pasted onto photo"));
    const QImage shot = window->grab().toImage();
    shot.save(shotPath(QStringLiteral("main-window-cutout-pasted.png")));
    // The paste is recorded as an undoable step on the second photo.
    ASSERT_TRUE(editor.canUndo());
}
