#include "app/core/PictureGate.h"

#include "app/core/AppSettings.h"
#include "platform/codecs/ImageFileProperties.h"

#include <QBuffer>
#include <QImageReader>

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
    const double want = need ? need(*size) : MemoryBudget::pictureBytes(size->width(), size->height()).value_or(0);
    out.claim = MemoryBudget::Claim::acquire(want, isCancelled);
    if (!out.claim) {
        if (isCancelled && isCancelled())
            out.refusal = QStringLiteral("cancelled");
        else
            out.refusal = MemoryBudget::refusalText(size->width(), size->height());
    }
    return out;
}

QString ceilingRefusal(QSize size) {
    const int ceiling = AppSettings::outsidePictureMegapixels();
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
