/*
 * Drives SaveDialogView and the JPEG preview sheet through their named child widgets, on a Rig
 * that owns an AppViewModel and a temporary folder holding the opened photo. Pure helpers are
 * tested directly: hydratedPaths for the names and folders the dialog starts from,
 * estimatedSizeLabel and sizeLabel for the size texts, and fittedImageSize. The widget tests fill
 * fields and click the save buttons. They then check the written files with identify and exiv2,
 * the editor's status text, the alerts caught by AlertRecorder, and whether the dialog stayed
 * open. The last test swaps in ManualWorkExecutor to run the background writes one job at a time.
 */
#include "OutputTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/core/widgets/StepperControl.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/output/JPEGPreviewSheet.h"
#include "app/editor/output/SaveDialogView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/WorkExecutor.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace OutputTestSupport;
using Tab = SaveDialogView::QualityTab;

namespace {

// Owns the application model; editor is a reference into app, valid only as long as the Rig lives.
struct Rig {
    QTemporaryDir dir;
    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;

    QString write(const QString& name, int w = 64, int h = 48) {
        const QString path = dir.filePath(name);
        const QString ext = QFileInfo(name).suffix().toLower();
        // HEIC and TIFF samples are encoded with the project's own codec, and JPEG ones get camera
        // tags through writeCameraJpeg. Every other name, with or without an extension, is written
        // as PNG data.
        if (ext == "heic" || ext == "tif" || ext == "tiff") {
            const QImage img = picture(w, h).convertToFormat(QImage::Format_RGBA8888);
            PixelBuffer px = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
            // Rows are copied one by one because the destination's stride is bytesPerRow, while
            // each source scan line is copied as exactly w RGBA pixels.
            for (int y = 0; y < h; ++y) std::memcpy(px.data.data() + y * px.bytesPerRow(), img.constScanLine(y), w * 4);
            const auto format = ext == "heic" ? codecs::ImageFormat::HEIC : codecs::ImageFormat::TIFF;
            EXPECT_TRUE(fixtures::writeFile(path, codecs::encodeImage(px, format, {})));
        } else if (ext == "jpg" || ext == "jpeg") {
            EXPECT_TRUE(writeCameraJpeg(path, w, h));
        } else {
            EXPECT_TRUE(picture(w, h).save(path, "PNG"));
        }
        return path;
    }
    void open(const QString& name, int w = 64, int h = 48) {
        ASSERT_TRUE(editor.openImage(QUrl::fromLocalFile(write(name, w, h))));
    }
};

// Widgets are found by object name, so these lookups return null if a name changes.
QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
QLineEdit* field(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }

}  // namespace

