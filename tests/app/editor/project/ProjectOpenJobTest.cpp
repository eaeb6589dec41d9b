// Open Project as a job: the project is read on a worker the test finishes
// by hand; a cancel, a later open or an edit made meanwhile leaves the photo
// that was open, its layers and its history as they were.
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/EditorTestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using editortest::filledImage;

// A package holding a 200 × 100 photo and `layers` image layers.
QUrl writeProject(const QString& folder, const QString& name, int layers) {
    // Builds the package in a separate editor with its own clock, so nothing of it touches the
    // fixture's editor or its history.
    ManualClock clock;
    // An inline executor runs the save's work at once, so the package is complete on disk before
    // the URL is returned; the fixture's manual executor would leave that work pending.
    InlineWorkExecutor inline_;
    ImageEditorViewModel maker(clock, inline_);
    maker.createBlankCanvas(200, 100);
    // Each layer gets its own horizontal position, 0.2 + 0.1·i: with three layers they sit at 0.2,
    // 0.3 and 0.4, all at half height and scale 0.2.
    for (int i = 0; i < layers; ++i) LayerOps::addImageLayer(maker, filledImage(20, 10, Qt::red), QPointF(0.2 + 0.1 * i, 0.5), 0.2);
    const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(name));
    ProjectOps::saveProject(maker, url);
    return url;
}

// The editor runs on a manual clock and a manual executor, so a queued project read stays pending
// until the test calls work.finishAll(); SetUp records the open photo's document, tiles, layers
// and undo count for later comparison.
class ProjectOpenJobTest : public ::testing::Test {
public:
    void SetUp() override {
        // Both packages go into the same temporary folder; when SetUp is called again within a
        // test they are written again under the same names.
        project = writeProject(dir.path(), QStringLiteral("Three.zantprj"), 3);
        other = writeProject(dir.path(), QStringLiteral("One.zantprj"), 1);
        // Replacing the pointer drops any editor left from an earlier SetUp call, together with
        // its pending state.
        editor = std::make_unique<ImageEditorViewModel>(clock, work);
        // The photo open before: 300 × 200, one layer, one undo step.
        editor->createBlankCanvas(300, 200);
        // Runs whatever the new canvas queued on the manual executor, so the layer and flip below
        // act on a settled canvas.
        work.finishAll();
        LayerOps::addImageLayer(*editor, filledImage(30, 30, Qt::blue), QPointF(0.5, 0.5), 0.3);
        GeometryOps::flipHorizontal(*editor);
        work.finishAll();
        // A known status, so a test can tell whether an open overwrote it.
        editor->statusText = QStringLiteral("Ready");
        photoBefore = editor->document.get();
        tilesBefore = editor->workingTiles();
        layersBefore = editor->layers().imageLayers.get();
        stepsBefore = editor->history().imageUndoStack.size();
        // The steps above must leave exactly one undo step and one layer, or the comparisons after
        // an open would not show anything.
        ASSERT_EQ(stepsBefore, 1u);
        ASSERT_EQ(layersBefore.size(), 1u);
    }

    // The open photo is the one from before, untouched by any project.
    void expectThePhotoAsItWas() const {
        // Compares against the values captured in SetUp; an empty currentProjectURL shows no
        // project was ever installed in place of the photo.
        EXPECT_EQ(editor->document.get(), photoBefore);
        EXPECT_EQ(editor->workingTiles(), tilesBefore) << "the very same pixels";
        EXPECT_EQ(editor->layers().imageLayers.get(), layersBefore);
        EXPECT_EQ(editor->history().imageUndoStack.size(), stepsBefore);
        EXPECT_FALSE(editor->currentProjectURL.get().has_value());
    }

    QTemporaryDir dir;
    QUrl project, other;
    ManualClock clock;
    ManualWorkExecutor work;
    std::unique_ptr<ImageEditorViewModel> editor;
    ImageDocumentRef photoBefore;
    imaging::TiledImage tilesBefore;
    std::vector<CanvasImageLayer> layersBefore;
    std::size_t stepsBefore = 0;
};

}  // namespace

