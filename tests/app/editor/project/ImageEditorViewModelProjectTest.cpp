/*
 * Drives project save, open and autosave on a real editor with a manual clock, checking the editor
 * state and the package files on disk. The ProjectCommandTest fixture swaps the file panel and the
 * modal alert for recorders. Each panel's title and suggested name are collected, and the panel
 * answers with panelAnswer or cancels when that is empty. decorate puts a crop, adjustments, text,
 * image layers, figures and masks on the open photo, so a save carries every kind of item. Tests
 * read project.json directly and compare whole packages byte for byte with snapshotTree, so they
 * catch lost data and unexpected writes.
 */
#include "app/editor/output/FileHandlingManager.h"
#include "app/core/AppSettings.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/project/ProjectPackage.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/ModalAlert.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "ProjectTestSupport.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

using namespace projecttest;

namespace {

// An editor on a test clock; panels and alerts answer for the user.
class ProjectCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every file the tests write lives in this temporary folder.
        ASSERT_TRUE(dir.isValid());
        // Clearing the remembered project and projects folder keeps one test's saves from steering
        // the next.
        for (const char* k : {AppSettings::Key::lastProjectURL, AppSettings::Key::studioProjectsFolder})
            UserDefaults::standard().remove(k);
        FileHandlingManager::setPanelRunner([this](QFileDialog& panel) -> std::optional<QList<QUrl>> {
            panels << panel.windowTitle();
            // The suggested name is the first preselected file, and it is recorded before
            // answering, so a cancelled panel still reports it.
            suggested << QFileInfo(panel.selectedFiles().value(0)).fileName();
            if (!panelAnswer) return std::nullopt;
            return QList<QUrl>{*panelAnswer};
        });
        ModalAlert::setPresenter([this](const QString&, const QString& message) { alerts << message; });
        // The editor is built last, after the panel and alert hooks are in place.
        editor = std::make_unique<ImageEditorViewModel>(clock);
    }
    void TearDown() override {
        // The editor goes first. Posted deliveries from save work are then flushed while the alert
        // recorder is still set, and only after that are the hooks removed.
        editor.reset();
        FileHandlingManager::setPanelRunner({});
        QCoreApplication::sendPostedEvents();
        ModalAlert::setPresenter({});
    }

    QUrl writePhoto(const QString& name, int w, int h) {
        const QString path = dir.filePath(name);
        // A failed write is reported, but the URL is still returned.
        EXPECT_TRUE(writeBytes(path, pngBytes(w, h)));
        return QUrl::fromLocalFile(path);
    }

    // Each layer gets bounded, materialized pixels from a synthetic photo.
    static imaging::TiledImage layerPixels(int w, int h) { return imaging::TiledImage::materialize(photo(w, h)); }

    // Something of every kind on the open photo.
    void decorate() {
        ImageEditorViewModel& e = *editor;
        // A crop: the working image becomes a part of the photo.
        e.replaceWorkingImage(e.currentSourceImage()->cropped(imaging::Rect(5, 4, 50, 36)));
        ColorAdjustments a;
        a.exposure = 0.6;
        a.saturation = 1.3;
        a.vignette = 0.4;
        a.sharpness = 0.7;  // not stored in projects
        e.adjustments = a;
        CanvasTextLayer t1, t2;
        t1.text = "first";
        t2.text = "second";
        t2.underline = true;
        e.text().textLayers = {t1, t2};
        CanvasImageLayer l1, l2;
        l1.pixels = layerPixels(20, 10);
        l1.blendMode = PaintBlendMode::multiply;
        l1.boundaryRed = 0.9;  // not stored
        l2.pixels = layerPixels(8, 8);
        l2.positionY = 0.9;
        e.layers().imageLayers = {l1, l2};
        e.figures().figureStrokes = {CanvasFigureStroke::lineOrArrow(FigureDrawTool::line, {0.1, 0.1}, {0.9, 0.5}, 3, RGBAColor{0, 0, 1, 1}),
                           CanvasFigureStroke::shape(FigureDrawTool::circleOutline, {0.2, 0.2}, {0.4, 0.4}, 5, RGBAColor{1, 0, 0, 1})};
        const imaging::Rect extent = e.currentSourceImage()->extent();
        // Masks are cropped to the working image's extent, so they match it after the crop.
        e.masks().filmMaskCIImage = imaging::constantColor(imaging::Color(1, 1, 1, 1)).cropped(extent);
        e.masks().colorMaskCIImage = imaging::constantColor(imaging::Color(0.25, 0.25, 0.25, 1)).cropped(extent);
        e.masks().filmMaskEnabled = true;
    }

    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<ImageEditorViewModel> editor;
    // When empty, every panel is cancelled.
    std::optional<QUrl> panelAnswer;
    QStringList panels, suggested, alerts;
};

}  // namespace