TEST(SaveDialogHydratePaths, NamesFoldersAndTheSaveTargetFollowTheOpenPhoto) {
    struct Case {
        const char* opened;  // null: none
        Tab tab;
        const char* saveFileName;
        const char* saveToFileName;
    };
    // saveFileName keeps the opened name as it is. saveToFileName puts "-edited" before the last
    // suffix ("a.b.png" gives "a.b-edited.png") and keeps the suffix's case. It takes the tab's
    // extension when the name has none, and the WEBP tab switches the copy to .webp. With no photo
    // the copy is called "No Image-edited.jpg".
    const Case cases[] = {
        {"IMG_0042.HEIC", Tab::jpeg, "IMG_0042.HEIC", "IMG_0042-edited.HEIC"},
        {"beach.JPG", Tab::jpeg, "beach.JPG", "beach-edited.JPG"},
        {"scan.tiff", Tab::jpeg, "scan.tiff", "scan-edited.tiff"},
        {"a.b.png", Tab::jpeg, "a.b.png", "a.b-edited.png"},
        {"noext", Tab::jpeg, "noext", "noext-edited.jpg"},
        {"beach.JPG", Tab::webp, "beach.JPG", "beach-edited.webp"},
        {nullptr, Tab::jpeg, "", "No Image-edited.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened ? c.opened : "no photo");
        Rig rig;
        if (c.opened) {
            // A PNG without an extension still opens: the decoder reads the content.
            rig.open(c.opened);
        }
        SaveDialogView::Fields start;
        start.qualityTab = c.tab;
        const SaveDialogView::Fields f = SaveDialogView::hydratedPaths(rig.editor, start);
        EXPECT_EQ(f.saveFileName, c.saveFileName);
        EXPECT_EQ(f.saveToFileName, c.saveToFileName);
        // Both folders are the opened photo's folder; with no photo both are empty.
        const QString folder = c.opened ? QDir(rig.dir.path()).absolutePath() : QString();
        EXPECT_EQ(QDir::cleanPath(f.savePath), QDir::cleanPath(folder));
        EXPECT_EQ(QDir::cleanPath(f.saveToPath), QDir::cleanPath(folder));
    }
}

TEST(SaveDialogHydratePaths, SaveIsAimedOnlyAtTheFileTheOpenPhotoCameFrom) {
    Rig rig;
    rig.open("beach.jpg");
    // A failed open names another file: "Save" must not aim at the earlier photo under that name.
    ASSERT_TRUE(fixtures::writeFile(rig.dir.filePath("broken.jpg"), {'n', 'o', 'p', 'e'}));
    // The failed open leaves the earlier photo on screen but clears the Save target.
    EXPECT_FALSE(rig.editor.openImage(QUrl::fromLocalFile(rig.dir.filePath("broken.jpg"))));
    SaveDialogView::Fields f = SaveDialogView::hydratedPaths(rig.editor, {});
    EXPECT_TRUE(f.savePath.isEmpty());
    EXPECT_TRUE(f.saveFileName.isEmpty());
    EXPECT_EQ(f.saveToFileName, "beach-edited.jpg") << "the copy is named after the photo shown";
    EXPECT_EQ(QDir::cleanPath(f.saveToPath), QDir::cleanPath(rig.dir.path()));

    // A blank canvas has no file: nothing to save over, nor a folder.
    rig.editor.createBlankCanvas(300, 200, true);
    f = SaveDialogView::hydratedPaths(rig.editor, {});
    EXPECT_TRUE(f.savePath.isEmpty());
    EXPECT_TRUE(f.saveFileName.isEmpty());
    EXPECT_TRUE(f.saveToPath.isEmpty());
    // A blank canvas gets a name built from its size, with the .png extension.
    EXPECT_EQ(f.saveToFileName, "Blank-300x200-edited.png");
}

TEST(SaveDialogEstimate, LabelsAtTheThresholds) {
    struct Case {
        QSizeF pixels;
        Tab tab;
        double quality;
        const char* label;
    };
    // The estimate multiplies the pixel count, a per-tab factor and quality / 100. JPEG uses 0.45,
    // so 4000 × 3000 × 0.45 × 0.95 = 5,130,000 bytes, shown as 5.1 MB. WEBP uses 0.35, so 1000 ×
    // 800 × 0.35 × 0.8 = 224,000 bytes, shown as 224 KB. A kilobyte is 1000 bytes, and megabytes
    // start only above 1,000,000 bytes.
    const Case cases[] = {
        {{4000, 3000}, Tab::jpeg, 95, "Est. size ~ 5.1 MB"},
        {{1000, 800}, Tab::webp, 80, "Est. size ~ 224 KB"},
        {{2222222, 1}, Tab::jpeg, 100, "Est. size ~ 1000 KB"},  // 999,999.9 bytes
        {{2222223, 1}, Tab::jpeg, 100, "Est. size ~ 1.0 MB"},   // 1,000,000.35 bytes
        {{0, 0}, Tab::jpeg, 95, "Est. size ~ 0 KB"},            // one pixel is assumed
    };
    for (const Case& c : cases) EXPECT_EQ(SaveDialogView::estimatedSizeLabel(c.pixels, c.tab, c.quality), c.label);

    const std::pair<qint64, const char*> sizes[] = {
        {850000, "850 KB"}, {1000000, "1000 KB"}, {2345678, "2.3 MB"}, {0, ""}, {-5, ""}};
    for (const auto& [bytes, label] : sizes) EXPECT_EQ(JPEGPreviewSheet::sizeLabel(bytes), label) << bytes;
}

TEST(SaveDialogView, StartsFromItsDefaultsAndFollowsThePhoto) {
    Rig rig;
    {
        // With no photo every save button and the JPEG preview are off.
        SaveDialogView empty(rig.app.editorScreen());
        for (const char* name : {"save.save", "saveTo.save", "save.saveAs", "save.saveProject", "quality.jpegPreview"})
            EXPECT_FALSE(button(empty, name)->isEnabled()) << name;
        EXPECT_EQ(empty.findChild<QLabel*>("quality.estimate")->text(), "Est. size ~ 0 KB");
        EXPECT_EQ(field(empty, "saveTo.fileName")->text(), "No Image-edited.jpg");
    }
    rig.open("beach.jpg");
    SaveDialogView dialog(rig.app.editorScreen());
    const SaveDialogView::Fields& f = dialog.fields();
    EXPECT_EQ(f.quality, 95);
    EXPECT_TRUE(f.keepMetadata);
    EXPECT_FALSE(f.preserveDate);
    EXPECT_FALSE(f.backupOriginal);
    EXPECT_TRUE(f.dpiEnabled);
    EXPECT_EQ(f.dpi, 72);
    EXPECT_EQ(field(dialog, "save.fileName")->text(), "beach.jpg");
    EXPECT_TRUE(button(dialog, "save.save")->isEnabled());
    EXPECT_TRUE(button(dialog, "quality.jpegPreview")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("quality.estimate")->text(), "Est. size ~ 1 KB");  // 64 × 48 × 0.45 × 0.95

    // The WEBP tab: no JPEG preview, the smaller factor.
    dialog.findChild<SegmentedControl*>("quality.tab")->setCurrentIndex(1);
    EXPECT_EQ(f.qualityTab, Tab::webp);
    EXPECT_FALSE(button(dialog, "quality.jpegPreview")->isEnabled());
    // DPI off disables its stepper.
    dialog.findChild<QCheckBox*>("dpi.toggle")->setChecked(false);
    EXPECT_FALSE(dialog.findChild<StepperControl*>("dpi.stepper")->isEnabled());
    // Emptying the folder disables "Save to Folder", and the panel says why.
    dialog.show();
    auto* why = dialog.findChild<QLabel*>("saveTo.save.reason");
    ASSERT_TRUE(why);
    EXPECT_FALSE(why->isVisible()) << "no reason while it can save";
    // A path of spaces counts as empty, just like an empty one.
    for (const char* empty : {"", "   "}) {
        field(dialog, "saveTo.path")->setText(QString::fromLatin1(empty));
        EXPECT_FALSE(button(dialog, "saveTo.save")->isEnabled());
        EXPECT_TRUE(why->isVisible());
        EXPECT_EQ(why->text(), "Choose a folder in Path to save a copy there");
    }
}

TEST(SaveDialogView, SaveWritesTheTypeItsNameSaysAndSaveToFolderMakesTheFolder) {
    struct Case {
        const char* name;
        const char* identified;  // ImageMagick's format name
    };
    const Case cases[] = {{"out.png", "PNG"},   {"out.jpg", "JPEG"}, {"out.JPEG", "JPEG"}, {"out.webp", "WEBP"},
                          {"out.heic", "HEIC"}, {"out.tif", "TIFF"}, {"out.tiff", "TIFF"}, {"out.gif", "GIF"},
                          {"out.bmp", "BMP3"},   {"noext", "JPEG"}};
    Rig rig;
    rig.open("beach.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool toFolder : {false, true}) {
            SaveDialogView dialog(rig.app.editorScreen());
            // filePath("") gives the temporary folder itself for Save, while Save to Folder gets a
            // nested folder that does not exist yet and must be created.
            const QString folder = rig.dir.filePath(toFolder ? "made/for/it" : "");
            QLineEdit* path = field(dialog, toFolder ? "saveTo.path" : "save.path");
            QLineEdit* name = field(dialog, toFolder ? "saveTo.fileName" : "save.fileName");
            path->setText(folder);
            name->setText(QString::fromLatin1(c.name));
            button(dialog, toFolder ? "saveTo.save" : "save.save")->click();
            const QString written = QDir(folder).filePath(c.name);
            // The type follows the extension whatever its case, and a name without one is written
            // as JPEG; ImageMagick names BMP output BMP3.
            EXPECT_TRUE(identify(written).startsWith(QString::fromLatin1(c.identified) + ' ')) << identify(written).toStdString();
            EXPECT_EQ(rig.editor.statusText(), QStringLiteral("Exported ") + c.name);
            // Removed so the next pass starts with no file under that name.
            QFile::remove(written);
        }
    }
}

