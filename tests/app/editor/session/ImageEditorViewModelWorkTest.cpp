// The editor's background work run through a ManualWorkExecutor: the test
// decides when each job finishes, so stale results can be made to arrive late.
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/ui/ModalAlert.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/codecs/CodecFixtures.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"

namespace {

// The one-character ellipsis that every in-progress status line ends with, so "Opening a.png" plus
// this character is the expected text while a job is pending.
const QString kEllipsis = QString(QChar(0x2026));

// Each test gets its own temporary folder, a manual clock and a ManualWorkExecutor that it shares
// with the editor. A background job therefore runs only when the test calls finish or finishAll.
class EditorWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The editor is given the same clock and executor the test drives, so every job it posts
        // waits in `work` until it is released.
        editor = std::make_unique<ImageEditorViewModel>(clock, work);
    }
    void TearDown() override {
        // The panel runner is set through a static call, so it is reset to empty here. Otherwise a
        // runner installed by one test would keep answering file dialogs in later tests.
        editor.reset();
        FileHandlingManager::setPanelRunner({});
    }

    // Writes a quadrant-patterned PNG of the given size into the temporary folder. EXPECT rather
    // than ASSERT means the URL is still returned after a failed write.
    QUrl writePNG(const QString& name, int width, int height) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::writeFile(path, codecs::encodeImage(fixtures::quadrants(width, height),
                                                                  codecs::ImageFormat::PNG)));
        return QUrl::fromLocalFile(path);
    }

    // Opens and lets every job finish.
    void openAndSettle(const QUrl& url) {
        editor->openImage(url);
        work.finishAll();
        ASSERT_TRUE(editor->hasImage());
    }

    // The red channel of the preview's top-left pixel.
    int previewRed() const { return qRed((*editor->previewImage.get()).pixel(0, 0)); }

    // Time moves only when a test advances it, so no timer-driven work fires on its own.
    ManualClock clock;
    // Holds the posted jobs: pendingCount counts the ones not yet run, finish() runs one,
    // finish(i) runs the one at index i, and finishAll runs the rest.
    ManualWorkExecutor work;
    // Holds the PNGs, project packages and exports the tests write; the folder is removed with the
    // fixture.
    QTemporaryDir dir;
    // Declared last, so it is destroyed before the executor and clock it was given.
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace

TEST_F(EditorWorkTest, OpeningDecodesOnAWorkerAndSaysSoMeanwhile) {
    // A photo is opened first so the test can check that it stays on screen while the new one
    // decodes.
    openAndSettle(writePNG("before.png", 16, 16));
    const QUrl url = writePNG("a.png", 40, 30);
    // Set by hand so the test can see that openImage replaces it with the "Opening" line.
    editor->statusText = QStringLiteral("Ready");
    std::vector<bool> outcomes;
    // true here means the open was started, not that it succeeded. The callback has not been
    // called yet.
    EXPECT_TRUE(editor->openImage(url, [&](bool opened) { outcomes.push_back(opened); }));

    EXPECT_EQ(editor->statusText.get(), "Opening a.png" + kEllipsis);
    EXPECT_TRUE(editor->isProcessing.get());
    EXPECT_TRUE(editor->isOpening());
    EXPECT_EQ(editor->fileName(), "before.png") << "the photo before stays until the new one is ready";
    // The folder-browse name follows the request at once, unlike fileName, which waits for the
    // decode.
    EXPECT_EQ(editor->folderBrowseFileName.get(), QString("a.png"));
    EXPECT_TRUE(outcomes.empty());
    // The whole open (decode, tiles and first preview) is a single pending job.
    ASSERT_EQ(work.pendingCount(), 1);

    work.finish();  // decode, tiles and first preview in one job
    EXPECT_EQ(editor->fileName(), "a.png");
    EXPECT_EQ(editor->statusText.get(), "Opened a.png");
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    ASSERT_TRUE(editor->previewImage->has_value());
    EXPECT_EQ((*editor->previewImage.get()).size(), QSize(40, 30)) << "never the old photo's preview over the new one";
    EXPECT_FALSE(editor->isProcessing.get());
    EXPECT_FALSE(editor->isOpening());
    EXPECT_FALSE(editor->hasWorkInFlight());
    work.finishAll();  // what is left lets go of the photo before
}

