// The root object's opens and autosave while the editor's work finishes only
// when the test says so.
#include "app/core/AppSettings.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/StatusLineLabel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/ui/ModalAlert.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include "TestPaths.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A root object whose editor was made while a ManualWorkExecutor was the standard one.
class AppWorkersTest : public ::testing::Test {
protected:
    // The constructor body installs the manual executor before SetUp builds the view model, so the
    // editor made there hands its work to `work`. The destructor restores the previous executor,
    // after TearDown has already released the view model.
    AppWorkersTest() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    ~AppWorkersTest() override { WorkExecutor::setStandard(previous_); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Clears any stored autosave preference so every test starts from the default.
        UserDefaults::standard().remove(QString::fromLatin1(AppSettings::Key::autoSaveProjects));
        // The manual clock means autosave turns happen only on clock.advance, and openImage() with
        // no URL opens whatever panelAnswer holds.
        app = std::make_unique<AppViewModel>(AppViewModel::Options{
            .clock = &clock, .projectWriter = {}, .openPanel = [this] { return panelAnswer; }});
    }
    // The view model goes before the destructor restores the executor, while `work` is still the
    // standard one.
    void TearDown() override { app.reset(); }

    // Writes a flat-colored PNG of the given size into the temporary folder and returns its file
    // URL. It uses EXPECT rather than ASSERT because the function returns a value.
    QUrl writeImage(const QString& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(30, 90, 200));
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    ImageEditorViewModel& editor() { return *app->editor; }

    WorkExecutor* previous_;
    ManualWorkExecutor work;
    ManualClock clock;
    QTemporaryDir dir;
    std::optional<QUrl> panelAnswer;
    std::unique_ptr<AppViewModel> app;
};

}  // namespace

TEST_F(AppWorkersTest, OpenSwitchesToTheEditorOnlyOnceThePhotoHasOpened) {
    app->selectedModule = AppModule::design;
    app->editorScreen().zoomScale = 3.0;

    // The open panel answers with a 20 by 20 PNG; openImage queues the decode and returns.
    panelAnswer = writeImage("a.png", 20, 20);
    app->openImage();
    EXPECT_EQ(app->selectedModule.get(), AppModule::design) << "still decoding";
    // Running the queued decode completes the open: the module switches to the editor and the zoom
    // goes back to 1.0 from 3.0.
    work.finishAll();
    EXPECT_EQ(app->selectedModule.get(), AppModule::editor);
    EXPECT_EQ(app->editorScreen().zoomScale.get(), 1.0);

    // A file that turns out unreadable on the worker leaves the module alone.
    app->selectedModule = AppModule::design;
    // A file named like a PNG whose content is plain text, so it fails only once the worker tries
    // to decode it.
    const QString notes = QDir(dir.path()).filePath("notes.png");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a picture") > 0);
    file.close();
    panelAnswer = QUrl::fromLocalFile(notes);
    app->openImage();
    work.finishAll();
    EXPECT_EQ(app->selectedModule.get(), AppModule::design);
    EXPECT_EQ(editor().statusText.get(), "Could not open notes.png");
}

