/*
 * Encodes a QImage as PNG into an in-memory QBuffer through QImageWriter; a null picture or failed
 * write yields empty bytes.
 */
#include "platform/codecs/PngBytes.h"

#include <QBuffer>
#include <QImageWriter>

namespace codecs {

QByteArray pngBytes(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return {};
    return bytes;
}

}  // namespace codecs