TEST_F(EditorWorkTest, ASecondOpenWhileTheFirstDecodesDropsTheFirstWhicheverFinishesFirst) {
    const QUrl a = writePNG("a.png", 20, 20);
    const QUrl b = writePNG("b.png", 30, 20);
    // Runs both orders, each with a fresh editor. finishAll at the end of each pass leaves no job
    // behind for the next one.
    for (const bool firstFinishesFirst : {true, false}) {
        SCOPED_TRACE(firstFinishesFirst);
        editor = std::make_unique<ImageEditorViewModel>(clock, work);
        std::vector<QString> calls;
        editor->openImage(a, [&](bool opened) { calls.push_back(opened ? "a opened" : "a failed"); });
        editor->openImage(b, [&](bool opened) { calls.push_back(opened ? "b opened" : "b failed"); });
        EXPECT_EQ(editor->statusText.get(), "Opening b.png" + kEllipsis);
        // One decode job is queued per open: index 0 is a's, index 1 is b's.
        ASSERT_EQ(work.pendingCount(), 2);

        // If a's job finishes first, its result is dropped: nothing is installed and the status
        // still names b.
        work.finish(firstFinishesFirst ? 0 : 1);
        if (firstFinishesFirst) {
            EXPECT_FALSE(editor->hasImage()) << "the first photo never shows";
            EXPECT_EQ(editor->statusText.get(), "Opening b.png" + kEllipsis);
        } else {
            EXPECT_EQ(editor->fileName(), "b.png");
        }
        work.finishAll();
        EXPECT_EQ(editor->fileName(), "b.png");
        EXPECT_EQ(editor->statusText.get(), "Opened b.png");
        EXPECT_EQ(editor->imagePixelSize(), QSizeF(30, 20));
        // The superseded open never calls its callback, not even with false.
        EXPECT_EQ(calls, std::vector<QString>{"b opened"}) << "the dropped open reports nothing";
        EXPECT_FALSE(editor->isProcessing.get());
    }
}

TEST_F(EditorWorkTest, ClosingOrANewCanvasWhileOpeningDropsTheOpen) {
    openAndSettle(writePNG("first.png", 16, 16));
    const QUrl late = writePNG("late.png", 24, 24);

    editor->statusText = QStringLiteral("Ready");
    bool called = false;
    editor->openImage(late, [&](bool) { called = true; });
    // Clearing during the decode drops the open and ends the busy state at once, without waiting
    // for the job.
    editor->clearDocument();
    EXPECT_EQ(editor->statusText.get(), "Ready") << "no \"Opening\" line is left behind";
    EXPECT_FALSE(editor->isProcessing.get());
    EXPECT_FALSE(editor->isOpening());
    work.finishAll();
    EXPECT_FALSE(editor->hasImage());
    EXPECT_FALSE(called);

    editor->openImage(late);
    // A blank canvas requested after an open wins over it, whenever the open's job runs.
    editor->createBlankCanvas(50, 40, true);
    work.finishAll();
    // The blank canvas is named from its size: 50 by 40 gives "Blank-50x40.png".
    EXPECT_EQ(editor->fileName(), "Blank-50x40.png");
    EXPECT_EQ(editor->statusText.get(), "Blank canvas 50×40 — draw or INSERT photos/text");
}

