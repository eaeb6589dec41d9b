// Opening, naming, installing and closing the editor's photo, and browsing
// the other photos of its folder.

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QUrl parentFolder(const QUrl& url) { return url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash); }

// What a worker makes of a file to open: its pixels already in the editor's
// tile storage, or why not.
struct DecodedPhoto {
    QUrl readURL;
    std::optional<imaging::TiledImage> tiles;
    imaging::Image image;  // over the tiles; the one recipe the document and the preview share
    QString failureDetail;  // after "Could not open <name>": why, when it can be said
};

// What the editor held of the photo it lets go of. Freeing the tiles of a
// large photo takes tens of milliseconds, so the last references are dropped
// on a worker.
struct OutgoingPhoto {
    ImageDocumentRef document;
    OptionalImage working;
    imaging::TiledImage workingTiles;
    imaging::TiledImage pristineTiles;
    EditorHistory history;
    std::optional<imaging::Image> proxySource;
    imaging::TiledImage proxyTiles;
    OptionalBitmap preview;
};

// Worker side of an open: the private copy, the decode and the materialisation.
DecodedPhoto decodeForEditor(const QUrl& at, const imaging::RenderContext& context) {
    DecodedPhoto photo;
    try {
        photo.readURL = FileHandlingManager::prepareAccessibleCopy(at).value_or(at);
        // The decoding of RAWImportManager::loadImage, kept as a result so a
        // refusal for size can be told apart from an unreadable file. The
        // committed image lives in shared-tile storage from the start, so
        // later commits only add the tiles they touch.
        codecs::TiledDecodeResult decoded = RAWImportManager::decodeFileTiled(photo.readURL.toLocalFile(), context);
        if (!decoded.ok()) {
            photo.failureDetail = RAWImportManager::openFailureDetail(decoded.failure, decoded.message);
            return photo;
        }
        photo.tiles = std::move(decoded.tiles);
        photo.image = photo.tiles->image();
    } catch (const std::exception&) {
        photo.tiles.reset();  // out of memory on the way: the open fails like an unreadable file
    }
    return photo;
}

// The first look at a photo being opened: a reduced decode (DCT-scaled JPEG,
// a RAW file's embedded preview) large enough for a fitted view on most
// screens, as the bitmap the canvas paints.
constexpr int kFirstSightLongEdge = 1280;

// JPEG scales while decoding; a RAW file carries a preview. Other formats
// would decode in full twice.
bool hasCheapFirstSight(const QString& path) {
    static const QSet<QString> kinds{"jpg", "jpeg", "jpe", "raw", "dng", "cr2", "cr3", "nef", "arw", "orf", "rw2"};
    constexpr qint64 kWorthFrom = 256 * 1024;  // smaller files decode in full about as fast
    const QFileInfo info(path);
    return kinds.contains(info.suffix().toLower()) && info.size() >= kWorthFrom;
}

struct FirstSight {
    QImage bitmap;
    QSize fullSize;
};

// An opaque 8-bit bitmap as the canvas's ARGB32 in its own memory, its bytes
// swapped in place: the same picture a render would make (opaque codes
// copy through), without a second bitmap or a pass through floats. A
// translucent one is left as it is, and the image is null.
QImage opaqueAsArgb32(PixelBuffer& pixels) {
    if (pixels.format != PixelBuffer::Format::RGBA8 || pixels.isNull()) return {};
    std::uint8_t* d = pixels.data.data();
    const std::size_t n = std::size_t(pixels.width) * std::size_t(pixels.height);
    for (std::size_t i = 0; i < n; ++i)
        if (d[i * 4 + 3] != 255) return {};
    for (std::size_t i = 0; i < n; ++i) std::swap(d[i * 4], d[i * 4 + 2]);  // RGBA bytes to BGRA words
    auto* held = new PixelBuffer(std::move(pixels));
    return QImage(held->data.data(), held->width, held->height, qsizetype(held->bytesPerRow()),
                  QImage::Format_ARGB32_Premultiplied, [](void* p) { delete static_cast<PixelBuffer*>(p); }, held);
}