TEST_F(ProjectCommandTest, APhotoWithEverythingSavesAndReopensEqual) {
    // The double extension checks that the stored fileName is kept whole.
    ASSERT_TRUE(editor->openImage(writePhoto("IMG_1234.JPG.png", 64, 48)));
    decorate();
    ImageEditorViewModel& e = *editor;
    const auto savedText = e.text().textLayers.get();
    const auto savedLayers = e.layers().imageLayers.get();
    const auto savedFigures = e.figures().figureStrokes.get();
    const imaging::Image savedWorking = *e.currentSourceImage();
    const imaging::Image savedFilm = *e.masks().filmMaskCIImage.get();
    const imaging::Image savedColor = *e.masks().colorMaskCIImage.get();
    const ColorAdjustments savedAdjustments = e.adjustments.get();

    const QString package = dir.filePath("projects/Trip.zantprj");
    // Saving to an explicit URL links the package as the current project. It also remembers the
    // package and sets its parent folder as the projects folder.
    ProjectOps::saveProject(e, QUrl::fromLocalFile(package));
    EXPECT_EQ(e.currentProjectURL.get(), QUrl::fromLocalFile(package));
    EXPECT_EQ(AppSettings::lastProjectURLPath(), package);
    EXPECT_EQ(AppSettings::studioProjectsFolderURL(), QUrl::fromLocalFile(dir.filePath("projects")));
    // The record is also read by an outside JSON parser.
    EXPECT_TRUE(pythonParsesJson(package + "/project.json"));
    EXPECT_EQ(QJsonDocument::fromJson(readBytes(package + "/project.json")).object().value("fileName").toString(),
              "IMG_1234.JPG.png");

    // Another photo ends the link; opening the package restores everything.
    ASSERT_TRUE(e.openImage(writePhoto("other.png", 10, 10)));
    EXPECT_FALSE(e.currentProjectURL->has_value());
    ASSERT_TRUE(ProjectOps::openProject(e, QUrl::fromLocalFile(package)));

    // The status counts what came back: two items of each kind.
    EXPECT_EQ(e.statusText.get(), "Project restored \u00B7 2 text \u00B7 2 image \u00B7 2 figures");
    ASSERT_TRUE(e.document.get());
    EXPECT_EQ(e.document.get()->fileURL, QUrl::fromLocalFile(package));
    EXPECT_EQ(e.document.get()->fileName, "IMG_1234.JPG.png");
    // Pixels pass through PNG, so a difference of one level per channel is allowed.
    EXPECT_LE(maxChannelDifference(*e.currentSourceImage(), savedWorking), 1);
    EXPECT_EQ(e.currentSourceImage()->extent().width, 50);

    ColorAdjustments expected = savedAdjustments;
    // Sharpness is not stored, so it comes back as 0.
    expected.sharpness = 0;
    EXPECT_EQ(e.adjustments.get(), expected);
    EXPECT_EQ(e.text().textLayers.get(), savedText);
    EXPECT_EQ(e.text().activeTextLayer.get(), savedText.back());
    EXPECT_TRUE(e.text().textLayerSelected.get());
    ASSERT_EQ(e.layers().imageLayers->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CanvasImageLayer& back = e.layers().imageLayers.get()[i];
        CanvasImageLayer want = savedLayers[i];
        want.pixels = back.pixels;
        // boundaryRed is not stored and comes back as 0.2. Pixels are compared separately, by
        // extent and with the same one-level tolerance.
        want.boundaryRed = 0.2;
        EXPECT_EQ(back, want) << i;
        EXPECT_EQ(back.pixels.extent(), savedLayers[i].pixels.extent()) << i;
        EXPECT_LE(maxChannelDifference(back.pixels.image(), savedLayers[i].pixels.image()), 1) << i;
    }
    EXPECT_EQ(e.layers().activeImageLayerID.get(), savedLayers.back().id);
    // The restore selects the top text layer and the top image layer together.
    EXPECT_EQ(e.layers().selectedLayerIDs.get(), (QSet<QUuid>{savedText.back().id, savedLayers.back().id}));
    EXPECT_EQ(e.figures().figureStrokes.get(), savedFigures);
    EXPECT_EQ(e.figures().activeFigureStrokeID.get(), savedFigures.back().id);
    ASSERT_TRUE(e.masks().filmMaskCIImage->has_value() && e.masks().colorMaskCIImage->has_value());
    EXPECT_LE(maxChannelDifference(*e.masks().filmMaskCIImage.get(), savedFilm), 1);
    EXPECT_LE(maxChannelDifference(*e.masks().colorMaskCIImage.get(), savedColor), 1);
    // The film mask comes back, but its enabled state does not.
    EXPECT_FALSE(e.masks().filmMaskEnabled.get());
    EXPECT_EQ(e.folderBrowseDirectory.get(), QUrl::fromLocalFile(package));
    EXPECT_EQ(e.folderBrowseFileName.get(), QString("IMG_1234.JPG.png"));
    EXPECT_EQ(e.currentProjectURL.get(), QUrl::fromLocalFile(package));
    // Opening a project starts a fresh history with nothing to undo.
    EXPECT_FALSE(e.canUndo.get());

    // Saving the restored project writes the same record again.
    const QJsonObject first = QJsonDocument::fromJson(readBytes(package + "/project.json")).object();
    ProjectOps::saveProject(e);
    EXPECT_TRUE(panels.isEmpty()) << "the current project is written without asking";
    // Saving an unchanged restore writes an equal record, so save and open keep each other's
    // fields.
    EXPECT_EQ(QJsonDocument::fromJson(readBytes(package + "/project.json")).object(), first);
}