TEST_F(EditorWorkTest, FailuresKeepThePhotoAndEndTheBusyState) {
    openAndSettle(writePNG("kept.png", 16, 16));

    // Unreadable content is found out on the worker.
    const QString text = dir.filePath("notes.jpg");
    // The file exists, so openImage starts a job. Its five text bytes are found unreadable only
    // when the worker decodes them.
    ASSERT_TRUE(fixtures::writeFile(text, {'h', 'e', 'l', 'l', 'o'}));
    std::vector<bool> outcomes;
    EXPECT_TRUE(editor->openImage(QUrl::fromLocalFile(text), [&](bool ok) { outcomes.push_back(ok); }))
        << "still running when the call returns";
    work.finishAll();
    EXPECT_EQ(editor->statusText.get(), "Could not open notes.jpg");
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(editor->fileName(), "kept.png");
    EXPECT_FALSE(editor->isProcessing.get());

    // A file that is not there fails at once, without a worker.
    outcomes.clear();
    // A missing file returns false at once and calls the callback before returning. Nothing is
    // queued, yet the folder-browse name still changes.
    EXPECT_FALSE(editor->openImage(QUrl::fromLocalFile(dir.filePath("missing.jpg")),
                                   [&](bool ok) { outcomes.push_back(ok); }));
    EXPECT_EQ(work.pendingCount(), 0);
    EXPECT_EQ(editor->statusText.get(), "Could not open missing.jpg");
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(editor->folderBrowseFileName.get(), QString("missing.jpg"));
}

TEST_F(EditorWorkTest, OneRenderRunsAtATimeAndOnlyTheNewestIsShown) {
    // The blank canvas's top-left preview pixel has a red value of 255, which later lets the test
    // tell which render is showing.
    editor->createBlankCanvas(64, 48, true);
    work.finishAll();
    ASSERT_TRUE(editor->previewImage->has_value());
    EXPECT_EQ(previewRed(), 255);

    ColorAdjustments brighter;
    brighter.exposure = 0.5;
    ColorAdjustments darker;
    darker.exposure = -4;
    editor->adjustments = brighter;
    // Each call asks for an immediate render. The second finds one already running, so it only
    // marks the state as needing another render.
    editor->renderPreviewImmediately();
    editor->adjustments = darker;
    editor->renderPreviewImmediately();
    EXPECT_EQ(work.pendingCount(), 1) << "the second render waits for the first";

    // The brighter render is stale once the darker adjustments were set, so its result is dropped.
    // Finishing it starts the render of the newest state, which keeps the editor busy.
    work.finish();  // the first, now stale: dropped, and the newest state starts
    EXPECT_EQ(previewRed(), 255);
    EXPECT_TRUE(editor->isProcessing.get());
    EXPECT_TRUE(editor->hasWorkInFlight());

    work.finishAll();
    // Exposure -4 darkens the top-left pixel's red value from 255 to below 100.
    EXPECT_LT(previewRed(), 100);
    EXPECT_FALSE(editor->isProcessing.get());
}

TEST_F(EditorWorkTest, APreviewArrivingAfterThePhotoClosedIsDropped) {
    editor->createBlankCanvas(32, 32, true);
    work.finishAll();
    editor->renderPreviewImmediately();
    // The photo is cleared while its render job is still pending. When that job runs later, its
    // preview must not reappear.
    editor->clearDocument();
    work.finishAll();
    EXPECT_FALSE(editor->previewImage->has_value());
    EXPECT_FALSE(editor->isProcessing.get());
    EXPECT_FALSE(editor->hasWorkInFlight());
}

TEST_F(EditorWorkTest, AJobFinishingAfterTheEditorIsGoneDeliversNothing) {
    editor->openImage(writePNG("a.png", 8, 8));
    // The open's job is still pending when the editor is destroyed. Running it afterwards must
    // reach nothing.
    editor.reset();
    EXPECT_NO_FATAL_FAILURE(work.finishAll());
}

