/*
 * Tests how the editor writes pictures: file types chosen from names, the export panel, direct
 * export to a URL, saving over the opened file, sharing a preview, picking a project package, and
 * flattening layers into written files. The file dialog is never shown. A panel runner installed
 * through FileHandlingManager answers it in place, and ExportPanelAnswer holds that runner for its
 * lifetime. Written files are checked with the support helpers identify and exiftool, which report
 * the format, size, channels and tags. Each test builds its own temporary folder and editor.
 */
#include "OutputTestSupport.h"

#include "app/core/AppSettings.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/project/ProjectPackage.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileReveal.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace OutputTestSupport;
namespace fhm = FileHandlingManager;

namespace {

// Answers the export panel: picks a name filter (by its type) and a file name.
struct ExportPanelAnswer {
    // MIME type of the filter to pick.
    QString filterType;  // empty: keep the one offered
    // Full path to answer with; an empty path makes the runner return nullopt, which the code
    // treats as a cancel.
    QString path;        // empty: cancel
    QStringList offeredFilters;
    QString offeredName, offeredFilter;
    int runs = 0;
    ExportPanelAnswer() {
        // Records what the panel offered before answering, so tests can check the suggested name
        // and filter even when cancelling; runs counts the panels opened.
        fhm::setPanelRunner([this](QFileDialog& panel) -> std::optional<QList<QUrl>> {
            ++runs;
            offeredFilters = panel.nameFilters();
            offeredFilter = panel.selectedNameFilter();
            offeredName = panel.selectedFiles().isEmpty() ? QString() : QFileInfo(panel.selectedFiles().first()).fileName();
            if (!filterType.isEmpty()) {
                // Finds the filter by the type's index in supportedTypes, relying on the panel
                // listing its filters in that same order.
                const qsizetype i = fhm::supportedTypes().indexOf(filterType);
                panel.selectNameFilter(panel.nameFilters().at(i));
            }
            if (path.isEmpty()) return std::nullopt;
            return QList<QUrl>{QUrl::fromLocalFile(path)};
        });
    }
    // Removes the runner so a later panel is not answered through this destroyed object.
    ~ExportPanelAnswer() { fhm::setPanelRunner({}); }
};

// Members are initialised in declaration order, so dir exists before camera takes a path in it;
// the constructor then writes a tagged camera JPEG there.
struct Editor {
    QTemporaryDir dir;
    ImageEditorViewModel editor;
    QString camera = dir.filePath("IMG_1.jpeg");
    Editor() { EXPECT_TRUE(writeCameraJpeg(camera)); }
    void openCamera() { ASSERT_TRUE(editor.openImage(QUrl::fromLocalFile(camera))); }
};

}  // namespace

