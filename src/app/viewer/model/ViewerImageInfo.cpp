#include "app/viewer/model/ViewerImageInfo.h"

#include "app/core/PictureGate.h"
#include "platform/codecs/ImageFileProperties.h"
#include "platform/codecs/ImageFormat.h"
#include "platform/system/SafeFileRead.h"
#include "platform/codecs/ThumbnailDecoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// What the file's header says of its colours; the decoders deliver sRGB, so
// a plain RGB file without other word is taken as that.
QString colorSpaceOf(const QString& path) {
    const std::optional<codecs::ImageFileProperties> props = codecs::readImageFileProperties(path);
    if (!props || props->colorModel.isEmpty()) return QStringLiteral("sRGB (estimate)");
    return props->colorModel;
}

// The middle of the picture with the box's shape, scaled to the box: the
// cut comes first (a view, not a copy), so only what shows is scaled.
QImage coverCut(const PixelBuffer& rgba, QSize box) {
    if (rgba.isNull() || rgba.format != PixelBuffer::Format::RGBA8 || box.isEmpty()) return {};
    const double scale = std::max(double(box.width()) / rgba.width, double(box.height()) / rgba.height);
    const int cutW = std::clamp(int(std::lround(box.width() / scale)), 1, rgba.width);
    const int cutH = std::clamp(int(std::lround(box.height() / scale)), 1, rgba.height);
    const std::size_t bpr = rgba.bytesPerRow();
    const QImage cut(rgba.data.data() + std::size_t((rgba.height - cutH) / 2) * bpr + std::size_t((rgba.width - cutW) / 2) * 4,
                     cutW, cutH, qsizetype(bpr), QImage::Format_RGBA8888);
    const QImage scaled =
        cut.size() == box ? cut : cut.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

namespace ViewerImageInfo {

QString infoText(const QString& name, std::optional<QSize> pixelSize, const QString& colorSpace,
                 const QString& refusal) {
    if (!pixelSize)
        return name + (refusal.isEmpty() ? QStringLiteral("\n(unreadable)") : QStringLiteral("\n(unreadable: ") + refusal + ')') +
               QStringLiteral("\nColor space: \u2014");
    return name + QLatin1Char('\n') + QString::number(pixelSize->width()) + QChar(0x00D7) +
           QString::number(pixelSize->height()) + QStringLiteral(" px\nColor space: ") + colorSpace;
}

QString infoFromThumbnail(const QString& name, const Thumbnail& thumbnail) {
    if (!thumbnail.fullSize) return infoText(name, std::nullopt, {}, thumbnail.refusal);
    return infoText(name, thumbnail.fullSize,
                    thumbnail.colorModel.isEmpty() ? QStringLiteral("sRGB (estimate)") : thumbnail.colorModel);
}

QString makeInfo(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A tiny thumbnail proves the file readable and gives its upright size.
    const Thumbnail small = makeThumbnail(path, QSize(1, 1));
    if (!small.fullSize || !small.colorModel.isEmpty()) return infoFromThumbnail(name, small);
    // Formats whose colour model only the full header tells.
    return infoText(name, small.fullSize, colorSpaceOf(path));
}

Thumbnail makeThumbnail(const QString& path, QSize box, const std::function<bool()>& isCancelled) {
    Thumbnail out;
    if (box.isEmpty()) return out;
    codecs::ThumbnailDecodeResult decoded;
    if (codecs::imageFormatForExtension(QFileInfo(path).suffix()) == codecs::ImageFormat::RAW) {
        decoded = codecs::decodeThumbnailFile(path, box, {}, isCancelled);  // the embedded preview
    } else {
        const SafeFileRead::Result read = SafeFileRead::readFile(path, codecs::kMaxImageFileBytes);
        if (!read.ok()) return out;
        const auto* data = reinterpret_cast<const std::uint8_t*>(read.bytes.constData());
        const std::size_t size = std::size_t(read.bytes.size());
        // The budget is asked for what the decode takes, before it starts.
        const PictureGate::Admission admission = PictureGate::admit(
            read.bytes, [&](QSize stored) { return codecs::thumbnailDecodeBytes(data, size, stored, box); }, isCancelled);
        codecs::DecodeOptions options;
        if (admission.size) {
            if (!admission.admitted()) {
                out.cancelled = isCancelled && isCancelled();
                if (!out.cancelled) out.refusal = admission.refusal;
                return out;
            }
            options.maxPixels = double(admission.size->width()) * double(admission.size->height());
        }
        decoded = codecs::decodeThumbnail(data, size, box, options, isCancelled);
    }
    out.cancelled = decoded.failure == codecs::DecodeFailure::Cancelled;
    if (decoded.failure == codecs::DecodeFailure::TooLarge) out.refusal = decoded.message;
    if (!decoded.ok() || decoded.fullWidth <= 0 || decoded.fullHeight <= 0) return out;
    out.image = coverCut(decoded.pixels, box);
    if (out.image.isNull()) return out;
    out.fullSize = QSize(decoded.fullWidth, decoded.fullHeight);
    out.colorModel = decoded.colorModel;
    return out;
}

QImage decodeThumbnail(const QString& path, QSize box) { return makeThumbnail(path, box).image; }

}  // namespace ViewerImageInfo