TEST_F(EditorWorkTest, ProjectSaveWritesTheStateOfTheMomentItWasAskedFor) {
    openAndSettle(writePNG("a.png", 12, 12));
    const QString package = dir.filePath("Trip.zantprj");
    // The outer optional is empty until the callback runs; an empty inner one means the save
    // succeeded.
    std::optional<std::optional<QString>> outcome;
    ProjectOps::saveProjectInBackground(*editor, QUrl::fromLocalFile(package),
                                        [&](std::optional<QString> failure) { outcome = failure; });
    // The save took its snapshot when it was called, so this later exposure change must not reach
    // the file.
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1.5; });  // after the snapshot
    EXPECT_FALSE(QFileInfo::exists(package)) << "written on the worker only";
    EXPECT_FALSE(outcome.has_value());

    work.finishAll();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->has_value());
    QFile json(package + "/project.json");
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject adjustments = QJsonDocument::fromJson(json.readAll()).object().value("adjustments").toObject();
    // 0.0 is the exposure at the time of the request, not the 1.5 set afterwards.
    EXPECT_EQ(adjustments.value("exposure").toDouble(), 0.0);
    EXPECT_EQ(editor->currentProjectURL.get(), QUrl::fromLocalFile(package));

    // Failures come back as text.
    outcome.reset();
    editor->clearDocument();
    // With no photo, the save fails before any job runs: the callback has a value without
    // finishAll.
    ProjectOps::saveProjectInBackground(*editor, QUrl::fromLocalFile(package),
                                        [&](std::optional<QString> failure) { outcome = failure; });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->value_or(QString()), "No image to save in project");
}

TEST_F(EditorWorkTest, ASaveFinishingAfterAnotherPhotoOpenedDoesNotLinkThatPhoto) {
    openAndSettle(writePNG("a.png", 12, 12));
    const QString package = dir.filePath("A.zantprj");
    ProjectOps::saveProjectInBackground(*editor, QUrl::fromLocalFile(package), {});
    editor->openImage(writePNG("b.png", 14, 14));
    // One job is the save of a, the other the open of b.
    ASSERT_EQ(work.pendingCount(), 2);
    work.finish(1);  // b is installed first
    work.finishAll();  // then the save of a lands
    EXPECT_TRUE(QFileInfo::exists(package + "/project.json"));
    EXPECT_EQ(editor->fileName(), "b.png");
    // The package is still written, but it is not linked as the current project, because the photo
    // has changed since the save was asked for.
    EXPECT_FALSE(editor->currentProjectURL->has_value()) << "the autosave would write b into a's project";
}

TEST_F(EditorWorkTest, ExportRendersEncodesAndWritesOnAWorker) {
    openAndSettle(writePNG("a.png", 20, 10));
    std::optional<QUrl> answer;
    // Stands in for the file dialog: it returns the chosen URL, or nullopt, which acts like a
    // cancelled dialog.
    FileHandlingManager::setPanelRunner([&](QFileDialog&) -> std::optional<QList<QUrl>> {
        if (!answer) return std::nullopt;
        return QList<QUrl>{*answer};
    });

    const QString target = dir.filePath("out.png");
    answer = QUrl::fromLocalFile(target);
    OutputOps::exportCurrentImage(*editor, QStringLiteral("image/png"), 0.9);
    EXPECT_EQ(editor->statusText.get(), "Exporting out.png" + kEllipsis);
    // Rendering, encoding and writing all happen in the pending job, so nothing is on disk yet.
    EXPECT_FALSE(QFileInfo::exists(target));
    work.finishAll();
    EXPECT_EQ(editor->statusText.get(), "Exported out.png");
    EXPECT_GT(QFileInfo(target).size(), 0);

    // A failure is said in the status line and in an alert, shown only once
    // the delivery has returned: no dialog loop runs inside it.
    QStringList alerts;
    ModalAlert::setPresenter([&](const QString& title, const QString& message) { alerts << title + ": " + message; });
    // The folder does not exist, so writing to the destination fails in the job.
    answer = QUrl::fromLocalFile(dir.filePath("no-such-folder/out.png"));
    std::optional<bool> written;
    OutputOps::exportCurrentImage(*editor, QStringLiteral("image/png"), 0.9, [&](bool ok) { written = ok; });
    work.finishAll();
    EXPECT_EQ(editor->statusText.get(), "Export failed: Destination failed");
    EXPECT_EQ(written, false);
    EXPECT_TRUE(alerts.isEmpty());
    // The alert is posted rather than shown during the delivery; it appears only when posted
    // events are processed.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(alerts, QStringList{"Export failed: Destination failed"});
    // The presenter is a static setting, so it is reset before the test ends.
    ModalAlert::setPresenter({});
}