TEST(ExportTypes, TheTypeFollowsTheFileNamesExtension) {
    // Extension lookup ignores case. heic and heif both map to image/heif, while cr2, DNG and jp2
    // give no type. No extension, a leading-dot name or an unknown extension such as txt falls
    // back to image/jpeg.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"a.png", "image/png"},    {"a.PNG", "image/png"},     {"a.jpg", "image/jpeg"},  {"a.JPEG", "image/jpeg"},
        {"a.webp", "image/webp"},  {"a.heic", "image/heif"},   {"a.HEIF", "image/heif"}, {"a.tif", "image/tiff"},
        {"a.tiff", "image/tiff"},  {"a.gif", "image/gif"},     {"a.bmp", "image/bmp"},   {"noext", "image/jpeg"},
        {".hidden", "image/jpeg"}, {"a.cr2", std::nullopt},    {"a.DNG", std::nullopt},  {"a.jp2", std::nullopt},
        {"notes.txt", "image/jpeg"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(fhm::exportTypeForFileName(name), type) << name;
}

TEST(ExportTypes, ExportsDefaultToQuality092) {
    QTemporaryDir dir;
    const PixelBuffer px = fixtures::quadrants(64, 64);
    const QString byDefault = dir.filePath("default.jpg"), at092 = dir.filePath("092.jpg"), at090 = dir.filePath("090.jpg");
    // Called without type or quality. The bytes must equal the explicit JPEG at 0.92 and differ
    // from 0.90, which pins the default quality.
    fhm::exportPixels(px, QUrl::fromLocalFile(byDefault));
    fhm::exportPixels(px, QUrl::fromLocalFile(at092), "image/jpeg", 0.92);
    fhm::exportPixels(px, QUrl::fromLocalFile(at090), "image/jpeg", 0.90);
    EXPECT_EQ(fixtures::readFile(byDefault), fixtures::readFile(at092));
    EXPECT_NE(fixtures::readFile(byDefault), fixtures::readFile(at090));
}

TEST(ExportPanel, OffersEveryTypeAndTheBytesFollowTheChoice) {
    QTemporaryDir dir;
    // The panel opens in this folder; at the end it must be stored back as an absolute path.
    AppSettings::setLastExportFolderPath(dir.path());
    struct Case {
        const char* offered;   // the type the caller asks for
        const char* chosen;    // the filter the user picks (empty: keeps it)
        const char* typed;     // the name the user types
        const char* written;   // the file that results
        const char* identified;
    };
    // A known extension wins over the chosen filter, so b.jpg stays JPEG under a PNG offer. A
    // missing or unknown extension gets the filter's extension appended: c → c.jpg, e.photo →
    // e.photo.tif, h.cr2 → h.cr2.bmp. A known extension keeps its case (g.GIF).
    const Case cases[] = {
        {"image/png", "", "a.png", "a.png", "PNG"},
        {"image/png", "", "b.jpg", "b.jpg", "JPEG"},      // the name says JPEG: JPEG bytes, never PNG
        {"image/png", "image/jpeg", "c", "c.jpg", "JPEG"},
        {"image/jpeg", "image/webp", "d", "d.webp", "WEBP"},
        {"image/png", "image/tiff", "e.photo", "e.photo.tif", "TIFF"},
        {"image/png", "image/heif", "f", "f.heic", "HEIC"},
        {"image/png", "image/gif", "g.GIF", "g.GIF", "GIF"},
        {"image/png", "image/bmp", "h.cr2", "h.cr2.bmp", "BMP3"},
    };
    Editor e;
    e.openCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh answer per case, so runs and the offered values start empty.
        ExportPanelAnswer answer;
        answer.filterType = QString::fromLatin1(c.chosen);
        answer.path = dir.filePath(c.typed);
        OutputOps::exportCurrentImage(e.editor, QString::fromLatin1(c.offered), 0.92);
        ASSERT_EQ(answer.runs, 1);
        EXPECT_EQ(answer.offeredFilters.size(), 7) << "every type the program writes";
        // The offered filter must be the one for the offered type, again by its index in
        // supportedTypes.
        EXPECT_EQ(answer.offeredFilter, answer.offeredFilters.at(fhm::supportedTypes().indexOf(
                                            QString(c.offered) == "image/heic" ? "image/heif" : c.offered)));
        const QString written = dir.filePath(c.written);
        // identify output starts with the format name followed by a space.
        EXPECT_TRUE(identify(written).startsWith(QString(c.identified) + ' ')) << identify(written).toStdString();
        EXPECT_EQ(e.editor.statusText(), QStringLiteral("Exported ") + c.written);
    }
    EXPECT_EQ(AppSettings::lastExportFolderPath(), QDir(dir.path()).absolutePath());
}