FirstSight decodeFirstSight(const QString& path, const imaging::RenderContext& context) {
    FirstSight sight;
    try {
        codecs::ReducedDecodeResult r = codecs::decodeReducedFile(path, kFirstSightLongEdge);
        if (!r.ok() || r.fullWidth <= 0 || r.fullHeight <= 0) return sight;
        // Only a picture of the full decode's shape can stand in for it.
        const double aspect = double(r.fullWidth) / r.fullHeight;
        if (std::abs(double(r.pixels.width) / r.pixels.height - aspect) > 0.02 * aspect) return sight;
        sight.fullSize = QSize(r.fullWidth, r.fullHeight);
        if (r.pixels.encoding == PixelBuffer::Encoding::SRGB && !r.pixels.premultiplied)
            sight.bitmap = opaqueAsArgb32(r.pixels);
        if (!sight.bitmap.isNull()) return sight;
        const imaging::Image image = imaging::Image::fromPixels(std::move(r.pixels));
        if (!context.renderToARGB32(image, image.extent(), sight.bitmap)) return FirstSight{};
    } catch (const std::exception&) {
        return FirstSight{};  // no first look; the full decode still comes
    }
    return sight;
}

}  // namespace

bool ImageEditorViewModel::openImage(const QUrl& at, std::function<void(bool opened)> whenDone) {
    const QString name = at.fileName();
    folderBrowseDirectory = parentFolder(at);
    folderBrowseFileName = name;
    const quint64 request = ++documentRequests_;

    // A file that is not there fails at once; only reading and decoding wait for a worker.
    const QString path = at.isLocalFile() ? at.toLocalFile() : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        if (isOpening_) isProcessing = previewInFlight_;
        isOpening_ = false;
        statusText = QStringLiteral("Could not open ") + name;
        if (whenDone) whenDone(false);
        return false;
    }

    if (!isOpening_) statusBeforeOpening_ = statusText.get();
    isOpening_ = true;
    openingStatus_ = QStringLiteral("Opening ") + name + QChar(0x2026);
    statusText = openingStatus_;
    isProcessing = true;
    // A reduced decode first, shown while the full decode runs beside it:
    // for files that have a cheap one and are large enough to be worth it.
    if (hasCheapFirstSight(path)) startWork([this, path, request, processor = processor]() -> WorkExecutor::Delivery {
        auto sight = std::make_shared<const FirstSight>(decodeFirstSight(path, *processor.context()));
        return [this, request, sight] {
            // The open already ended (or another took over): nothing to stand in for.
            if (request != documentRequests_ || !isOpening_ || sight->bitmap.isNull()) return;
            firstSightPixelSize = sight->fullSize;
            firstSightImage = sight->bitmap;
        };
    });
    // Filled in when the open ends before startWork() returns (a test's inline executor).
    auto outcome = std::make_shared<std::optional<bool>>();
    startWork([this, at, name, request, outcome, whenDone = std::move(whenDone), processor = processor,
               limit = previewLongEdgeLimit()]() -> WorkExecutor::Delivery {
        auto photo = std::make_shared<const DecodedPhoto>(decodeForEditor(at, *processor.context()));
        // The first preview renders here too, so the photo and its preview arrive together.
        auto preview = std::make_shared<RenderedPreview>();
        if (photo->tiles) {
            try {
                preview->bitmap = renderPreviewBitmap(processor, photo->image, ColorAdjustments::defaultValue(),
                                                      std::nullopt, limit);
            } catch (const std::exception&) {
                preview->bitmap.reset();  // reported as a failed render
            }
        }
        return [this, at, name, request, outcome, whenDone, photo, preview] {
            if (request != documentRequests_) return;  // a later open, a new document or a close took over
            isOpening_ = false;
            *outcome = photo->tiles.has_value();
            if (!photo->tiles) {
                firstSightImage = std::nullopt;
                firstSightPixelSize = QSize();
            }
            if (!photo->tiles) {
                statusText = QStringLiteral("Could not open ") + name + photo->failureDetail;
                isProcessing = previewInFlight_;
                if (whenDone) whenDone(false);
                return;
            }
            auto opened = std::make_shared<ImageDocument>(QUuid::createUuid(), photo->readURL, name, photo->image,
                                                          ColorAdjustments::defaultValue());
            // The user's own file, which a save in place may write; readURL may be a private copy.
            opened->pickedFileURL = at;
            installDocument(opened, *photo->tiles, true, preview.get());
            statusText = QStringLiteral("Opened ") + name;
            if (whenDone) whenDone(true);
        };
    });
    return !outcome->has_value() || **outcome;
}