TEST(SaveDialogView, ANameOfATypeItCannotWriteOrAFailedWriteKeepsTheDialogAndItsValues) {
    Rig rig;
    rig.open("beach.jpg");
    AlertRecorder alerts;
    SaveDialogView dialog(rig.app.editorScreen());
    dialog.show();
    // showSaveDialog is set by hand so the test can see whether a failure clears it.
    rig.app.editorScreen().showSaveDialog = true;
    field(dialog, "save.fileName")->setText("beach.cr2");
    dialog.findChild<QSlider*>("quality.slider")->setValue(70);
    button(dialog, "save.save")->click();
    // The unsupported type is refused before any write, so its alert is already recorded without
    // settling.
    ASSERT_EQ(alerts.messages.size(), 1);
    EXPECT_TRUE(alerts.messages[0].contains(".cr2")) << alerts.messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(rig.dir.filePath("beach.cr2")));

    // A folder in the way of the file: the writer fails.
    ASSERT_TRUE(QDir(rig.dir.path()).mkdir("taken.png"));
    field(dialog, "save.fileName")->setText("taken.png");
    const QString statusBefore = rig.editor.statusText();
    button(dialog, "save.save")->click();
    alerts.settle();
    ASSERT_EQ(alerts.messages.size(), 2);
    EXPECT_EQ(alerts.messages[1], "Destination failed");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(rig.app.editorScreen().showSaveDialog());
    EXPECT_EQ(dialog.fields().saveFileName, "taken.png");
    EXPECT_EQ(dialog.fields().quality, 70);
    // The failed write leaves the status text, the fields and the open dialog as they were.
    EXPECT_EQ(rig.editor.statusText(), statusBefore);

    // A folder that cannot be made (a file stands where it would go).
    ASSERT_TRUE(fixtures::writeFile(rig.dir.filePath("plain-file"), {'x'}));
    // plain-file is a file, so the folder plain-file/sub cannot be made.
    field(dialog, "saveTo.path")->setText(rig.dir.filePath("plain-file/sub"));
    button(dialog, "saveTo.save")->click();
    alerts.settle();
    ASSERT_EQ(alerts.messages.size(), 3);
    EXPECT_TRUE(dialog.isVisible());

    // Success closes it.
    field(dialog, "save.fileName")->setText("fine.png");
    button(dialog, "save.save")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(rig.app.editorScreen().showSaveDialog());
}

