// Opening, naming, installing and closing the editor's photo, and browsing
// the other photos of its folder.

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QUrl parentFolder(const QUrl& url) { return url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash); }

// File-browser order: case-insensitive, runs of digits compared as numbers
// ("c9" before "c10"). Returns <0, 0 or >0.
int compareFileNames(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Compare the numbers without their leading zeros: longer is larger, then digit by digit.
            qsizetype si = i, sj = j;
            while (si < ei - 1 && a[si] == u'0') ++si;
            while (sj < ej - 1 && b[sj] == u'0') ++sj;
            if (ei - si != ej - sj) return (ei - si) < (ej - sj) ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char32_t ca = a[i].toCaseFolded().unicode();
        const char32_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool ImageEditorViewModel::openImage(const QUrl& at) {
    const QString name = at.fileName();
    folderBrowseDirectory = parentFolder(at);
    folderBrowseFileName = name;

    const QUrl readURL = FileHandlingManager::prepareAccessibleCopy(at).value_or(at);
    // The decoding of RAWImportManager::loadImage, kept as a bitmap result so a
    // refusal for size can be told apart from an unreadable file.
    codecs::DecodeResult decoded = RAWImportManager::decodeFile(readURL.toLocalFile());
    if (!decoded.ok()) {
        statusText = decoded.failure == codecs::DecodeFailure::TooLarge
                         ? QStringLiteral("Could not open ") + name +
                               QStringLiteral(" — image is larger than 30000 pixels on a side")
                         : QStringLiteral("Could not open ") + name;
        return false;
    }
    const imaging::Image loaded = imaging::Image::fromPixels(std::move(decoded.pixels));

    // The committed image lives in shared-tile storage from the start, so
    // later commits only add the tiles they touch; the decoded buffer goes.
    const imaging::TiledImage tiles =
        imaging::TiledImage::materialize(ImageProcessingManager::boundedImage(loaded), *processor.context());
    auto opened = std::make_shared<ImageDocument>(QUuid::createUuid(), readURL, name, tiles.image(),
                                                  ColorAdjustments::defaultValue());
    opened->pickedFileURL = at;
    installDocument(opened, tiles, true);
    statusText = QStringLiteral("Opened ") + name;
    return true;
}

void ImageEditorViewModel::applyRenamedFileURL(const QUrl& url) {
    if (const ImageDocumentRef& doc = document.get()) {
        doc->fileURL = url;
        doc->fileName = url.fileName();
        doc->pickedFileURL = url;
        document.mutate([](ImageDocumentRef&) {});
    }
    folderBrowseDirectory = parentFolder(url);
    folderBrowseFileName = url.fileName();
    statusText = QStringLiteral("Renamed to ") + url.fileName();
}

void ImageEditorViewModel::resetPerPhotoState(EditorPart::PhotoChange change) {
    for (EditorPart* part : parts()) part->resetForNewPhoto(change);
    frameLivePreviewImage = std::nullopt;
}

void ImageEditorViewModel::replaceDocument(const ImageDocumentRef& newDocument, bool resetHistory) {
    if (!newDocument) {
        clearDocument();
        return;
    }
    // Commits share tiles with the installed image, so it is materialised first.
    const imaging::TiledImage tiles = imaging::TiledImage::materialize(
        ImageProcessingManager::boundedImage(newDocument->originalCIImage), *processor.context());
    newDocument->originalCIImage = tiles.image();
    installDocument(newDocument, tiles, resetHistory);
}

void ImageEditorViewModel::installDocument(const ImageDocumentRef& newDocument, const imaging::TiledImage& tiles,
                                           bool resetHistory) {
    endProjectLinkUnlessOwnedBy(newDocument);
    ++documentGeneration_;
    pristineTiles_ = newDocument->pristineCIImage.isSameRecipe(newDocument->originalCIImage) ? tiles
                                                                                            : imaging::TiledImage();
    document.mutate([&](ImageDocumentRef& d) { d = newDocument; });
    setWorking(newDocument->originalCIImage, tiles);
    adjustments = ColorAdjustments::defaultValue();
    resetPerPhotoState(EditorPart::PhotoChange::replaced);
    if (resetHistory)
        clearHistory();
    else
        updateHistoryFlags();
    // As opened, the photo is what its file (if any) holds.
    markEditsSaved();
    renderPreviewImmediately();
}

void ImageEditorViewModel::createBlankCanvas(double width, double height, bool fillWhite) {
    // Sizes the canvas cannot hold are refused rather than collapsed to one pixel.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width > 30000 ||
        height > 30000) {
        statusText = QStringLiteral("Blank canvas needs a size from 1 to 30000 pixels");
        return;
    }
    const imaging::Color colour = fillWhite ? imaging::Color(1, 1, 1, 1) : imaging::Color(0, 0, 0, 1);
    const imaging::Image image = imaging::constantColor(colour).cropped(imaging::Rect(0, 0, width, height));
    const int w = int(width);
    const int h = int(height);
    const imaging::TiledImage tiles =
        imaging::TiledImage::materialize(ImageProcessingManager::boundedImage(image), *processor.context());
    installDocument(std::make_shared<ImageDocument>(QUuid::createUuid(), std::nullopt,
                                                    QStringLiteral("Blank-%1x%2.png").arg(w).arg(h), tiles.image(),
                                                    ColorAdjustments::defaultValue()),
                    tiles, true);
    statusText = QStringLiteral("Blank canvas %1×%2 — draw or INSERT photos/text").arg(w).arg(h);
}

