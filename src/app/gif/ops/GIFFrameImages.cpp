/*
 * Decodes frame pictures from local files, passing each through PictureGate's memory budget before
 * pixels are decoded. load decodes the whole file. display reads the bytes under a size cap and
 * asks the gate for admission with a reduced decode. It then decodes into a box no longer than
 * longEdge. size reads only the header, and every decoded picture leaves as premultiplied ARGB32.
 */
#include "app/gif/ops/GIFFrameImages.h"

#include "app/core/PictureGate.h"
#include "platform/codecs/PngBytes.h"
#include "platform/codecs/ThumbnailDecoder.h"
#include "platform/system/SafeFileRead.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace GIFFrameImages {

QImage load(const QUrl& url, QString* failure) {
    // A non-local URL gives a null image and leaves failure untouched.
    if (!url.isLocalFile()) return {};
    const PictureGate::Whole whole = PictureGate::decodeWholeFile(url.toLocalFile());
    if (!whole.ok()) {
        // failure is set only when the gate refused the picture; a decode failure leaves it as it
        // was.
        if (failure && whole.refused) *failure = whole.failure;
        return {};
    }
    const PixelBuffer& px = whole.pixels;
    // The QImage wraps the buffer without copying, so the conversion must make the copy before
    // whole goes out of scope.
    QImage img(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);  // deep copy
}

QImage display(const QUrl& url, int longEdge, QSize* full, QString* failure) {
    if (!url.isLocalFile()) return {};
    const SafeFileRead::Result read = SafeFileRead::readFile(url.toLocalFile(), codecs::kMaxImageFileBytes);
    if (!read.ok()) {
        if (failure) *failure = read.reason;
        return {};
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(read.bytes.constData());
    const std::size_t bytes = std::size_t(read.bytes.size());
    // The box fits the stored size into longEdge without enlarging it and keeps it at least 1x1;
    // for example, 4000x3000 at 800 gives 800x600, while 300x200 stays 300x200.
    const auto boxFor = [longEdge](QSize stored) {
        return stored.scaled(longEdge, longEdge, Qt::KeepAspectRatio).boundedTo(stored).expandedTo(QSize(1, 1));
    };
    const PictureGate::Admission admission = PictureGate::admit(
        read.bytes, [&](QSize stored) { return codecs::thumbnailDecodeBytes(data, bytes, stored, boxFor(stored)); });
    if (!admission.admitted()) {
        if (failure) *failure = admission.refusal;
        return {};
    }
    codecs::DecodeOptions options;
    // The decode is capped at the pixel count of the admitted size.
    options.maxPixels = double(admission.size->width()) * double(admission.size->height());
    const codecs::ThumbnailDecodeResult r = codecs::decodeThumbnail(data, bytes, boxFor(*admission.size), options);
    if (!r.ok()) {
        if (failure) *failure = r.message;
        return {};
    }
    const PixelBuffer px = codecs::toRGBA8(r.pixels);
    QImage img = QImage(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The decoder may return more than longEdge on a side, so the picture is scaled down to fit.
    if (std::max(img.width(), img.height()) > longEdge)
        img = img.scaled(longEdge, longEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // full is written only when the decode succeeded.
    if (full) *full = QSize(r.fullWidth, r.fullHeight);
    return img;
}

std::optional<QSize> size(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    // A pipe or device would block the header read; a folder is no picture.
    if (!info.exists() || !info.isFile()) return std::nullopt;
    QImageReader reader(info.filePath());
    // Auto-transform makes transformation() report the file's orientation; a 90-degree turn swaps
    // the sides, so 4000x3000 becomes 3000x4000.
    reader.setAutoTransform(true);
    QSize s = reader.size();
    // An unreadable header gives no size.
    if (!s.isValid()) return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
    return s;
}

QByteArray png(const QImage& image) { return codecs::pngBytes(image); }

}  // namespace GIFFrameImages