// "Save" in the unsaved-edits question: the next photo opens only once the
// save a worker runs has landed, and never after a failed one.
TEST_F(AppWorkersTest, AChosenSaveLandsBeforeTheNextPhotoOpens) {
    // Reads a file's whole content, or returns an empty array if it cannot be opened.
    auto bytes = [](const QUrl& url) {
        QFile f(url.toLocalFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QStringList alerts;
    // Collects alert messages instead of showing them; reset at the end of the test.
    ModalAlert::setPresenter([&](const QString&, const QString& message) { alerts << message; });
    int asked = 0;
    // Answers "save" every time and counts how often the question is asked.
    app->setUnsavedEditsPrompt([&](const QString&) {
        ++asked;
        return AppViewModel::UnsavedEditsChoice::save;
    });
    const QUrl first = writeImage("first.png", 20, 10), second = writeImage("second.png", 20, 10);
    app->openImage(first);
    work.finishAll();
    ASSERT_EQ(editor().fileName(), "first.png");
    // An exposure change gives the open photo unsaved edits, so the next open asks the question.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    const QByteArray before = bytes(first);

    app->openImage(second);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(editor().isOpening()) << "the open waits for the save";
    EXPECT_EQ(bytes(first), before);
    // finish(0) runs only the first queued job, the save. The file changes, and only then does the
    // open of second.png begin.
    work.finish(0);
    EXPECT_NE(bytes(first), before) << "the edits are in the file";
    EXPECT_TRUE(editor().isOpening());
    work.finishAll();
    EXPECT_EQ(editor().fileName(), "second.png");

    // The file cannot be written (a folder took its name): the photo stays.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = -0.5; });
    // Replacing second.png with a folder of the same name makes the save fail.
    ASSERT_TRUE(QFile::remove(second.toLocalFile()));
    ASSERT_TRUE(QDir().mkdir(second.toLocalFile()));
    app->openImage(first);
    work.finishAll();
    // The failed save's alert is posted from the worker's delivery, so posted events must be
    // delivered before it is counted.
    QCoreApplication::sendPostedEvents();  // the alert follows the worker's delivery
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(alerts.size(), 1);
    // After the failed save, the open never happens and the edits still count as unsaved.
    EXPECT_EQ(editor().fileName(), "second.png");
    EXPECT_TRUE(editor().hasUnsavedEdits());
    ModalAlert::setPresenter({});
}

TEST_F(AppWorkersTest, AGIFFrameKeepsItsStatusAfterTheDecodeArrives) {
    // Frame index 0 appears as "frame 1" in the status line below.
    app->openGIFFrameInEditor(writeImage("f0.png", 12, 8), 0);
    EXPECT_TRUE(app->isEditingGIFFrame());
    work.finishAll();
    // The decode's own status does not replace the GIF frame line.
    EXPECT_EQ(editor().statusText.get(),
              QStringLiteral("Editing GIF frame 1 \u2014 use Paint/EDIT/INSERT, then Return to GIF"));
    EXPECT_EQ(app->selectedModule.get(), AppModule::editor);
}

TEST_F(AppWorkersTest, AutosaveWritesOnAWorkerAndSkipsATurnWhileStillWriting) {
    editor().openImage(writeImage("a.png", 16, 16));
    work.finishAll();
    // Saving a project first gives autosave a package to write.
    const QString package = QDir(dir.path()).filePath("Trip.zantprj");
    ProjectOps::saveProject(editor(), QUrl::fromLocalFile(package));
    // A known status makes it visible whether the autosave has reported yet.
    editor().statusText = QStringLiteral("Ready");

    // One interval queues one write; the status stays "Ready" because the write is still pending.
    clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(editor().statusText.get(), "Ready") << "the write has not finished";
    ASSERT_EQ(work.pendingCount(), 1);
    // A turn that comes while the write is pending queues nothing more.
    clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(work.pendingCount(), 1) << "no second write of the same package meanwhile";

    work.finishAll();
    EXPECT_EQ(editor().statusText.get(), "Auto-saved project");
    // With the first write finished, the next interval queues a new one.
    clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(work.pendingCount(), 1) << "the next turn writes again";
    work.finishAll();
}

// Merge, autosave, Undo, autosave: the project ends with the layers the
// undo brought back, their pictures written beside them.
TEST_F(AppWorkersTest, AutosaveAfterAMergeIsUndoneWritesTheLayersBack) {
    editor().openImage(writeImage("a.png", 120, 80));
    work.finishAll();
    QImage sticker(20, 20, QImage::Format_RGB32);
    sticker.fill(Qt::red);
    // Two image layers and one text layer make the saved project's layer lists non-empty.
    ASSERT_TRUE(LayerOps::addImageLayer(editor(), sticker, QPointF(0.3, 0.5), 0.2));
    ASSERT_TRUE(LayerOps::addImageLayer(editor(), sticker, QPointF(0.98, 0.5), 0.3));
    CanvasTextLayer text;
    text.text = QStringLiteral("Hi");
    editor().text().textLayers = {text};
    const QString package = QDir(dir.path()).filePath("Trip.zantprj");
    ProjectOps::saveProject(editor(), QUrl::fromLocalFile(package));
    // Reads the package's project.json as a JSON object, fresh on every call.
    auto saved = [&] {
        QFile f(package + "/project.json");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    };
    // Counts the image layer entries whose asset file exists inside the package.
    auto layerFiles = [&] {
        int n = 0;
        for (const QJsonValue v : saved().value("imageLayers").toArray())
            if (QFileInfo(package + "/" + v.toObject().value("asset").toString()).isFile()) ++n;
        return n;
    };
    ASSERT_EQ(layerFiles(), 2);

    // Merging flattens the layers into the photo, which leaves the image layer list empty.
    LayerOps::mergeAllLayers(editor());
    work.finishAll();
    ASSERT_TRUE(editor().layers().imageLayers->empty());
    clock.advance(AppViewModel::autoSaveIntervalMs);
    work.finishAll();
    EXPECT_EQ(editor().statusText.get(), "Auto-saved project");
    // The autosave after the merge writes no image layers, matching the editor.
    EXPECT_EQ(saved().value("imageLayers").toArray().size(), 0) << "the merged photo, as shown";

    // Undo restores both image layers, and the next autosave must write them and their files
    // again.
    app->undo();
    work.finishAll();
    ASSERT_EQ(editor().layers().imageLayers->size(), 2u);
    clock.advance(AppViewModel::autoSaveIntervalMs);
    work.finishAll();
    EXPECT_EQ(editor().statusText.get(), "Auto-saved project");
    EXPECT_EQ(layerFiles(), 2) << "both layers and their pictures are back in the project";
    EXPECT_EQ(saved().value("textLayers").toArray().size(), 1);
    // The saved photo is back at 120 by 80.
    EXPECT_EQ(QImage(package + "/" + saved().value("imagePath").toString()).size(), QSize(120, 80))
        << "the photo at its size before the merge";
}

TEST_F(AppWorkersTest, TheWindowShowsThatAPhotoIsOpeningAndThenShowsIt) {
    // A delegate on the manual clock builds the real main window around its own view model.
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    window->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    window->setPalette(DarkAppearance::palette());
    QCursor::setPos(5000, 5000);
    window->show();
    ImageEditorViewModel& e = *delegate.appModel().editor;
    auto statusShown = [&](const QString& text) {
        // True only if the status line exists, is visible and shows exactly this text.
        const auto* line = window->findChild<StatusLineLabel*>(QStringLiteral("statusLine"));
        return line && line->isVisible() && line->text() == text;
    };
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    const QString shots = TestPaths::buildDir() + QStringLiteral("/screenshots/");
    QDir().mkpath(shots);

    // Before the queued decode runs, the window's status line shows that the photo is opening; a
    // screenshot records each state.
    e.openImage(writeImage("harbour.png", 600, 400));
    settle();
    window->grab().toImage().save(shots + "main-window-opening.png");
    EXPECT_TRUE(statusShown(QStringLiteral("Opening harbour.png\u2026")));

    work.finishAll();
    settle();
    window->grab().toImage().save(shots + "main-window-opened.png");
    EXPECT_TRUE(statusShown(QStringLiteral("Opened harbour.png")));
}