void ImageEditorViewModel::clearDocument() {
    endProjectLinkUnlessOwnedBy(nullptr);
    preview_.cancelPending();
    ++documentGeneration_;
    document.mutate([](ImageDocumentRef& d) { d.reset(); });
    setWorking(std::nullopt, imaging::TiledImage());
    pristineTiles_ = imaging::TiledImage();
    previewImage = std::nullopt;
    previewProxy_.reset();
    adjustments = ColorAdjustments::defaultValue();
    resetPerPhotoState(EditorPart::PhotoChange::closed);
    folderBrowseDirectory = std::nullopt;
    folderBrowseFileName = std::nullopt;
    clearHistory();
}

const QSet<QString>& ImageEditorViewModel::imageExtensions() {
    static const QSet<QString> extensions{"jpg",  "jpeg", "png", "heic", "heif", "tif", "tiff", "gif", "webp",
                                          "bmp",  "raw",  "dng", "cr2",  "cr3",  "nef", "arw",  "orf", "rw2"};
    return extensions;
}

QList<QUrl> ImageEditorViewModel::imageFiles(const QUrl& folder) {
    QDir dir(folder.toLocalFile());
    if (folder.toLocalFile().isEmpty() || !dir.exists()) return {};
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                    QDir::Unsorted);
    QList<QFileInfo> kept;
    for (const QFileInfo& info : entries)
        if (imageExtensions().contains(info.suffix().toLower())) kept.append(info);
    std::stable_sort(kept.begin(), kept.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return compareFileNames(a.fileName(), b.fileName()) < 0;
    });
    QList<QUrl> urls;
    urls.reserve(kept.size());
    for (const QFileInfo& info : kept) urls.append(QUrl::fromLocalFile(info.absoluteFilePath()));
    return urls;
}

bool ImageEditorViewModel::navigateSiblingPhoto(int delta) {
    if (!folderBrowseDirectory.get() || !folderBrowseFileName.get()) {
        statusText = QStringLiteral("Open a photo from a folder to browse siblings");
        return false;
    }
    const QList<QUrl> files = imageFiles(*folderBrowseDirectory.get());
    if (files.isEmpty()) {
        statusText = QStringLiteral("No sibling photos in folder");
        return false;
    }
    const QString current = *folderBrowseFileName.get();
    qsizetype index = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].fileName() == current) {
            index = i;
            break;
        }
    }
    if (index < 0) return openImage(delta < 0 ? files.last() : files.first());
    const qsizetype target = index + delta;
    if (target < 0 || target >= files.size()) {
        statusText = delta < 0 ? QStringLiteral("Already at first photo") : QStringLiteral("Already at last photo");
        return false;
    }
    return openImage(files[target]);
}

void ImageEditorViewModel::previousPhoto() { navigateSiblingPhoto(-1); }

void ImageEditorViewModel::nextPhoto() { navigateSiblingPhoto(1); }

ImageEditorViewModel::WorkToken ImageEditorViewModel::currentWorkToken() const {
    const ImageDocumentRef& doc = document.get();
    return WorkToken{doc ? doc->id : QUuid(), documentGeneration_, pixelGeneration_};
}

bool ImageEditorViewModel::isSameDocument(const WorkToken& token) const {
    const ImageDocumentRef& doc = document.get();
    return doc && doc->id == token.documentID && documentGeneration_ == token.documentGeneration;
}

bool ImageEditorViewModel::isUnchanged(const WorkToken& token) const {
    return isSameDocument(token) && pixelGeneration_ == token.pixelGeneration;
}