TEST(SaveDialogView, BackupIsMadeOnceAndAFailedBackupStopsTheSave) {
    Rig rig;
    rig.open("beach.jpg");
    const QString original = rig.dir.filePath("beach.jpg");
    const fixtures::Bytes before = fixtures::readFile(original);
    // Each round opens a fresh dialog with backup ticked and saves over beach.jpg.
    for (int round = 0; round < 2; ++round) {
        SaveDialogView dialog(rig.app.editorScreen());
        dialog.findChild<QCheckBox*>("option.backup")->setChecked(true);
        button(dialog, "save.save")->click();
    }
    EXPECT_EQ(fixtures::readFile(original + ".bak"), before) << "the second save keeps the first backup";
    EXPECT_NE(fixtures::readFile(original), before) << "the photo was saved over its file";

    // The photo's file is gone: no backup can be made, so nothing is written.
    AlertRecorder alerts;
    QFile::remove(original + ".bak");
    QFile::remove(original);
    SaveDialogView dialog(rig.app.editorScreen());
    dialog.findChild<QCheckBox*>("option.backup")->setChecked(true);
    button(dialog, "save.save")->click();
    alerts.settle();
    ASSERT_EQ(alerts.messages.size(), 1);
    // The alert names the backup path that could not be made, and the photo is not written again.
    EXPECT_TRUE(alerts.messages[0].contains("beach.jpg.bak")) << alerts.messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(original));
}