TEST_F(ProjectCommandTest, SaveProjectAsksOnlyWhenThePhotoHasNoProject) {
    // With no document, the save stops at a status message and no panel opens.
    ProjectOps::saveProject(*editor);
    EXPECT_EQ(editor->statusText.get(), "Open a photo first");
    EXPECT_TRUE(panels.isEmpty());

    ASSERT_TRUE(editor->openImage(writePhoto("IMG_1234.JPG", 16, 16)));
    ProjectOps::saveProject(*editor);  // cancelled
    // The suggested package name turns the dot in the file name into an underscore, so
    // IMG_1234.JPG becomes IMG_1234_JPG.zantprj. Cancelling leaves the status as it was.
    EXPECT_EQ(suggested, QStringList{"IMG_1234_JPG.zantprj"});
    EXPECT_EQ(editor->statusText.get(), "Opened IMG_1234.JPG");

    // A name typed without the extension still becomes a package.
    panelAnswer = QUrl::fromLocalFile(dir.filePath("Holiday"));
    ProjectOps::saveProject(*editor);
    const QString package = dir.filePath("Holiday.zantprj");
    // The package extension is added to the typed name Holiday.
    EXPECT_EQ(editor->statusText.get(), "Project saved \u2192 Holiday.zantprj");
    EXPECT_TRUE(ProjectPackage::isProjectPackage(package));
    EXPECT_EQ(editor->currentProjectURL.get(), QUrl::fromLocalFile(package));

    // Deleted meanwhile: written anew at the same place, still without asking.
    QDir(package).removeRecursively();
    panels.clear();
    // The current project URL survives the deletion, so the package is rebuilt at the same path.
    ProjectOps::saveProject(*editor);
    EXPECT_TRUE(panels.isEmpty());
    EXPECT_TRUE(ProjectPackage::isProjectPackage(package));

    // Another photo is not written into the last project: Save Project asks.
    const QByteArray before = readBytes(package + "/assets/working.png");
    ASSERT_TRUE(editor->openImage(writePhoto("b.png", 12, 12)));
    panelAnswer.reset();
    ProjectOps::saveProject(*editor);
    EXPECT_EQ(panels.size(), 1);
    // Opening b.png unlinked the project, so the panel was asked, and after it cancelled the old
    // package's working image is unchanged.
    EXPECT_EQ(readBytes(package + "/assets/working.png"), before);
}