TEST_F(ProjectOpenJobTest, TheProjectIsReadOnAWorkerAndInstalledWhenItLands) {
    std::optional<bool> restored;
    // The callback stores whether the project was installed; until the read lands the optional
    // stays empty.
    ProjectOps::openProjectInBackground(*editor, project, [&](bool r) { restored = r; });
    EXPECT_TRUE(editor->jobs().isRunning());
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Opening Three.zantprj") + QChar(0x2026));
    // Advancing by exactly the threshold is enough for the job queue to start showing progress.
    clock.advance(JobQueue::kShowProgressAfterMs);
    EXPECT_TRUE(editor->jobs().showsProgress());
    expectThePhotoAsItWas();

    // Running the pending read delivers it, and the callback reports true.
    work.finishAll();
    ASSERT_EQ(restored, std::optional(true));
    EXPECT_EQ(editor->imagePixelSize(), QSizeF(200, 100));
    EXPECT_EQ(editor->layers().imageLayers->size(), 3u);
    // The undo step made in SetUp is gone, since an installed project replaces the history.
    EXPECT_EQ(editor->history().imageUndoStack.size(), 0u) << "a project starts its own history";
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Project opened \u2192 Three.zantprj"));
    EXPECT_FALSE(editor->hasUnsavedEdits());
}

TEST_F(ProjectOpenJobTest, ACancelledOpenLeavesThePhotoItsLayersAndHistory) {
    std::optional<bool> restored;
    ProjectOps::openProjectInBackground(*editor, project, [&](bool r) { restored = r; });
    clock.advance(JobQueue::kShowProgressAfterMs);
    // The cancel comes after the read was queued but before it ran, so finishing the work
    // afterwards must report false and install nothing.
    editor->jobs().cancel();
    work.finishAll();

    EXPECT_EQ(restored, std::optional(false));
    expectThePhotoAsItWas();
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(editor->jobs().isRunning());
}

// What happens between the ask and the landing of the read makes it stale.
TEST_F(ProjectOpenJobTest, AReadThatLandsAfterANewerOpenOrAnEditIsDropped) {
    // One thing done between queueing the read and letting it land, with the number of image
    // layers expected once all work has run.
    struct Meanwhile {
        const char* what;
        std::function<void(ProjectOpenJobTest&)> act;
        // The layer count the editor shows in the end.
        std::size_t layersAfter;
    };
    // Expected counts start from the one layer SetUp added: adding a layer gives 2, a text edit
    // leaves 1, and a fresh blank canvas has none.
    const Meanwhile cases[] = {
        {"a newer Open Project", [](ProjectOpenJobTest& t) { ProjectOps::openProjectInBackground(*t.editor, t.other); }, 1},
        {"a layer added", [](ProjectOpenJobTest& t) {
             LayerOps::addImageLayer(*t.editor, filledImage(10, 10, Qt::green), QPointF(0.3, 0.3), 0.2);
         }, 2},
        {"a text layer edited", [](ProjectOpenJobTest& t) {
             std::vector<CanvasTextLayer> texts{CanvasTextLayer()};
             t.editor->text().textLayers = texts;
         }, 1},
        {"a photo opened", [](ProjectOpenJobTest& t) { t.editor->createBlankCanvas(50, 40); }, 0},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is called by hand so each case starts from a fresh editor and freshly written
        // packages; the fixture's own SetUp ran once before the loop.
        SetUp();
        std::optional<bool> restored;
        ProjectOps::openProjectInBackground(*editor, project, [&](bool r) { restored = r; });
        // Exactly one read is queued and unfinished here, so the action really happens before the
        // read lands.
        ASSERT_EQ(work.pendingCount(), 1);
        c.act(*this);
        work.finishAll();
        EXPECT_EQ(restored, std::optional(false)) << "the older read installs nothing";
        // Three image layers would mean the stale read of the three-layer project was installed
        // after all.
        EXPECT_NE(editor->layers().imageLayers->size(), 3u);
        EXPECT_EQ(editor->layers().imageLayers->size(), c.layersAfter);
        EXPECT_FALSE(editor->jobs().isRunning());
    }
}

TEST_F(ProjectOpenJobTest, AnUndoMeanwhileKeepsThePhotoAndSaysWhy) {
    // No callback is passed; this case checks the editor's status text instead.
    ProjectOps::openProjectInBackground(*editor, project);
    editor->undo();
    work.finishAll();
    EXPECT_EQ(editor->document.get(), photoBefore);
    EXPECT_EQ(editor->layers().imageLayers->size(), 1u);
    // A redo being available shows the undo was not wiped by an installed project.
    EXPECT_TRUE(editor->canRedo()) << "the undo stands";
    EXPECT_EQ(editor->statusText.get(),
              QStringLiteral("Project Three.zantprj not opened: another photo or an edit came first"));
}
