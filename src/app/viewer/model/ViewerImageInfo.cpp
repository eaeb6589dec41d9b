#include "app/viewer/model/ViewerImageInfo.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageFileProperties.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QImage toQImage(const PixelBuffer& decoded) {
    const PixelBuffer rgba = codecs::toRGBA8(decoded);
    if (rgba.isNull()) return {};
    const QImage view(rgba.data.data(), rgba.width, rgba.height, qsizetype(rgba.bytesPerRow()), QImage::Format_RGBA8888);
    return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the file's header says of its colours; the decoders deliver sRGB, so
// a plain RGB file without other word is taken as that.
QString colorSpaceOf(const QString& path) {
    const std::optional<codecs::ImageFileProperties> props = codecs::readImageFileProperties(path);
    if (!props || props->colorModel.isEmpty()) return QStringLiteral("sRGB (estimate)");
    return props->colorModel;
}

}  // namespace

namespace ViewerImageInfo {

QString infoText(const QString& name, std::optional<QSize> pixelSize, const QString& colorSpace) {
    if (!pixelSize) return name + QStringLiteral("\n(unreadable)\nColor space: \u2014");
    return name + QLatin1Char('\n') + QString::number(pixelSize->width()) + QChar(0x00D7) +
           QString::number(pixelSize->height()) + QStringLiteral(" px\nColor space: ") + colorSpace;
}

QString makeInfo(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A small decode proves the file readable and gives its upright size.
    const codecs::ReducedDecodeResult reduced = codecs::decodeReducedFile(path, 64);
    if (!reduced.ok() || reduced.fullWidth <= 0 || reduced.fullHeight <= 0) return infoText(name, std::nullopt, {});
    return infoText(name, QSize(reduced.fullWidth, reduced.fullHeight), colorSpaceOf(path));
}

QImage decodeThumbnail(const QString& path, QSize box) {
    if (box.isEmpty()) return {};
    // Twice the box's long side covers the box for pictures up to 2:1 at
    // full sharpness; longer ones are cut anyway.
    const int longEdge = 2 * std::max(box.width(), box.height());
    const codecs::ReducedDecodeResult reduced = codecs::decodeReducedFile(path, longEdge);
    if (!reduced.ok()) return {};
    const QImage picture = toQImage(reduced.pixels);
    if (picture.isNull()) return {};
    const double scale = std::max(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    const QSize covered(std::max(box.width(), int(std::ceil(picture.width() * scale))),
                        std::max(box.height(), int(std::ceil(picture.height() * scale))));
    const QImage scaled = picture.scaled(covered, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.copy((covered.width() - box.width()) / 2, (covered.height() - box.height()) / 2, box.width(),
                       box.height());
}

}  // namespace ViewerImageInfo