TEST_F(ProjectCommandTest, AFailedSaveSaysSoAndKeepsTheEarlierPackage) {
    ASSERT_TRUE(editor->openImage(writePhoto("a.png", 32, 32)));
    decorate();
    const QString package = dir.filePath("Keep.zantprj");
    ProjectOps::saveProject(*editor, QUrl::fromLocalFile(package));
    // snapshotTree records the bytes of every file under the package.
    const QMap<QString, QByteArray> before = snapshotTree(package);

    // A figure point that is not a number stops the save half-way, after the images.
    editor->figures().figureStrokes.mutate(
        [](std::vector<CanvasFigureStroke>& strokes) { strokes[0].points[1].setY(std::numeric_limits<double>::quiet_NaN()); });
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = -3; });
    editor->statusText = QStringLiteral("before");
    ProjectOps::saveProject(*editor);
    QCoreApplication::sendPostedEvents();  // the alert follows the worker's delivery
    ASSERT_EQ(alerts.size(), 1);
    // The failure reaches the user as exactly one alert, which names the earlier package as
    // unchanged. The status keeps its earlier text.
    EXPECT_TRUE(alerts[0].contains("The earlier \u201CKeep.zantprj\u201D is unchanged.")) << alerts[0].toStdString();
    EXPECT_EQ(editor->statusText.get(), "before");
    // No file of the earlier package changed, although the save got past the images, and the
    // package is still the current project.
    EXPECT_EQ(snapshotTree(package), before);
    EXPECT_EQ(editor->currentProjectURL.get(), QUrl::fromLocalFile(package));

    // Without a photo nothing on disk is touched.
    editor->clearDocument();
    // Called with an explicit URL and no document, saveProject throws ProjectSaveError instead of
    // setting a status.
    try {
        ProjectOps::saveProject(*editor, QUrl::fromLocalFile(package));
        ADD_FAILURE() << "saved";
    } catch (const ProjectSaveError& e) {
        EXPECT_STREQ(e.what(), "No image to save in project");
    }
    EXPECT_EQ(snapshotTree(package), before);
}

TEST_F(ProjectCommandTest, AutosaveWritesOnlyWhileTheProjectsOwnPhotoIsOpen) {
    // The autosave runs inside an AppViewModel, whose interval is driven by the manual clock.
    AppViewModel app(AppViewModel::Options{.clock = &clock});
    ImageEditorViewModel& e = *app.editor;
    ASSERT_TRUE(e.openImage(writePhoto("a.png", 24, 24)));
    const QString package = dir.filePath("Auto.zantprj");
    ProjectOps::saveProject(e, QUrl::fromLocalFile(package));
    // Reads the exposure stored in project.json, so each check sees what reached disk.
    auto exposure = [&] {
        return QJsonDocument::fromJson(readBytes(package + "/project.json")).object().value("adjustments").toObject().value("exposure").toDouble();
    };

    e.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1.5; });
    // One interval is enough for an autosave of the linked project.
    clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(e.statusText.get(), "Auto-saved project");
    EXPECT_EQ(exposure(), 1.5);

    ASSERT_TRUE(e.openImage(writePhoto("other.png", 30, 30)));
    const QMap<QString, QByteArray> before = snapshotTree(package);
    e.adjustments.mutate([](ColorAdjustments& a) { a.exposure = -1; });
    // Even three intervals write nothing while a photo without a project is open.
    clock.advance(3 * AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(snapshotTree(package), before) << "another photo is never autosaved into the project";
    EXPECT_EQ(e.statusText.get(), "Opened other.png");

    // Reopening the project links it again.
    ASSERT_TRUE(ProjectOps::openProject(e, QUrl::fromLocalFile(package + "/project.json")));
    e.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.25; });
    clock.advance(AppViewModel::autoSaveIntervalMs);
    EXPECT_EQ(exposure(), 0.25);
}

