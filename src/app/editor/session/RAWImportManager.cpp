/*
 * Single decode chain for image files: it reads the bytes under kMaxImageFileBytes via
 * SafeFileRead, then tries RAW developing, the embedded RAW preview and ordinary decoding in turn,
 * keeping the most telling failure. decodeFile and decodeData share that chain. decodeFileTiled
 * hands files without a RAW name straight to the tiled decoder, and tiles RAW results after a full
 * decode. openFailureDetail turns a failure into the text that follows an open error.
 */
#include "app/editor/session/RAWImportManager.h"

#include "app/editor/output/FileHandlingManager.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/SafeFileRead.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <new>

const QSet<QString>& RAWImportManager::rawExtensions() {
    static const QSet<QString> extensions = {"dng", "cr2", "cr3", "nef", "arw", "orf", "rw2", "raf", "pef", "srw", "raw"};
    return extensions;
}

const QStringList& RAWImportManager::rawTypes() {
    // Built once on first use; the generic type stays first, and empty or repeated types are added
    // only once.
    static const QStringList types = [] {
        QStringList list{QStringLiteral("image/x-dcraw")};
        for (const QString& ext : rawExtensions()) {
            const QString type = FileHandlingManager::typeForFilenameExtension(ext);
            if (!type.isEmpty() && !list.contains(type)) list << type;
        }
        return list;
    }();
    return types;
}

// Plain concatenation: a type present in both lists appears twice.
QStringList RAWImportManager::allSupportedImportTypes() { return FileHandlingManager::supportedTypes() + rawTypes(); }

namespace {
// The file's bytes, or why it was refused unread.
std::optional<codecs::DecodeResult> readFile(const QString& path, QByteArray& bytes) {
    SafeFileRead::Result read = SafeFileRead::readFile(path, codecs::kMaxImageFileBytes);
    if (!read.ok()) {
        codecs::DecodeResult r;
        // Only a non-file path or an over-limit size counts as Refused; any other read problem is
        // Unreadable, whose reason openFailureDetail does not show.
        const bool refused = read.problem == SafeFileRead::Problem::notAFile || read.problem == SafeFileRead::Problem::tooLarge;
        r.failure = refused ? codecs::DecodeFailure::Refused : codecs::DecodeFailure::Unreadable;
        r.message = read.reason;
        return r;
    }
    bytes = std::move(read.bytes);
    // No value means success, with the bytes moved into `bytes`.
    return std::nullopt;
}

bool hasRawExtension(const QString& path) {
    return RAWImportManager::rawExtensions().contains(QFileInfo(path).suffix().toLower());
}

codecs::DecodeResult decodeBytes(const QString& path, const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());

    std::optional<codecs::DecodeResult> firstFailure;
    auto remember = [&](codecs::DecodeResult r) {
        // A refusal for size says more than the fallbacks' "not an image".
        if (!firstFailure || r.failure == codecs::DecodeFailure::TooLarge) firstFailure = std::move(r);
    };
    // A RAW-named file that fails both RAW steps still reaches decodeImage, so, for example, a
    // JPEG saved with a .nef name decodes.
    if (hasRawExtension(path)) {
        codecs::DecodeResult developed = codecs::decodeRawImage(data, size);
        if (developed.ok()) return developed;
        remember(std::move(developed));
        codecs::DecodeResult preview = codecs::decodeRawEmbeddedPreview(data, size);
        if (preview.ok()) return preview;
        // A preview failure is kept only when it is a size refusal.
        if (preview.failure == codecs::DecodeFailure::TooLarge) remember(std::move(preview));
    }
    codecs::DecodeResult ordinary = codecs::decodeImage(data, size);
    if (ordinary.ok()) return ordinary;
    // A size refusal from the RAW steps beats ordinary's failure; any other RAW failure gives way
    // to it.
    if (firstFailure && firstFailure->failure == codecs::DecodeFailure::TooLarge) return *firstFailure;
    return ordinary;
}
}  // namespace

codecs::DecodeResult RAWImportManager::decodeFile(const QString& path) {
    QByteArray bytes;
    if (std::optional<codecs::DecodeResult> refused = readFile(path, bytes)) return std::move(*refused);
    return decodeBytes(path, bytes);
}

codecs::DecodeResult RAWImportManager::decodeData(const QString& path, const QByteArray& bytes) {
    return decodeBytes(path, bytes);
}

codecs::TiledDecodeResult RAWImportManager::decodeFileTiled(const QString& path, const imaging::RenderContext& context) {
    QByteArray bytes;
    codecs::TiledDecodeResult r;
    if (std::optional<codecs::DecodeResult> refused = readFile(path, bytes)) {
        r.failure = refused->failure;
        r.message = refused->message;
        return r;
    }
    // Files that are not RAW-named decode exactly as decodeImage() does, so
    // the decoder may tile them as it goes.
    if (!hasRawExtension(path))
        return codecs::decodeImageTiled(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        std::size_t(bytes.size()), context);
    codecs::DecodeResult d = decodeBytes(path, bytes);
    // The file bytes are released before tiling, so they do not stay in memory beside the bitmap
    // and the tiles.
    bytes = QByteArray();
    r.format = d.format;
    r.orientation = d.orientation;
    r.failure = d.failure;
    r.message = d.message;
    if (!d.ok()) return r;
    try {
        r.tiles = imaging::TiledImage::materialize(imaging::Image::fromPixels(std::move(d.pixels)), context);
    } catch (const std::bad_alloc&) {
        r.failure = codecs::DecodeFailure::TooLarge;
        r.message = QStringLiteral("not enough memory to decode the image");
    }
    return r;
}

QString RAWImportManager::openFailureDetail(const codecs::DecodeResult& failed) {
    return openFailureDetail(failed.failure, failed.message);
}

// Only TooLarge and Refused produce text, each starting with a spaced dash; every other failure
// gives an empty string.
QString RAWImportManager::openFailureDetail(codecs::DecodeFailure failure, const QString& message) {
    switch (failure) {
    case codecs::DecodeFailure::TooLarge:
        return QStringLiteral(" \u2014 image is larger than %1 pixels on a side").arg(codecs::kMaxImageSide);
    case codecs::DecodeFailure::Refused:
        return QStringLiteral(" \u2014 ") + message;
    default:
        return {};
    }
}

std::optional<imaging::Image> RAWImportManager::loadImage(const QUrl& from) const { return loadImage(from, nullptr); }

std::optional<imaging::Image> RAWImportManager::loadImage(const QUrl& from, QString* failure) const {
    codecs::DecodeResult r = decodeFile(from.toLocalFile());
    if (!r.ok()) {
        // The raw decoder message is passed on, not the openFailureDetail text.
        if (failure) *failure = r.message;
        return std::nullopt;
    }
    return imaging::Image::fromPixels(std::move(r.pixels));
}