TEST(ExportCurrentImage, SuggestsTheNameKeepsCameraTagsAndShowsFailuresInAnAlert) {
    QTemporaryDir out;
    Editor e;
    {
        // Nothing open: no panel at all.
        ExportPanelAnswer answer;
        // With no document, export returns before any panel opens.
        OutputOps::exportCurrentImage(e.editor);
        EXPECT_EQ(answer.runs, 0);
    }
    e.openCamera();
    {
        ExportPanelAnswer answer;  // cancelled
        // The path is left empty, so the panel is cancelled and the status from opening stays.
        OutputOps::exportCurrentImage(e.editor, QStringLiteral("image/png"), 0.92);
        // The suggestion is the source name without its extension, plus "-edited" and the
        // extension of the offered type.
        EXPECT_EQ(answer.offeredName, "IMG_1-edited.png");
        EXPECT_EQ(e.editor.statusText(), "Opened IMG_1.jpeg");
    }
    // Every format written here must keep the camera's make, model and capture time, and write
    // orientation 1.
    for (const char* name : {"kept.jpg", "kept.png", "kept.tif", "kept.webp", "kept.heic"}) {
        SCOPED_TRACE(name);
        ExportPanelAnswer answer;
        answer.path = out.filePath(name);
        OutputOps::exportCurrentImage(e.editor, QStringLiteral("image/png"), 0.92);
        EXPECT_EQ(exiftool("Make", answer.path), "Quilmar Camera");
        EXPECT_EQ(exiftool("Model", answer.path), "QC-1");
        EXPECT_EQ(exiftool("DateTimeOriginal", answer.path), "2021:06:05 14:03:02");
        EXPECT_EQ(exiftool("EXIF:Orientation", answer.path), "1");
        // An opaque photo is written without an alpha channel.
        const QString channels = identify(answer.path).section(' ', 3);
        EXPECT_TRUE(channels == "srgb" || channels == "ycbcr") << channels.toStdString();
    }
    // Captures alerts; settle lets the queued alert arrive before they are counted.
    AlertRecorder alerts;
    ExportPanelAnswer answer;
    // A folder that does not exist makes the write fail.
    answer.path = out.filePath("no-such-folder/x.png");
    OutputOps::exportCurrentImage(e.editor);
    alerts.settle();
    ASSERT_EQ(alerts.messages.size(), 1);
    EXPECT_EQ(alerts.titles[0], "Export failed");
    EXPECT_EQ(alerts.messages[0], "Destination failed");
    EXPECT_EQ(e.editor.statusText(), "Export failed: Destination failed");

    // A blank canvas has no file: "Edited".
    e.editor.createBlankCanvas(40, 30, true);
    ExportPanelAnswer blank;
    OutputOps::exportCurrentImage(e.editor, QStringLiteral("image/jpeg"), 0.92);
    EXPECT_EQ(blank.offeredName, "Edited-edited.jpg");
}

TEST(ExportToURL, FailsWithoutAPhotoAndNamesTheSourceOfTags) {
    QTemporaryDir out;
    Editor e;
    std::vector<std::optional<QString>> outcomes;
    // The callback receives nullopt on success or the failure text, once per export call.
    auto record = [&outcomes](std::optional<QString> failure) { outcomes.push_back(failure); };
    e.editor.statusText = QStringLiteral("before");
    // No photo: the callback gets "No image", no file is written and the status is untouched.
    OutputOps::exportToURL(e.editor, QUrl::fromLocalFile(out.filePath("x.png")), "image/png", 0.9, true, false,
                           std::nullopt, record);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], QStringLiteral("No image"));
    EXPECT_EQ(e.editor.statusText(), "before");
    EXPECT_FALSE(QFileInfo::exists(out.filePath("x.png")));

    e.openCamera();
    // The source of tags is the document's own file (its private copy, byte for byte the picked one).
    ASSERT_TRUE(OutputOps::metadataSourceURL(e.editor));
    EXPECT_EQ(fixtures::readFile(OutputOps::metadataSourceURL(e.editor)->toLocalFile()), fixtures::readFile(e.camera));
    e.editor.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.3; });
    // The 240 passed here is written as the XResolution tag, and a successful export clears the
    // unsaved-edits flag.
    OutputOps::exportToURL(e.editor, QUrl::fromLocalFile(out.filePath("y.jpg")), "image/jpeg", 0.9, true, false, 240.0,
                           record);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], std::nullopt);
    EXPECT_EQ(e.editor.statusText(), "Exported y.jpg");
    EXPECT_EQ(exiftool("Make", out.filePath("y.jpg")), "Quilmar Camera");
    EXPECT_EQ(exiftool("EXIF:XResolution", out.filePath("y.jpg")), "240");
    EXPECT_FALSE(e.editor.hasUnsavedEdits());

    // A blank canvas has no file and no browse folder: nothing to carry over.
    // A write that fails puts the status back and names the reason.
    e.editor.clearDocument();
    e.editor.createBlankCanvas(20, 20, true);
    EXPECT_FALSE(OutputOps::metadataSourceURL(e.editor));
    e.editor.statusText = QStringLiteral("blank");
    // The missing folder fails the write; the callback names the reason and the status returns to
    // its value before the call.
    OutputOps::exportToURL(e.editor, QUrl::fromLocalFile(out.filePath("missing/z.png")), "image/png", 0.9, true, true,
                           std::nullopt, record);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[2], QStringLiteral("Destination failed"));
    EXPECT_EQ(e.editor.statusText(), "blank");
}