TEST_F(ProjectCommandTest, OnlyARealPackageBecomesTheCurrentProject) {
    ASSERT_TRUE(editor->openImage(writePhoto("a.png", 20, 20)));
    const QString package = dir.filePath("Real.zantprj");
    ProjectOps::saveProject(*editor, QUrl::fromLocalFile(package));

    // The same files in a folder that is not a package open, but are no save target.
    const QString loose = dir.filePath("loose");
    ASSERT_TRUE(QDir().mkpath(loose + "/assets"));
    // A copy of project.json and the working image in a plain folder that is not a package.
    ASSERT_TRUE(QFile::copy(package + "/project.json", loose + "/project.json"));
    ASSERT_TRUE(QFile::copy(package + "/assets/working.png", loose + "/assets/working.png"));
    panelAnswer = QUrl::fromLocalFile(loose + "/project.json");
    // Without a URL, the open goes through the panel, which answers with the loose project.json.
    ProjectOps::openProject(*editor);
    EXPECT_EQ(panels, QStringList{"Open Quilmar Studio project"});
    EXPECT_EQ(editor->statusText.get(),
              "Project opened \u2192 project.json \u00B7 not a .zantprj package: Save Project will ask where to save");
    // A loose folder opens, but it becomes neither the current project nor the remembered last
    // project.
    EXPECT_FALSE(editor->currentProjectURL->has_value());
    EXPECT_NE(AppSettings::lastProjectURLPath(), loose);
    ASSERT_TRUE(ProjectOps::openProject(*editor, QUrl::fromLocalFile(loose)));
    EXPECT_TRUE(editor->statusText->contains("not a .zantprj package")) << editor->statusText->toStdString();

    // Saving it afterwards asks where.
    panels.clear();
    panelAnswer.reset();
    // No package is linked, so saving asks; the panel is recorded even though it cancels.
    ProjectOps::saveProject(*editor);
    EXPECT_EQ(panels.size(), 1);

    // A failed open changes nothing.
    ASSERT_TRUE(ProjectOps::openProject(*editor, QUrl::fromLocalFile(package)));
    const ImageDocumentRef doc = editor->document.get();
    ASSERT_TRUE(writeBytes(loose + "/project.json", R"({"textLayers": [{"text": "x"}]})"));
    // This record makes the open fail, and the failed open leaves the document and the linked
    // package as they were.
    EXPECT_FALSE(ProjectOps::openProject(*editor, QUrl::fromLocalFile(loose)));
    EXPECT_EQ(editor->statusText.get(), "Invalid project.json");
    EXPECT_EQ(editor->document.get(), doc);
    EXPECT_EQ(editor->currentProjectURL.get(), QUrl::fromLocalFile(package));
}

TEST_F(ProjectCommandTest, LayersRestoreInZOrderAndSkippedItemsAreReported) {
    ASSERT_TRUE(editor->openImage(writePhoto("a.png", 20, 20)));
    CanvasImageLayer a, b, c;
    for (CanvasImageLayer* l : {&a, &b, &c}) l->pixels = layerPixels(6, 6);
    editor->layers().imageLayers = {a, b, c};
    const QString package = dir.filePath("Z.zantprj");
    ProjectOps::saveProject(*editor, QUrl::fromLocalFile(package));

    // z 2, 0, 1 in the file: restored bottom to top as 0, 1, 2.
    QJsonObject o = QJsonDocument::fromJson(readBytes(package + "/project.json")).object();
    QJsonArray layers = o.value("imageLayers").toArray();
    // Layers are restored by ascending z. With a at z 2, b at z 0 and c at z 1, the order from
    // bottom to top is b, c, a.
    const int zs[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        QJsonObject l = layers[i].toObject();
        l.insert("z", zs[i]);
        layers[i] = l;
    }
    // One more entry pointing out of the package.
    QJsonObject hostile = layers[0].toObject();
    // An asset path that climbs out of the package; the open skips it and names it in the status.
    hostile.insert("asset", "../a.png");
    hostile.insert("z", 9);
    layers.append(hostile);
    o.insert("imageLayers", layers);
    ASSERT_TRUE(writeBytes(package + "/project.json", QJsonDocument(o).toJson()));

    ASSERT_TRUE(ProjectOps::openProject(*editor, QUrl::fromLocalFile(package)));
    ASSERT_EQ(editor->layers().imageLayers->size(), 3u);
    EXPECT_EQ(editor->layers().imageLayers.get()[0].id, b.id);
    EXPECT_EQ(editor->layers().imageLayers.get()[1].id, c.id);
    EXPECT_EQ(editor->layers().imageLayers.get()[2].id, a.id);
    // The top layer becomes active and the only selection, and no text is selected.
    EXPECT_EQ(editor->layers().activeImageLayerID.get(), a.id);
    EXPECT_EQ(editor->layers().selectedLayerIDs.get(), QSet<QUuid>{a.id});
    EXPECT_FALSE(editor->text().textLayerSelected.get());
    const QString skipped = "skipped: image layer \u201C../a.png\u201D leads outside the project"
                            " \u00B7 skipped items stay in the package";
    EXPECT_EQ(editor->statusText.get(), "Project restored \u00B7 0 text \u00B7 3 image \u00B7 0 figures \u00B7 " + skipped);
    panelAnswer = QUrl::fromLocalFile(package);
    ProjectOps::openProject(*editor);
    // Opening through the panel keeps the skip note after the opened-package status.
    EXPECT_EQ(editor->statusText.get(), "Project opened \u2192 Z.zantprj \u00B7 " + skipped) << "the menu's status keeps it";
}

