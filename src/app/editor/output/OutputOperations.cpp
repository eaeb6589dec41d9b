// Handing the edited photo to files: the export panel, the export to a named
// file, the save over the photo's own file and the share file.

#include "app/editor/output/OutputOperations.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/output/LayeredPhoto.h"
#include "app/editor/layers/LayersPart.h"
#include "platform/codecs/PngBytes.h"
#include "app/editor/text/TextPart.h"
#include "platform/system/FileOps.h"
#include "platform/system/FileReveal.h"
#include "platform/system/Folders.h"
#include "platform/ui/ModalAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

QString lastPathComponent(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

std::optional<QUrl> OutputOps::metadataSourceURL(const ImageEditorViewModel& editor) {
    if (const ImageDocumentRef& doc = editor.document.get(); doc && doc->fileURL) return doc->fileURL;
    const auto& folder = editor.folderBrowseDirectory.get();
    const auto& name = editor.folderBrowseFileName.get();
    if (folder && name) return QUrl::fromLocalFile(QDir(folder->toLocalFile()).filePath(*name));
    return std::nullopt;
}

namespace {

// One photo written to a file on a worker.
struct PhotoWrite {
    QUrl url;
    QString contentType;
    double quality = 0.92;
    std::optional<QUrl> tagsFrom;
    bool keepMetadata = true;
    bool preserveDate = false;
    std::optional<double> dpi;
};

// Writes `image` as `write` says. `delivered` runs on the main thread with the
// failure, if any, and whether the photo written is still the open one; only
// then does it count as saved.
void startPhotoWrite(ImageEditorViewModel& editor, const LayeredPhoto& photo, const PhotoWrite& write,
                     std::function<void(std::optional<QString> failure, bool current)> delivered) {
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    // What the file will hold: the state of this moment, not of when it lands.
    // A flat picture holds no separate text or image layers: while any exist they stay unsaved.
    auto look = std::make_shared<const ImageEditorViewModel::SavedEditState>(editor.currentEditState());
    auto edits = std::make_shared<ImageEditorViewModel::SavedEditState>(*look);
    edits->imageLayers.clear();
    edits->textLayers.clear();
    editor.startWork([&editor, photo, write, context = editor.processor.context(), token, edits, look,
                      delivered = std::move(delivered)]() -> WorkExecutor::Delivery {
        std::optional<QString> failure;
        try {
            // The layers are drawn in here, off the main thread.
            FileHandlingManager::exportImage(photo.composed(), write.url, *context, write.contentType, write.quality,
                                             write.tagsFrom, write.keepMetadata, write.preserveDate, write.dpi);
        } catch (const ExportError& e) {
            failure = e.localizedDescription();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        return [&editor, token, edits, look, failure, delivered] {
            const bool current = editor.isSameDocument(token);
            if (!failure && current) {
                editor.markEditsSaved(*edits);
                editor.markLookSaved(*look);
            }
            if (delivered) delivered(failure, current);
        };
    });
}

}  // namespace

void OutputOps::exportCurrentImage(ImageEditorViewModel& editor, const QString& contentType, double quality,
                                   WriteDone done) {
    auto finish = [&done](bool written) {
        if (done) done(written);
    };
    if (!editor.renderedCIImage()) return finish(false);
    const ImageDocumentRef doc = editor.document.get();
    // The name the user knows, not the private copy's.
    const QString base = doc && doc->fileURL ? withoutExtension(doc->fileName) : QStringLiteral("Edited");
    const std::optional<FileHandlingManager::ExportTarget> target = FileHandlingManager::presentExportPanel(
        base + QStringLiteral("-edited.") + FileHandlingManager::preferredExtension(contentType), contentType);
    if (!target) return finish(false);
    // What the canvas shows: its layers go into the file too.
    const std::optional<LayeredPhoto> image = LayeredPhoto::of(editor);
    if (!image) {
        ModalAlert::present(QStringLiteral("Export failed"), QStringLiteral("No image"));
        return finish(false);
    }
    const QString name = lastPathComponent(target->url);
    editor.statusText = QStringLiteral("Exporting ") + name + QChar(0x2026);
    // Camera metadata travels with the photo; the orientation is reset for the upright pixels.
    const PhotoWrite write{target->url, target->contentType, quality, metadataSourceURL(editor), true, false,
                           std::nullopt};
    startPhotoWrite(editor, *image, write, [&editor, name, done](std::optional<QString> failure, bool current) {
        if (current)
            editor.statusText =
                failure ? QStringLiteral("Export failed: ") + *failure : QStringLiteral("Exported ") + name;
        // The user asked for this file: a failure is told even when another photo is open by now.
        if (failure) ModalAlert::presentLater(QStringLiteral("Export failed"), *failure);
        if (done) done(!failure);
    });
}

void OutputOps::exportToURL(ImageEditorViewModel& editor, const QUrl& url, const QString& contentType, double quality,
                            bool keepMetadata, bool preserveDate, std::optional<double> dpi, WriteOutcome done) {
    const std::optional<LayeredPhoto> image = LayeredPhoto::of(editor);
    if (!image) {
        if (done) done(QStringLiteral("No image"));
        return;
    }
    const QString name = lastPathComponent(url);
    const QString before = editor.statusText.get();
    const QString exporting = QStringLiteral("Exporting ") + name + QChar(0x2026);
    editor.statusText = exporting;
    const PhotoWrite write{url, contentType, quality, metadataSourceURL(editor), keepMetadata, preserveDate, dpi};
    startPhotoWrite(editor, *image, write,
                    [&editor, name, before, exporting, done](std::optional<QString> failure, bool current) {
                        if (current && !failure) editor.statusText = QStringLiteral("Exported ") + name;
                        else if (current && editor.statusText.get() == exporting) editor.statusText = before;
                        if (done) done(failure);
                    });
}

void OutputOps::saveInPlace(ImageEditorViewModel& editor, WriteDone done) {
    const ImageDocumentRef doc = editor.document.get();
    const std::optional<LayeredPhoto> image = LayeredPhoto::of(editor);
    // Only the user's own file: never the private import copy, a project
    // package or a file of a type the writer would misname.
    const std::optional<QUrl> target = doc ? doc->pickedFileURL : std::nullopt;
    const std::optional<QString> type =
        target ? FileHandlingManager::exportTypeForFileName(target->fileName()) : std::nullopt;
    if (!image || !target || !type) {
        exportCurrentImage(editor, QStringLiteral("image/png"), 0.92, std::move(done));
        return;
    }
    const QString before = editor.statusText.get();
    const QString saving = QStringLiteral("Saving ") + lastPathComponent(*target) + QChar(0x2026);
    editor.statusText = saving;
    // The private copy still holds the file's original tags: keep them.
    const PhotoWrite write{*target, *type, 0.92, doc->fileURL, true, false, std::nullopt};
    startPhotoWrite(editor, *image, write,
                    [&editor, before, saving, done](std::optional<QString> failure, bool current) {
                        if (current && !failure) editor.statusText = QStringLiteral("Saved");
                        else if (current && editor.statusText.get() == saving) editor.statusText = before;
                        if (failure) ModalAlert::presentLater(QStringLiteral("The photo could not be saved"), *failure);
                        if (done) done(!failure);
                    });
}

void OutputOps::saveEditsBeforeLeaving(ImageEditorViewModel& editor, WriteDone done) {
    if (!editor.hasUnsavedEdits()) {
        if (done) done(true);
        return;
    }
    if (const std::optional<QUrl> project = editor.currentProjectURL.get()) {
        ProjectOps::saveProjectInBackground(editor, *project, [&editor, done](std::optional<QString> failure) {
            if (failure) ModalAlert::presentLater(QStringLiteral("The project could not be saved"), *failure);
            else editor.statusText = QStringLiteral("Project saved");
            if (done) done(!failure);
        });
        return;
    }
    if (!flatSaveLeavesOut(editor).isEmpty()) {
        // Layers a flat file would drop go into a project package instead.
        const std::optional<QUrl> target = ProjectOps::projectSaveTarget(editor);
        if (!target) {
            if (done) done(false);
            return;
        }
        ProjectOps::saveProjectInBackground(editor, *target, [&editor, done](std::optional<QString> failure) {
            if (failure) ModalAlert::presentLater(QStringLiteral("The project could not be saved"), *failure);
            else editor.statusText = QStringLiteral("Project saved");
            if (done) done(!failure);
        });
        return;
    }
    saveInPlace(editor, std::move(done));
}

QString OutputOps::flatSaveLeavesOut(const ImageEditorViewModel& editor) {
    if (!editor.hasDocument() || editor.currentProjectURL.get()) return {};
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return n == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                      : QString::number(n) + QLatin1Char(' ') + QLatin1String(many);
    };
    QStringList parts;
    if (const std::size_t n = editor.text().textLayers->size()) parts << count(n, "text layer", "text layers");
    if (const std::size_t n = editor.layers().imageLayers->size()) parts << count(n, "image layer", "image layers");
    return parts.join(QStringLiteral(" and "));
}

void OutputOps::sharePreviewImage(ImageEditorViewModel& editor) {
    const OptionalBitmap& preview = editor.previewImage.get();
    const std::optional<imaging::Image> rendered = preview ? std::nullopt : editor.renderedCIImage();
    if (!preview && !rendered) {
        editor.statusText = QStringLiteral("Nothing to share");
        return;
    }
    const QImage shown = preview ? *preview : QImage();
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    editor.startWork([&editor, shown, rendered, processor = editor.processor, token]() -> WorkExecutor::Delivery {
        const QImage picture = rendered ? processor.makeCGImage(*rendered, 4096) : shown;
        const QByteArray png = codecs::pngBytes(picture);
        if (png.isEmpty()) {
            return [&editor, token] {
                if (editor.isSameDocument(token)) editor.statusText = QStringLiteral("Share export failed");
            };
        }
        // The file manager and whatever the user hands the file to read it after
        // we exit: a private folder that stays, not the temporary root.
        const QString folder = Folders::privateCacheFolder(QStringLiteral("Share"));
        const QString path = folder.isEmpty()
                                 ? QString()
                                 : QDir(folder).filePath(QStringLiteral("ravu-share-") +
                                                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                         QStringLiteral(".png"));
        const bool written = !path.isEmpty() && FileOps::writeFileAtomically(path, png);
        return [&editor, token, path, written] {
            if (!editor.isSameDocument(token)) return;  // another photo is open: its share would be the wrong one
            if (!written) {
                editor.statusText = QStringLiteral("Share temp write failed");
                return;
            }
            FileReveal::reveal(path);
            editor.statusText = QStringLiteral("Share file ready in temp");
        };
    });
}