TEST(SaveInPlace, WritesTheUsersOwnFileInItsOwnType) {
    struct Case {
        const char* name;
        const char* identified;
    };
    const Case cases[] = {{"shot.PNG", "PNG"}, {"shot.png", "PNG"}, {"shot.heic", "HEIC"}, {"shot.tif", "TIFF"},
                          {"shot.webp", "WEBP"}, {"shot.jpg", "JPEG"}, {"shot.GIF", "GIF"}, {"shot.bmp", "BMP3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        const QString path = e.dir.filePath(c.name);
        // Any readable photo under that name: the decoder reads the content.
        ASSERT_TRUE(QFile::copy(e.camera, path));
        ASSERT_TRUE(e.editor.openImage(QUrl::fromLocalFile(path)));
        // The editor opens a private import copy; its bytes are kept so the test can show that
        // saving writes only the user's file.
        const QString importCopy = e.editor.document()->fileURL->toLocalFile();
        const fixtures::Bytes copyBefore = fixtures::readFile(importCopy);
        e.editor.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
        ASSERT_TRUE(e.editor.hasUnsavedEdits());
        OutputOps::saveInPlace(e.editor);
        EXPECT_EQ(e.editor.statusText(), "Saved");
        EXPECT_TRUE(identify(path).startsWith(QString(c.identified) + ' ')) << identify(path).toStdString();
        EXPECT_EQ(fixtures::readFile(importCopy), copyBefore) << "the private copy is never written";
        EXPECT_FALSE(e.editor.hasUnsavedEdits());
        // GIF and BMP files are not checked for camera tags.
        if (QString(c.identified) != "GIF" && QString(c.identified) != "BMP3") {
            EXPECT_EQ(exiftool("Make", path), "Quilmar Camera") << "the file keeps its camera tags";
        }
    }
}

TEST(SaveInPlace, WithoutAFileOfItsOwnItAsksWhereToExport) {
    Editor e;
    // A camera RAW name cannot be written: the export panel instead, PNG at 0.92.
    const QString raw = e.dir.filePath("IMG_9.CR2");
    ASSERT_TRUE(QFile::copy(e.camera, raw));
    ASSERT_TRUE(e.editor.openImage(QUrl::fromLocalFile(raw)));
    const fixtures::Bytes rawBefore = fixtures::readFile(raw);
    {
        ExportPanelAnswer answer;
        OutputOps::saveInPlace(e.editor);
        EXPECT_EQ(answer.runs, 1);
        EXPECT_EQ(answer.offeredName, "IMG_9-edited.png");
        EXPECT_EQ(fixtures::readFile(raw), rawBefore);
    }
    // A blank canvas: the panel.
    e.editor.createBlankCanvas(30, 20, true);
    {
        ExportPanelAnswer answer;
        answer.path = e.dir.filePath("blank.png");
        OutputOps::saveInPlace(e.editor);
        EXPECT_EQ(answer.runs, 1);
        EXPECT_TRUE(identify(answer.path).startsWith("PNG 30 20"));
        EXPECT_EQ(e.editor.statusText(), "Exported blank.png");
    }
    // A project: its package folder is never written as a photo.
    const QString package = e.dir.filePath("Trip.zantprj");
    // Saved, then reopened as a project, so the document is the package.
    ProjectOps::saveProject(e.editor, QUrl::fromLocalFile(package));
    ASSERT_TRUE(ProjectOps::openProject(e.editor, QUrl::fromLocalFile(package)));
    {
        ExportPanelAnswer answer;
        OutputOps::saveInPlace(e.editor);
        EXPECT_EQ(answer.runs, 1);
        // After the cancelled panel the package must still be recognised as one, not replaced by a
        // flat picture.
        EXPECT_TRUE(ProjectPackage::isProjectPackage(package));
    }
}

TEST(SharePreviewImage, WritesAPrivateFileThatOutlivesTheRunAndShowsIt) {
    Editor e;
    QStringList revealed;
    // Stands in for the file manager and records each path it is asked to show.
    FileReveal::setRevealer([&](const QString& path) {
        revealed << path;
        return FileReveal::Outcome::selectedInFileManager;
    });
    OutputOps::sharePreviewImage(e.editor);
    EXPECT_EQ(e.editor.statusText(), "Nothing to share");
    EXPECT_TRUE(revealed.isEmpty());

    e.openCamera();
    // Two shares in a row must create two files.
    OutputOps::sharePreviewImage(e.editor);
    OutputOps::sharePreviewImage(e.editor);
    EXPECT_EQ(e.editor.statusText(), "Share file ready in temp");
    ASSERT_EQ(revealed.size(), 2);
    EXPECT_NE(revealed[0], revealed[1]) << "every share is a new file";
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    for (const QString& path : revealed) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.fileName().startsWith("ravu-share-")) << path.toStdString();
        EXPECT_TRUE(info.fileName().endsWith(".png"));
        // The name is the prefix, 36 characters, then ".png".
        EXPECT_EQ(info.fileName().size(), QString("ravu-share-").size() + 36 + 4);
        EXPECT_TRUE(path.startsWith(cache + "/QuilmarStudio/Share/")) << path.toStdString();
        EXPECT_TRUE(identify(path).startsWith("PNG 64 48")) << identify(path).toStdString();
    }
    struct stat st {};
    // stat reads the folder's permission bits, which must be 0700.
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(revealed[0]).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "only this user can enter the share folder";

    // Where the share folder cannot be made, the write fails in the status line.
    const QString shareFolder = QFileInfo(revealed[0]).absolutePath();
    // Replaces the share folder with a plain file at the same path, so making the folder fails and
    // no path is revealed.
    ASSERT_TRUE(QDir(shareFolder).removeRecursively());
    ASSERT_TRUE(fixtures::writeFile(shareFolder, {'x'}));
    OutputOps::sharePreviewImage(e.editor);
    EXPECT_EQ(e.editor.statusText(), "Share temp write failed");
    EXPECT_EQ(revealed.size(), 2);
    QFile::remove(shareFolder);
    // Restores a revealer that records nothing, since the one above captures a local list.
    FileReveal::setRevealer([](const QString&) { return FileReveal::Outcome::selectedInFileManager; });
}