// An open that skipped items never costs them: Save Project and the
// autosave write them back byte for byte, and the status says they stay.
TEST_F(ProjectCommandTest, SkippedItemsSurviveSaveProjectAndTheAutosave) {
    AppViewModel app(AppViewModel::Options{.clock = &clock});
    ImageEditorViewModel& e = *app.editor;
    ASSERT_TRUE(e.openImage(writePhoto("a.png", 24, 24)));
    CanvasImageLayer kept, refused;
    kept.pixels = layerPixels(6, 6);
    refused.pixels = layerPixels(6, 6);
    e.layers().imageLayers = {kept, refused};
    const QString package = dir.filePath("Keep.zantprj");
    ProjectOps::saveProject(e, QUrl::fromLocalFile(package));

    // One layer's file is too large to open, and the film mask is no image.
    const QByteArray tooLarge = pngDeclaring(25000, 21475);
    const QString refusedAsset = package + "/" + ProjectPackage::layerAsset(refused.id);
    // The refused layer's asset is overwritten in place, so its record still points at it.
    ASSERT_TRUE(writeBytes(refusedAsset, tooLarge));
    ASSERT_TRUE(writeBytes(package + "/assets/film-mask.png", "garbage"));
    QJsonObject o = QJsonDocument::fromJson(readBytes(package + "/project.json")).object();
    o.insert("filmMaskAsset", "assets/film-mask.png");
    ASSERT_TRUE(writeBytes(package + "/project.json", QJsonDocument(o).toJson()));

    // Opened through the panel, which hands back the package's project.json.
    panelAnswer = QUrl::fromLocalFile(package + "/project.json");
    ProjectOps::openProject(e);
    EXPECT_TRUE(e.statusText->startsWith("Project opened \u2192 Keep.zantprj \u00B7 skipped: image layer"))
        << e.statusText->toStdString();
    EXPECT_TRUE(e.statusText->endsWith(" \u00B7 skipped items stay in the package")) << e.statusText->toStdString();
    // Only the kept layer loads.
    ASSERT_EQ(e.layers().imageLayers->size(), 1u);

    // Checks that both refused files keep their bytes and that their entries stay in the record,
    // which readPackage still reports as two skips.
    auto stillThere = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(readBytes(refusedAsset), tooLarge);
        EXPECT_EQ(readBytes(package + "/assets/film-mask.png"), "garbage");
        const OpenedProjectPackage back = ProjectPackage::readPackage(ProjectPackage::locate(package));
        EXPECT_EQ(back.skipped.size(), 2) << back.skipped.join("; ").toStdString();
        EXPECT_EQ(back.record.imageLayers.size(), 2u);
        EXPECT_EQ(back.record.filmMaskAsset, "assets/film-mask.png");
    };
    e.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    ProjectOps::saveProject(e);
    EXPECT_EQ(e.statusText.get(), "Project saved \u2192 Keep.zantprj");
    stillThere("after Save Project");
    // Two autosave passes, each with a new exposure, so there is always something to write.
    for (int pass = 0; pass < 2; ++pass) {
        e.adjustments.mutate([pass](ColorAdjustments& a) { a.exposure = -0.5 - pass; });
        clock.advance(AppViewModel::autoSaveIntervalMs);
        EXPECT_EQ(e.statusText.get(), "Auto-saved project");
        stillThere("after an autosave");
    }

    // Another photo opened: its saves carry nothing of the project.
    ASSERT_TRUE(e.openImage(writePhoto("b.png", 10, 10)));
    const QString other = dir.filePath("Other.zantprj");
    ProjectOps::saveProject(e, QUrl::fromLocalFile(other));
    // A package for another photo starts from that photo alone, with no layers and no film mask
    // file.
    EXPECT_TRUE(ProjectPackage::readPackage(ProjectPackage::locate(other)).record.imageLayers.empty());
    EXPECT_FALSE(QFileInfo::exists(other + "/assets/film-mask.png"));
}

