/*
 * Decides whether a picture's bytes may be decoded, and decodes them. The size comes from the
 * header, through the codec's property reader and then Qt's image reader. admit turns that size
 * into a memory estimate and holds a MemoryBudget claim for it; admitOutside first applies the
 * megapixel ceiling for outside pictures. decodeWhole decodes only after admission and holds the
 * claim until it returns. It limits the decoder to the admitted pixel count and falls back to Qt
 * for formats the codecs do not know.
 */
#include "app/core/PictureGate.h"

#include "app/core/AppSettings.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageFileProperties.h"
#include "platform/system/SafeFileRead.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace PictureGate {

std::optional<QSize> storedSize(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    if (const auto props = codecs::readImageFileProperties(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                           std::size_t(bytes.size()));
        props && props->pixelWidth && props->pixelHeight)
        return QSize(*props->pixelWidth, *props->pixelHeight);
    QByteArray copy = bytes;  // QBuffer wants a non-const array; shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A zero or invalid size from Qt means the bytes are not read as a picture.
    if (size.width() > 0 && size.height() > 0) return size;
    return std::nullopt;
}

Admission admit(const QByteArray& bytes, const std::function<double(QSize)>& need,
                const std::function<bool()>& isCancelled) {
    Admission out;
    const auto size = storedSize(bytes);
    out.size = size;
    if (!size) {
        out.refusal = QStringLiteral("not a picture the program reads");
        return out;
    }
    // A caller's `need` replaces the default estimate of 20 bytes a pixel.
    const double want = need ? need(*size) : MemoryBudget::pictureBytes(size->width(), size->height()).value_or(0);
    out.claim = MemoryBudget::Claim::acquire(want, isCancelled);
    if (!out.claim) {
        // Cancellation is reported first, so a cancelled wait is not mistaken for an over-budget
        // picture.
        if (isCancelled && isCancelled())
            out.refusal = QStringLiteral("cancelled");
        else if (need)
            out.refusal = needRefusal(*size, want);
        else
            out.refusal = MemoryBudget::refusalText(size->width(), size->height());
    }
    return out;
}

QString needRefusal(QSize size, double bytes) {
    return QStringLiteral("a %1 \u00d7 %2 picture needs about %3 to decode, more than the memory allowed (%4)")
        .arg(size.width())
        .arg(size.height())
        .arg(MemoryBudget::sizeText(std::size_t(std::max(bytes, 0.0))),
             MemoryBudget::sizeText(MemoryBudget::bytes()));
}

Whole decodeWhole(const QByteArray& bytes, bool outside, const std::function<bool()>& isCancelled) {
    Whole out;
    const Admission admission = outside ? admitOutside(bytes, isCancelled) : admit(bytes, {}, isCancelled);
    out.size = admission.size;
    if (!admission.admitted()) {
        // refused is set whenever a size was read, which covers the budget, ceiling and
        // cancellation refusals; bytes with no readable size are only a failure.
        out.refused = admission.size.has_value();
        out.failure = admission.refusal;
        return out;
    }
    codecs::DecodeOptions options;
    // The admitted size bounds every bitmap: a header that names less than
    // the decoder would make (a GIF's frame on a larger screen) is refused there.
    options.maxPixels = double(admission.size->width()) * double(admission.size->height());
    options.isCancelled = isCancelled;
    const auto r = codecs::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
                                       options);
    if (r.ok()) {
        out.pixels = codecs::toRGBA8(r.pixels);
        return out;
    }
    // Any codec failure other than an unknown format is final; only TooLarge counts as a refusal.
    if (r.failure != codecs::DecodeFailure::UnknownFormat) {
        out.refused = r.failure == codecs::DecodeFailure::TooLarge;
        out.failure = r.message;
        return out;
    }
    // Formats only Qt reads; its header gave the size admitted.
    QImage image = QImage::fromData(bytes);
    // Qt decodes without a limit, so its result is checked against the admitted area afterwards.
    if (image.isNull() || qint64(image.width()) * image.height() > qint64(admission.size->width()) * admission.size->height()) {
        out.failure = QStringLiteral("not a picture the program reads");
        return out;
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    out.pixels = PixelBuffer::allocate(image.width(), image.height(), PixelBuffer::Format::RGBA8);
    // Each row is read through constScanLine, which follows the QImage's own line stride, into a
    // row of the buffer's bytesPerRow.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), out.pixels.bytesPerRow(),
                    out.pixels.data.data() + out.pixels.bytesPerRow() * std::size_t(y));
    return out;
}

Whole decodeWholeFile(const QString& path, const std::function<bool()>& isCancelled) {
    // The read is capped at kMaxImageFileBytes, and its reason is passed on as a failure. Files go
    // through admit, not the outside ceiling.
    const SafeFileRead::Result read = SafeFileRead::readFile(path, codecs::kMaxImageFileBytes);
    if (!read.ok()) {
        Whole out;
        out.failure = read.reason;
        return out;
    }
    return decodeWhole(read.bytes, false, isCancelled);
}

QString ceilingRefusal(QSize size) {
    const int ceiling = AppSettings::outsidePictureMegapixels();
    // The product is taken in double, so large sides cannot overflow an int.
    const double pixels = double(size.width()) * double(size.height());
    if (pixels <= double(ceiling) * 1e6) return {};
    return QStringLiteral("%1 \u00D7 %2 pixels (%3 megapixels) is more than the %4 megapixels allowed for pictures "
                          "from outside")
        .arg(size.width())
        .arg(size.height())
        .arg(pixels < 10e6 ? QString::number(pixels / 1e6, 'f', 1) : QString::number(qint64(std::ceil(pixels / 1e6))))
        .arg(ceiling);
}

Admission admitOutside(const QByteArray& bytes, const std::function<bool()>& isCancelled) {
    // Without a readable size the ceiling is skipped, and admit reports the bytes as unreadable.
    if (const auto size = storedSize(bytes)) {
        if (QString refusal = ceilingRefusal(*size); !refusal.isEmpty()) {
            Admission out;
            out.size = size;
            out.refusal = refusal;
            return out;
        }
    }
    return admit(bytes, {}, isCancelled);
}

}  // namespace PictureGate