TEST(SaveDialogView, ResolutionAndMetadataOptionsReachTheFile) {
    Rig rig;
    rig.open("camera.jpg");
    struct Case {
        bool dpiOn;
        int steps;  // clicks on the DPI stepper, from 72
        bool metadata;
        const char* name;
        const char* xres;  // Exif.Image.XResolution as exiv2 reads it; empty: none
        bool make;
    };
    // The DPI stepper starts at 72 and each step adds one: 228 steps give 300, 28 give 100 and 78
    // give 150. With DPI off, the steps taken leave the file's resolution alone. With metadata off
    // no Make tag is written, and the TIFF with neither option has no XResolution at all.
    const Case cases[] = {{true, 0, true, "a.jpg", "72", true},     {true, 228, true, "b.jpg", "300", true},
                          {false, 0, false, "c.tif", "", false},    {true, 28, false, "d.tif", "100", false},
                          {true, 78, true, "e.webp", "150", true},
                          // No resolution of ours: the photo's own (96) travels with its tags.
                          {false, 5, true, "f.jpg", "96", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDialogView dialog(rig.app.editorScreen());
        dialog.findChild<QCheckBox*>("dpi.toggle")->setChecked(c.dpiOn);
        auto* stepper = dialog.findChild<StepperControl*>("dpi.stepper");
        for (int i = 0; i < c.steps; ++i) stepper->setValue(stepper->value() + 1);
        dialog.findChild<QCheckBox*>("option.metadata")->setChecked(c.metadata);
        field(dialog, "saveTo.fileName")->setText(QString::fromLatin1(c.name));
        button(dialog, "saveTo.save")->click();
        const QString out = rig.dir.filePath(c.name);
        ASSERT_TRUE(QFileInfo::exists(out));
        QString xres, make;
        // With -Pt exiv2 prints only the interpreted value, and with -Pv only the plain value.
        fixtures::run("exiv2", {"-q", "-Pt", "-K", "Exif.Image.XResolution", out}, &xres);
        fixtures::run("exiv2", {"-q", "-Pv", "-K", "Exif.Image.Make", out}, &make);
        EXPECT_EQ(xres.trimmed(), QString::fromLatin1(c.xres));
        EXPECT_EQ(make.trimmed() == "Quilmar Camera", c.make) << make.toStdString();
    }
}

TEST(SaveDialogView, JPEGPreviewCountsTheBytesItEncodedAndShowsThem) {
    Rig rig;
    rig.open("beach.jpg");
    SaveDialogView dialog(rig.app.editorScreen());
    // Slider value 60 reaches the encoder as quality 0.6, the value the reference encoding below
    // uses.
    dialog.findChild<QSlider*>("quality.slider")->setValue(60);
    button(dialog, "quality.jpegPreview")->click();
    ASSERT_TRUE(dialog.fields().showJPEGPreview);
    const std::optional<QByteArray> encoded =
        FileHandlingManager::jpegPreviewData(*rig.editor.renderedCIImage(), *rig.editor.processor.context(), 0.6);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(dialog.fields().jpegPreviewBytes, encoded->size());
    EXPECT_EQ(dialog.fields().jpegPreviewImage.size(), QSize(64, 48));
    QDialog* sheet = dialog.jpegPreviewSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("jpegPreview.title")->text(), "JPEG Preview \u2014 quality 60");
    EXPECT_EQ(sheet->findChild<QLabel*>("jpegPreview.size")->text(), JPEGPreviewSheet::sizeLabel(encoded->size()));
    sheet->findChild<QPushButton*>("jpegPreview.close")->click();
    // The close goes through the event loop before the dialog clears its flag and its sheet
    // pointer.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.fields().showJPEGPreview);
    EXPECT_EQ(dialog.jpegPreviewSheet(), nullptr);

    // Without a photo the preview fails in the status line and opens nothing.
    rig.editor.clearDocument();
    dialog.openJPEGPreview();
    EXPECT_EQ(rig.editor.statusText(), "JPEG preview failed");
    EXPECT_EQ(dialog.jpegPreviewSheet(), nullptr);

    // A sheet given no image and zero bytes shows a fixed-size placeholder and an empty size text.
    JPEGPreviewSheet none(QImage(), 95, 0, {});
    auto* missing = none.findChild<QLabel*>("jpegPreview.none");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), "Could not encode preview");
    EXPECT_EQ(missing->size(), QSize(400, 240));
    EXPECT_TRUE(none.findChild<QLabel*>("jpegPreview.size")->text().isEmpty());
    // The 4:1 picture keeps its aspect at 720 × 180 although 2000 × 2000 is offered. The 1:2
    // picture in 600 × 500 is scaled by min(6, 2.5) = 2.5 to 250 × 500.
    EXPECT_EQ(JPEGPreviewSheet::fittedImageSize({4000, 1000}, {2000, 2000}), QSize(720, 180));
    EXPECT_EQ(JPEGPreviewSheet::fittedImageSize({100, 200}, {600, 500}), QSize(250, 500)) << "scaled up, never cropped";
}