TEST(ProjectOpenPanel, APackageIsPickedAsOneItem) {
    QTemporaryDir dir;
    ImageEditorViewModel editor;
    editor.createBlankCanvas(20, 20, true);
    // A saved project package and a legacy JSON file, the two kinds the open panel is asked to
    // return.
    const QString package = dir.filePath("Holiday.zantprj");
    ProjectOps::saveProject(editor, QUrl::fromLocalFile(package));
    const QString legacy = dir.filePath("old.json");
    ASSERT_TRUE(fixtures::writeFile(legacy, {'{', '}'}));

    enum class How { chooseAndOpen, enterByDoubleClick, legacyFile };
    for (How how : {How::chooseAndOpen, How::enterByDoubleClick, How::legacyFile}) {
        // Answers in three ways: accepting with the package selected, entering the package as a
        // folder, or returning the legacy file directly. Both package answers return nullopt from
        // the runner, so the package must come from the panel's own signals.
        fhm::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
            switch (how) {
            case How::chooseAndOpen:
                panel.selectFile(package);
                QMetaObject::invokeMethod(&panel, "accept");  // "Open" with the package chosen
                break;
            // Entering the package folder counts as picking it.
            case How::enterByDoubleClick: emit panel.directoryEntered(package); break;
            case How::legacyFile: return QList<QUrl>{QUrl::fromLocalFile(legacy)};
            }
            return std::nullopt;
        });
        const std::optional<QUrl> picked = fhm::presentProjectOpenPanel();
        ASSERT_TRUE(picked) << int(how);
        EXPECT_EQ(picked->toLocalFile(), how == How::legacyFile ? legacy : package) << int(how);
    }
    fhm::setPanelRunner({});
}

