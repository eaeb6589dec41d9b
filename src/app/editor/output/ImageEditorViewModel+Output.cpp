// Handing the edited photo to files: the export panel, the export to a named
// file, the save over the photo's own file and the share file.

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/system/FileReveal.h"
#include "platform/system/Folders.h"
#include "platform/ui/ModalAlert.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QUuid>

namespace {

QString lastPathComponent(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

// The document's own file URL wins. Without a document file, the URL is rebuilt from the folder
// being browsed and the chosen file name, and it is none when either is missing. Callers pass it
// as the source of the tags that exportImage copies.
std::optional<QUrl> ImageEditorViewModel::metadataSourceURL() const {
    if (const ImageDocumentRef& doc = document.get(); doc && doc->fileURL) return doc->fileURL;
    const auto& folder = folderBrowseDirectory.get();
    const auto& name = folderBrowseFileName.get();
    if (folder && name) return QUrl::fromLocalFile(QDir(folder->toLocalFile()).filePath(*name));
    return std::nullopt;
}

// The arguments of one FileHandlingManager::exportImage call, bundled so the three writers below
// share one path. Unlike exportImage, it keeps metadata by default.
struct ImageEditorViewModel::PhotoWrite {
    QUrl url;
    QString contentType;
    double quality = 0.92;
    std::optional<QUrl> tagsFrom;
    bool keepMetadata = true;
    bool preserveDate = false;
    std::optional<double> dpi;
};

// Runs exportImage as background work and turns any thrown exception into a failure text.
// `delivered` receives that text (none on success) and whether the same document is still open.
// The saved edit state moves to the snapshot only when the write succeeded and the document is
// still current, so a finished write never marks another photo as saved.
void ImageEditorViewModel::startPhotoWrite(const imaging::Image& image, const PhotoWrite& write,
                                           std::function<void(std::optional<QString>, bool)> delivered) {
    // The token is taken before the work starts, so the delivery can tell whether another photo
    // was opened while the file was being written.
    const WorkToken token = currentWorkToken();
    // What the file will hold: the state of this moment, not of when it lands.
    auto edits = std::make_shared<const SavedEditState>(currentEditState());
    startWork([this, image, write, context = processor.context(), token, edits,
               delivered = std::move(delivered)]() -> WorkExecutor::Delivery {
        std::optional<QString> failure;
        try {
            FileHandlingManager::exportImage(image, write.url, *context, write.contentType, write.quality,
                                             write.tagsFrom, write.keepMetadata, write.preserveDate, write.dpi);
        } catch (const ExportError& e) {
            // ExportError carries a user-facing text; any other exception falls back to its what()
            // string.
            failure = e.localizedDescription();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        return [this, token, edits, failure, delivered] {
            const bool current = isSameDocument(token);
            if (!failure && current) savedEditState_ = *edits;
            if (delivered) delivered(failure, current);
        };
    });
}

// Asks for a target through the export panel, then writes the rendered image there. `done` gets
// false for no image, a cancel or a failed write, and true only after the file has landed.
void ImageEditorViewModel::exportCurrentImage(const QString& contentType, double quality, WriteDone done) {
    // `done` is captured by reference; this is only used on the synchronous returns below, while
    // the asynchronous path copies it.
    auto finish = [&done](bool written) {
        if (done) done(written);
    };
    // Checked before the panel, so no panel opens when there is nothing to export.
    if (!renderedCIImage()) return finish(false);
    const ImageDocumentRef doc = document.get();
    // The name the user knows, not the private copy's.
    const QString base = doc && doc->fileURL ? withoutExtension(doc->fileName) : QStringLiteral("Edited");
    const std::optional<FileHandlingManager::ExportTarget> target = FileHandlingManager::presentExportPanel(
        base + QStringLiteral("-edited.") + FileHandlingManager::preferredExtension(contentType), contentType);
    if (!target) return finish(false);
    // Asked again after the modal panel returns; if there is no image by then, the user gets an
    // alert instead of a silent failure.
    const std::optional<imaging::Image> image = renderedCIImage();
    if (!image) {
        ModalAlert::present(QStringLiteral("Export failed"), QStringLiteral("No image"));
        return finish(false);
    }
    const QString name = lastPathComponent(target->url);
    statusText = QStringLiteral("Exporting ") + name + QChar(0x2026);
    // Camera metadata travels with the photo; the orientation is reset for the upright pixels.
    const PhotoWrite write{target->url, target->contentType, quality, metadataSourceURL(), true, false, std::nullopt};
    startPhotoWrite(*image, write, [this, name, done](std::optional<QString> failure, bool current) {
        // The status line is only touched while the same photo is open.
        if (current) statusText = failure ? QStringLiteral("Export failed: ") + *failure : QStringLiteral("Exported ") + name;
        // The user asked for this file: a failure is told even when another photo is open by now.
        if (failure) ModalAlert::present(QStringLiteral("Export failed"), *failure);
        if (done) done(!failure);
    });
}

// A scripted variant that needs no panel. It reports the failure text (none on success) instead of
// a bool and shows no alert.
void ImageEditorViewModel::exportToURL(const QUrl& url, const QString& contentType, double quality, bool keepMetadata,
                                       bool preserveDate, std::optional<double> dpi, WriteOutcome done) {
    const std::optional<imaging::Image> image = renderedCIImage();
    if (!image) {
        if (done) done(QStringLiteral("No image"));
        return;
    }
    const QString name = lastPathComponent(url);
    const QString before = statusText.get();
    const QString exporting = QStringLiteral("Exporting ") + name + QChar(0x2026);
    statusText = exporting;
    const PhotoWrite write{url, contentType, quality, metadataSourceURL(), keepMetadata, preserveDate, dpi};
    startPhotoWrite(*image, write, [this, name, before, exporting, done](std::optional<QString> failure, bool current) {
        if (current && !failure) statusText = QStringLiteral("Exported ") + name;
        else if (current && statusText.get() == exporting) statusText = before;
        if (done) done(failure);
    });
}

// Writes over the file the user picked, in the type its name implies. With no image, no picked URL
// or a name the writer cannot write (for example a RAW extension), it falls back to the export
// panel with PNG chosen.
void ImageEditorViewModel::saveInPlace(WriteDone done) {
    const ImageDocumentRef doc = document.get();
    const std::optional<imaging::Image> image = renderedCIImage();
    // Only the user's own file: never the private import copy, a project
    // package or a file of a type the writer would misname.
    const std::optional<QUrl> target = doc ? doc->pickedFileURL : std::nullopt;
    const std::optional<QString> type =
        target ? FileHandlingManager::exportTypeForFileName(target->fileName()) : std::nullopt;
    if (!image || !target || !type) {
        exportCurrentImage(QStringLiteral("image/png"), 0.92, std::move(done));
        return;
    }
    const QString before = statusText.get();
    const QString saving = QStringLiteral("Saving ") + lastPathComponent(*target) + QChar(0x2026);
    statusText = saving;
    // The private copy still holds the file's original tags: keep them.
    const PhotoWrite write{*target, *type, 0.92, doc->fileURL, true, false, std::nullopt};
    startPhotoWrite(*image, write, [this, before, saving, done](std::optional<QString> failure, bool current) {
        if (current && !failure) statusText = QStringLiteral("Saved");
        else if (current && statusText.get() == saving) statusText = before;
        // Unlike the status line, this alert appears even when another photo is open by now.
        if (failure) ModalAlert::present(QStringLiteral("The photo could not be saved"), *failure);
        if (done) done(!failure);
    });
}

// With nothing unsaved it answers true at once. An open project is saved as a project in the
// background. Otherwise the photo file is saved, which may open the export panel.
void ImageEditorViewModel::saveEditsBeforeLeaving(WriteDone done) {
    if (!hasUnsavedEdits()) {
        if (done) done(true);
        return;
    }
    if (const std::optional<QUrl> project = currentProjectURL.get()) {
        saveProjectInBackground(*project, [this, done](std::optional<QString> failure) {
            if (failure) ModalAlert::present(QStringLiteral("The project could not be saved"), *failure);
            else statusText = QStringLiteral("Project saved");
            if (done) done(!failure);
        });
        return;
    }
    saveInPlace(std::move(done));
}

void ImageEditorViewModel::sharePreviewImage() {
    const OptionalBitmap& preview = previewImage.get();
    // The shown preview is used when there is one; only without it is the full image rendered, and
    // then at the 4096 argument.
    const std::optional<imaging::Image> rendered = preview ? std::nullopt : renderedCIImage();
    if (!preview && !rendered) {
        statusText = QStringLiteral("Nothing to share");
        return;
    }
    const QImage shown = preview ? *preview : QImage();
    const WorkToken token = currentWorkToken();
    startWork([this, shown, rendered, processor = processor, token]() -> WorkExecutor::Delivery {
        const QImage picture = rendered ? processor.makeCGImage(*rendered, 4096) : shown;
        QByteArray png;
        if (!picture.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            // A failed write can leave partial bytes, so the data is cleared and the empty check
            // below reports it.
            if (!writer.write(picture)) png.clear();
        }
        if (png.isEmpty()) {
            return [this, token] {
                if (isSameDocument(token)) statusText = QStringLiteral("Share export failed");
            };
        }
        // The file manager and whatever the user hands the file to read it after
        // we exit: a private folder that stays, not the temporary root.
        const QString folder = Folders::privateCacheFolder(QStringLiteral("Share"));
        // The path stays empty when no share folder is available, which counts as a failed write.
        // An uppercase UUID keeps each share file's name distinct.
        const QString path =
            folder.isEmpty() ? QString()
                             : QDir(folder).filePath(QStringLiteral("ravu-share-") +
                                                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                     QStringLiteral(".png"));
        const bool written = !path.isEmpty() && FileOps::writeFileAtomically(path, png);
        return [this, token, path, written] {
            if (!isSameDocument(token)) return;  // another photo is open: its share would be the wrong one
            if (!written) {
                statusText = QStringLiteral("Share temp write failed");
                return;
            }
            // The file is only revealed, never removed here; it stays in the share folder after
            // this call.
            FileReveal::reveal(path);
            statusText = QStringLiteral("Share file ready in temp");
        };
    });
}