TEST(SaveDialogView, Screenshots) {
    Rig rig;
    // A larger photo gives the preview sheet enough pixels to show at size.
    rig.open("camera.jpg", 1600, 1000);
    SaveDialogView dialog(rig.app.editorScreen());
    applyLook(dialog);
    dialog.show();
    QCoreApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    shot.save(shotPath("save-dialog.png"));
    EXPECT_EQ(shot.width(), 560);
    // The dark panel colour behind everything, not the light default.
    EXPECT_LT(shot.pixelColor(4, 4).lightness(), 80);

    dialog.openJPEGPreview();
    QDialog* sheet = dialog.jpegPreviewSheet();
    ASSERT_NE(sheet, nullptr);
    applyLook(*sheet);
    sheet->resize(760, 600);
    QCoreApplication::processEvents();
    const QImage preview = sheet->grab().toImage();
    preview.save(shotPath("jpeg-preview-sheet.png"));
    // The red corner of the photo appears in the picture area.
    bool red = false;
    // Starting at y = 40, every second pixel is sampled for one as red as the photo's corner
    // square (230, 40, 40).
    for (int y = 40; y < preview.height() && !red; y += 2)
        for (int x = 0; x < preview.width() && !red; x += 2) {
            const QColor c = preview.pixelColor(x, y);
            red = c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(red);
}

TEST(SaveDialogView, EmptyTargetSavesInPlaceAndSaveAsHandsOverToTheExportPanel) {
    Rig rig;
    rig.open("beach.jpg");
    const QString photo = rig.dir.filePath("beach.jpg");
    const fixtures::Bytes before = fixtures::readFile(photo);
    // Exposure is changed so the saved bytes must differ from the photo's original file.
    rig.editor.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    {
        // No folder: the editor's own save in place, over the photo's file, in its type.
        SaveDialogView dialog(rig.app.editorScreen());
        dialog.show();
        // An empty Save path makes Save use the editor's own in-place save.
        field(dialog, "save.path")->clear();
        dialog.findChild<QCheckBox*>("dpi.toggle")->setChecked(false);
        button(dialog, "save.save")->click();
        EXPECT_EQ(rig.editor.statusText(), "Saved");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_NE(fixtures::readFile(photo), before);
        EXPECT_TRUE(identify(photo).startsWith("JPEG "));
    }
    {
        // "Save As…" with the WEBP tab: the export panel offers WebP at the dialog's quality, then the dialog closes.
        QString offeredName, offeredFilter;
        // The runner stands in for the file panel: it records the offered name and filter and
        // returns nullopt instead of choosing files.
        FileHandlingManager::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
            offeredName = QFileInfo(panel.selectedFiles().value(0)).fileName();
            offeredFilter = panel.selectedNameFilter();
            return std::nullopt;
        });
        SaveDialogView dialog(rig.app.editorScreen());
        dialog.show();
        dialog.findChild<SegmentedControl*>("quality.tab")->setCurrentIndex(1);
        button(dialog, "save.saveAs")->click();
        // Cleared straight after the click, before any check can end the block.
        FileHandlingManager::setPanelRunner({});
        EXPECT_EQ(offeredName, "beach-edited.webp");
        EXPECT_TRUE(offeredFilter.startsWith("WebP")) << offeredFilter.toStdString();
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The write runs on a worker: until it lands the dialog stays open with its
// save buttons off, and it closes only once the file is there.
TEST(SaveDialogView, WaitsForTheWorkersWriteBeforeClosing) {
    // Jobs wait on the manual executor until finish or finishAll runs them, so each stage of the
    // write can be observed.
    ManualWorkExecutor work;
    WorkExecutor& previous = WorkExecutor::standard();
    WorkExecutor::setStandard(&work);
    {
        Rig rig;
        rig.editor.openImage(QUrl::fromLocalFile(rig.write("beach.jpg")));
        // Opening the photo is itself a queued job and must run before the editor has a document.
        work.finishAll();
        ASSERT_TRUE(rig.editor.hasDocument());
        SaveDialogView dialog(rig.app.editorScreen());
        dialog.show();
        rig.app.editorScreen().showSaveDialog = true;
        // A nested folder that does not exist yet, so the save needs a folder-making job first.
        field(dialog, "saveTo.path")->setText(rig.dir.filePath("out/2024"));
        button(dialog, "saveTo.save")->click();
        const QString written = rig.dir.filePath("out/2024/beach-edited.jpg");
        // First the folder, then the photo: each a job of its own.
        for (int job = 0; job < 2; ++job) {
            ASSERT_EQ(work.pendingCount(), 1) << job;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(button(dialog, "save.save")->isEnabled());
            EXPECT_FALSE(button(dialog, "saveTo.save")->isEnabled());
            EXPECT_FALSE(QFileInfo::exists(written));
            work.finish();
        }
        EXPECT_TRUE(QFileInfo(written).isFile());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(rig.app.editorScreen().showSaveDialog());
    }
    // Restored only after the block, once the Rig and dialog that used the manual executor are
    // destroyed.
    WorkExecutor::setStandard(&previous);
}
