#include "app/gif/ops/GIFFrameImages.h"

#include "platform/codecs/PngBytes.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"

#include <QFileInfo>
#include <QImageReader>

namespace GIFFrameImages {

QImage load(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    auto result = codecs::decodeImageFile(path);
    if (!result.ok()) return {};
    const PixelBuffer px = codecs::toRGBA8(result.pixels);
    QImage img(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);  // deep copy
}

std::optional<QSize> size(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    // A pipe or device would block the header read; a folder is no picture.
    if (!info.exists() || !info.isFile()) return std::nullopt;
    QImageReader reader(info.filePath());
    reader.setAutoTransform(true);
    QSize s = reader.size();
    if (!s.isValid()) return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
    return s;
}

QByteArray png(const QImage& image) { return codecs::pngBytes(image); }

}  // namespace GIFFrameImages