void ImageEditorViewModel::dropPendingOpen() {
    ++documentRequests_;
    if (!isOpening_) return;
    isOpening_ = false;
    firstSightImage = std::nullopt;
    firstSightPixelSize = QSize();
    // The "Opening …" line would otherwise stay; whatever replaces the photo
    // writes its own status after this.
    if (statusText.get() == openingStatus_) statusText = statusBeforeOpening_;
    isProcessing = previewInFlight_;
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
    // Scaled for the transform session, which ended with the photo.
    transformProxy_.reset();
    dragProxy_.reset();
}

void ImageEditorViewModel::replaceDocument(const ImageDocumentRef& newDocument, bool resetHistory,
                                           const imaging::TiledImage& prepared) {
    if (!newDocument) {
        clearDocument();
        return;
    }
    if (!prepared.isEmpty()) {
        installDocument(newDocument, prepared, resetHistory);
        return;
    }
    // Commits share tiles with the installed image, so it is materialised first.
    const imaging::TiledImage tiles = imaging::TiledImage::materialize(
        ImageProcessingManager::boundedImage(newDocument->originalCIImage), *processor.context());
    newDocument->originalCIImage = tiles.image();
    installDocument(newDocument, tiles, resetHistory);
}

std::shared_ptr<void> ImageEditorViewModel::holdOutgoingPhoto() const {
    auto held = std::make_shared<OutgoingPhoto>();
    held->document = document.get();
    held->working = workingCIImage.get();
    held->workingTiles = workingTiles_;
    held->pristineTiles = pristineTiles_;
    held->history = history_;
    if (transformProxy_) {
        held->proxySource = transformProxy_->source;
        held->proxyTiles = transformProxy_->tiles;
    }
    held->preview = previewImage.get();
    return held;
}

void ImageEditorViewModel::releaseOnWorker(std::shared_ptr<void> held) {
    if (!held) return;
    executor_->run(nullptr, [held = std::move(held)]() mutable -> WorkExecutor::Delivery {
        held.reset();
        return {};
    });
}

void ImageEditorViewModel::installDocument(const ImageDocumentRef& newDocument, const imaging::TiledImage& tiles,
                                           bool resetHistory, const RenderedPreview* firstPreview) {
    // With the history kept, the outgoing images stay reachable through it anyway.
    std::shared_ptr<void> outgoing = resetHistory ? holdOutgoingPhoto() : nullptr;
    dropPendingOpen();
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
    // As installed, the photo is what its file (if any) holds.
    markEditsSaved();
    if (firstPreview) {
        // Counts as this photo's first render; one still running for the
        // photo before is stale now and has nothing left to redo.
        preview_.beginRender();
        previewRerunWanted_ = false;
        showRenderedPreview(firstPreview->bitmap);
        isProcessing = false;
    } else {
        renderPreviewImmediately();
    }
    // The photo itself is here: its first look has done its part.
    firstSightImage = std::nullopt;
    firstSightPixelSize = QSize();
    if (resetHistory) releaseOnWorker(std::make_shared<QImage>(std::exchange(previewSpare_, QImage())));
    releaseOnWorker(std::move(outgoing));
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
    std::shared_ptr<void> outgoing = holdOutgoingPhoto();
    dropPendingOpen();
    endProjectLinkUnlessOwnedBy(nullptr);
    preview_.cancelPending();
    ++documentGeneration_;
    document.mutate([](ImageDocumentRef& d) { d.reset(); });
    setWorking(std::nullopt, imaging::TiledImage());
    pristineTiles_ = imaging::TiledImage();
    previewImage = std::nullopt;
    adjustments = ColorAdjustments::defaultValue();
    resetPerPhotoState(EditorPart::PhotoChange::closed);
    folderBrowseDirectory = std::nullopt;
    folderBrowseFileName = std::nullopt;
    clearHistory();
    firstSightImage = std::nullopt;
    firstSightPixelSize = QSize();
    releaseOnWorker(std::make_shared<QImage>(std::exchange(previewSpare_, QImage())));
    releaseOnWorker(std::move(outgoing));
}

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