// A flat file holds what the canvas shows: every way of writing the photo to
// a picture file draws its visible text and image layers into the pixels,
// leaves hidden ones out, and keeps the layers as layers in the editor.
TEST(FlatFiles, HoldTheVisibleTextAndImageLayers) {
    QTemporaryDir dir;
    AppSettings::setLastExportFolderPath(dir.path());
    const QString photo = dir.filePath("p1.png");
    // A 300 × 160 photo in grey 128, so any layer colour stands out.
    QImage grey(300, 160, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(photo));

    struct Case {
        const char* name;
        const char* file;  // written there
        void (*write)(ImageEditorViewModel&, const QString& path);
    };
    // Captureless lambdas convert to the function pointer in Case. The save over the photo comes
    // last because it rewrites p1.png, which each case opens afresh.
    const Case cases[] = {
        {"File > Export…, PNG", "export.png",
         [](ImageEditorViewModel& e, const QString& path) {
             ExportPanelAnswer answer;
             answer.path = path;
             OutputOps::exportCurrentImage(e, QStringLiteral("image/png"), 0.92);
         }},
        {"File > Export…, JPEG", "export.jpg",
         [](ImageEditorViewModel& e, const QString& path) {
             ExportPanelAnswer answer;
             answer.path = path;
             OutputOps::exportCurrentImage(e, QStringLiteral("image/jpeg"), 0.92);
         }},
        {"the save dialog's folder save, JPEG", "dialog.jpg",
         [](ImageEditorViewModel& e, const QString& path) {
             OutputOps::exportToURL(e, QUrl::fromLocalFile(path), "image/jpeg", 0.9, true, false, std::nullopt);
         }},
        {"the save dialog's Save over the photo", "p1.png",
         [](ImageEditorViewModel& e, const QString&) { OutputOps::saveInPlace(e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditorViewModel editor;
        ASSERT_TRUE(editor.openImage(QUrl::fromLocalFile(photo)));
        const auto context = editor.processor.context();
        QImage red(40, 40, QImage::Format_RGB32), green(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        green.fill(Qt::green);
        CanvasImageLayer sticker, hidden;
        sticker.pixels = layerPixelsFromPicture(red, *context);
        // Positions are fractions of the photo: the sticker centre sits at 0.2·300 = 60, 0.5·160 =
        // 80, where the red pixel is read.
        sticker.positionX = 0.2, sticker.positionY = 0.5, sticker.scaleX = sticker.scaleY = 0.2;
        hidden.pixels = layerPixelsFromPicture(green, *context);
        // The hidden layer would sit at 150, 32; that pixel must stay near grey 128.
        hidden.positionX = 0.5, hidden.positionY = 0.2, hidden.scaleX = hidden.scaleY = 0.1;
        hidden.isVisible = false;
        editor.layers().imageLayers = {sticker, hidden};
        CanvasTextLayer text;
        text.text = QStringLiteral("WWW");
        text.fontSize = 50;
        text.color = RGBAColor{0, 0, 1, 1};
        // The text centre sits at 0.7·300 = 210, 80; the loop below counts strongly blue pixels in
        // 150–270 × 50–110 around it.
        text.positionX = 0.7, text.positionY = 0.5;
        editor.text().textLayers = {text};

        const QString path = dir.filePath(c.file);
        c.write(editor, path);
        // Waits for background work before the file is read.
        editor.waitUntilIdle();
        EXPECT_EQ(editor.statusText(),
                  QString(c.file) == "p1.png" ? QStringLiteral("Saved") : QStringLiteral("Exported ") + c.file);
        const QImage written(path);
        ASSERT_FALSE(written.isNull());
        ASSERT_EQ(written.size(), QSize(300, 160));
        const QColor onSticker = written.pixelColor(60, 80);
        EXPECT_GT(onSticker.red(), 200) << "the sticker is in the file";
        EXPECT_LT(onSticker.green(), 60);
        const QColor underHidden = written.pixelColor(150, 32);
        EXPECT_NEAR(underHidden.green(), 128, 12) << "a hidden layer is not";
        int blue = 0;
        for (int y = 50; y < 110; ++y)
            for (int x = 150; x < 270; ++x) {
                const QColor p = written.pixelColor(x, y);
                if (p.blue() > p.red() + 80) ++blue;
            }
        EXPECT_GT(blue, 100) << "the text is in the file";
        // Flattening reaches only the written file; the editor still holds two image layers and
        // one text layer.
        EXPECT_EQ(editor.layers().imageLayers->size(), 2u) << "and the editor keeps its layers";
        EXPECT_EQ(editor.text().textLayers->size(), 1u);
        // Keeps the written picture under a shot name so it can be inspected.
        written.save(shotPath(QStringLiteral("flat-file-with-layers-") + QFileInfo(c.file).completeBaseName() +
                              QFileInfo(c.file).suffix() + QStringLiteral(".png")));
    }
}
