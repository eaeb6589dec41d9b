#pragma once
// The program's one image-file decoder entry: camera RAW files are developed
// flat, everything else is decoded as an ordinary image turned upright.

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/tiles/TiledDecode.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace imaging {
class Image;
class RenderContext;
}

class RAWImportManager {
public:
    RAWImportManager() = default;

    // The eleven camera RAW file-name extensions, lower case.
    static const QSet<QString>& rawExtensions();
    // Content types (MIME names) of RAW files: the generic camera-RAW type first, then one
    // per extension ("dyn.<ext>" where the MIME database knows none). Use as a set.
    static const QStringList& rawTypes();
    // FileHandlingManager::supportedTypes() followed by rawTypes().
    static QStringList allSupportedImportTypes();

    // The decoded image, or none. `failure` (when given) receives a short reason,
    // e.g. "image is larger than 30000 pixels on a side".
    std::optional<imaging::Image> loadImage(const QUrl& from) const;
    std::optional<imaging::Image> loadImage(const QUrl& from, QString* failure) const;

    // The decoding behind loadImage, as a bitmap: RAW extensions through the RAW
    // developer, then the file's embedded preview, then ordinary decoding with the
    // orientation applied (also for RAW-named files that are not RAW).
    // The file is read as SafeFileRead does: a pipe, device or folder, or a
    // file over codecs::kMaxImageFileBytes, is refused unread (DecodeFailure::Refused).
    static codecs::DecodeResult decodeFile(const QString& path);
    // The same decode of a file's bytes already read; `path` names its kind.
    static codecs::DecodeResult decodeData(const QString& path, const QByteArray& bytes);
    // The same decode straight into the editor's tile storage: a JPEG in
    // strips, so its whole bitmap never exists beside the tiles; other
    // files decode as decodeFile() does and are tiled.
    static codecs::TiledDecodeResult decodeFileTiled(const QString& path, const imaging::RenderContext& context);

    // What follows "Could not open <name>" for a failed decode: the size
    // refusal or why the file was refused, else nothing.
    static QString openFailureDetail(const codecs::DecodeResult& failed);
    static QString openFailureDetail(codecs::DecodeFailure failure, const QString& message);
};