TEST_F(ProjectCommandTest, ALegacyProjectWorksOnAPrivateCopyOfItsPhoto) {
    ASSERT_TRUE(editor->openImage(writePhoto("a.png", 20, 20)));
    const QString package = dir.filePath("Current.zantprj");
    ProjectOps::saveProject(*editor, QUrl::fromLocalFile(package));

    const QUrl photo = writePhoto("originals/beach.png", 40, 30);
    const QByteArray original = readBytes(photo.toLocalFile());
    // A standalone record that names its photo by path and lists layer and mask assets, none of
    // which exist beside the JSON file.
    QuilmarProjectFile record;
    record.imagePath = photo.toLocalFile();
    record.fileName = "beach.png";
    record.adjustments.exposure = 0.3;
    record.textLayers = {CanvasTextLayer()};
    record.figureStrokes = {CanvasFigureStroke::shape(FigureDrawTool::rectOutline, {0, 0}, {1, 1}, 2, RGBAColor{})};
    record.imageLayers = {ProjectImageLayerRecord(CanvasImageLayer(), "assets/layer.png", 0)};
    record.filmMaskAsset = "assets/film-mask.png";
    const QString legacy = dir.filePath("beach-project.json");
    ASSERT_TRUE(writeBytes(legacy, record.toPrettyJson()));

    panelAnswer = QUrl::fromLocalFile(legacy);
    ProjectOps::openProject(*editor);
    EXPECT_EQ(editor->statusText.get(), "Project opened \u2192 beach-project.json");
    const ImageDocumentRef doc = editor->document.get();
    ASSERT_TRUE(doc && doc->fileURL);
    // The document opens a copy in the import folder, not the photo itself; the end of the test
    // shows that the original's bytes stay the same.
    EXPECT_NE(*doc->fileURL, photo);
    EXPECT_TRUE(doc->fileURL->toLocalFile().startsWith(FileHandlingManager::importFolderPath()));
    EXPECT_EQ(doc->fileName, "beach.png");
    EXPECT_EQ(editor->adjustments->exposure, 0.3);
    EXPECT_EQ(editor->text().textLayers->size(), 1u);
    EXPECT_EQ(editor->figures().figureStrokes->size(), 1u);
    // The image layer and the film mask are dropped, because their assets were never written
    // beside the legacy file.
    EXPECT_TRUE(editor->layers().imageLayers->empty());
    EXPECT_FALSE(editor->masks().filmMaskCIImage->has_value());
    EXPECT_FALSE(editor->currentProjectURL->has_value()) << "the legacy photo is not the current package's own";

    // Saving goes through the panel into a new package; the original photo is untouched.
    panelAnswer = QUrl::fromLocalFile(dir.filePath("Beach.zantprj"));
    ProjectOps::saveProject(*editor);
    EXPECT_EQ(editor->statusText.get(), "Project saved \u2192 Beach.zantprj");
    // The original photo's bytes are compared to show that nothing wrote to it.
    EXPECT_EQ(readBytes(photo.toLocalFile()), original);
}
