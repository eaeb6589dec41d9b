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

std::optional<QUrl> ImageEditorViewModel::metadataSourceURL() const {
    if (const ImageDocumentRef& doc = document.get(); doc && doc->fileURL) return doc->fileURL;
    const auto& folder = folderBrowseDirectory.get();
    const auto& name = folderBrowseFileName.get();
    if (folder && name) return QUrl::fromLocalFile(QDir(folder->toLocalFile()).filePath(*name));
    return std::nullopt;
}

void ImageEditorViewModel::exportCurrentImage(const QString& contentType, double quality) {
    if (!renderedCIImage()) return;
    const ImageDocumentRef doc = document.get();
    // The name the user knows, not the private copy's.
    const QString base = doc && doc->fileURL ? withoutExtension(doc->fileName) : QStringLiteral("Edited");
    const std::optional<FileHandlingManager::ExportTarget> target = FileHandlingManager::presentExportPanel(
        base + QStringLiteral("-edited.") + FileHandlingManager::preferredExtension(contentType), contentType);
    if (!target) return;
    const std::optional<imaging::Image> image = renderedCIImage();
    if (!image) {
        ModalAlert::present(QStringLiteral("Export failed"), QStringLiteral("No image"));
        return;
    }
    try {
        // Camera metadata travels with the photo; the orientation is reset for the upright pixels.
        FileHandlingManager::exportImage(*image, target->url, *processor.context(), target->contentType, quality,
                                         metadataSourceURL(), true, false, std::nullopt);
    } catch (const ExportError& e) {
        ModalAlert::present(QStringLiteral("Export failed"), e.localizedDescription());
        return;
    }
    markEditsSaved();
    statusText = QStringLiteral("Exported ") + lastPathComponent(target->url);
}

void ImageEditorViewModel::exportToURL(const QUrl& url, const QString& contentType, double quality, bool keepMetadata,
                                       bool preserveDate, std::optional<double> dpi) {
    const std::optional<imaging::Image> image = renderedCIImage();
    if (!image) throw ExportError(QStringLiteral("Export"), 1, QStringLiteral("No image"));
    FileHandlingManager::exportImage(*image, url, *processor.context(), contentType, quality, metadataSourceURL(),
                                     keepMetadata, preserveDate, dpi);
    markEditsSaved();
    statusText = QStringLiteral("Exported ") + lastPathComponent(url);
}

void ImageEditorViewModel::saveInPlace() {
    const ImageDocumentRef doc = document.get();
    const std::optional<imaging::Image> image = renderedCIImage();
    // Only the user's own file: never the private import copy, a project
    // package or a file of a type the writer would misname.
    const std::optional<QUrl> target = doc ? doc->pickedFileURL : std::nullopt;
    const std::optional<QString> type =
        target ? FileHandlingManager::exportTypeForFileName(target->fileName()) : std::nullopt;
    if (!image || !target || !type) {
        exportCurrentImage(QStringLiteral("image/png"), 0.92);
        return;
    }
    try {
        // The private copy still holds the file's original tags: keep them.
        FileHandlingManager::exportImage(*image, *target, *processor.context(), *type, 0.92, doc->fileURL, true, false,
                                         std::nullopt);
    } catch (const ExportError& e) {
        ModalAlert::present(QStringLiteral("The photo could not be saved"), e.localizedDescription());
        return;
    }
    markEditsSaved();
    statusText = QStringLiteral("Saved");
}

bool ImageEditorViewModel::saveEditsBeforeLeaving() {
    if (!hasUnsavedEdits()) return true;
    if (currentProjectURL.get()) saveProject();
    else saveInPlace();
    return !hasUnsavedEdits();
}

void ImageEditorViewModel::sharePreviewImage() {
    QImage picture;
    if (const OptionalBitmap& preview = previewImage.get()) {
        picture = *preview;
    } else if (const std::optional<imaging::Image> rendered = renderedCIImage()) {
        picture = processor.makeCGImage(*rendered, 4096);
    }
    if (picture.isNull()) {
        statusText = QStringLiteral("Nothing to share");
        return;
    }
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(picture)) png.clear();
    }
    if (png.isEmpty()) {
        statusText = QStringLiteral("Share export failed");
        return;
    }
    // The file manager and whatever the user hands the file to read it after
    // we exit: a private folder that stays, not the temporary root.
    const QString folder = Folders::privateCacheFolder(QStringLiteral("Share"));
    const QString path = folder.isEmpty() ? QString()
                                          : QDir(folder).filePath(QStringLiteral("ravu-share-") +
                                                                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                                                  QStringLiteral(".png"));
    if (path.isEmpty() || !FileOps::writeFileAtomically(path, png)) {
        statusText = QStringLiteral("Share temp write failed");
        return;
    }
    FileReveal::reveal(path);
    statusText = QStringLiteral("Share file ready in temp");
}
