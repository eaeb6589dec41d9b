/*
 * Draws one page of an outside PDF into PNG or JPEG bytes. The file is read under a size cap and
 * its page box turned into a pixel size. The page is then refused when its bitmap, or the largest
 * image in the file plus the bands, would exceed the limits or the memory budget. Drawing happens
 * in horizontal bands, each handed straight to a BandEncoder, so the whole bitmap never exists at
 * once. Open, encode and memory failures each map to a FormatHubError.
 */
#include "app/core/AppSettings.h"
#include "app/core/MemoryBudget.h"
#include "app/core/PictureGate.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "platform/codecs/BandEncoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/pdf/PdfImageScan.h"
#include "platform/pdf/PdfPages.h"
#include "platform/system/SafeFileRead.h"
#include "platform/tasks/JobProgress.h"

#include <algorithm>
#include <cmath>

// The PDF page rasterizer: a page from outside, drawn in bands and written as it goes.
namespace PictureWriters {

namespace {
constexpr double kPageJPEGQuality = 0.92;
// Files larger than 512 MiB are not read.
constexpr qint64 kMaxPDFBytes = 512LL * 1024 * 1024;
}  // namespace

// Each side is at least one pixel before rounding: a 612 × 792 point box at scale 2 gives 1224 ×
// 1584. An empty size means over a limit, and the negated comparisons also catch NaN.
QSize rasterizedSize(QSizeF box, double scale) {
    const double w = std::max(box.width() * scale, 1.0), h = std::max(box.height() * scale, 1.0);
    const double rw = std::round(w), rh = std::round(h);
    if (!(rw <= kMaxSidePixels) || !(rh <= kMaxSidePixels) || rw * rh > double(kMaxPixels)) return {};
    return QSize(int(rw), int(rh));
}

QByteArray rasterizePDFPage(const QString& pdfPath, int pageIndex, bool asJPEG, double scale, JobProgress* progress) {
    const SafeFileRead::Result file = SafeFileRead::readFile(pdfPath, kMaxPDFBytes);
    if (!file.ok()) throw FormatHubError::pdfOpen();
    const std::optional<pdf::PdfDocument> doc = pdf::PdfDocument::fromData(file.bytes);
    if (!doc) throw FormatHubError::pdfOpen();
    const std::optional<QSizeF> box = doc->mediaBoxPoints(pageIndex);
    if (!box) throw FormatHubError::pdfOpen();
    // A non-finite scale becomes 0, which gives a 1 × 1 size and a white page below.
    const double usableScale = std::isfinite(scale) ? scale : 0.0;
    // A hostile media box must not make the program allocate gigabytes.
    const QSize size = rasterizedSize(*box, usableScale);
    // Sides are never below one pixel, so an empty size here always means a limit was passed.
    if (size.isEmpty()) {
        const auto side = [usableScale](double points) {
            // Recomputes the unbounded sides for the message, capped at 1e15 so the conversion to
            // qint64 stays in range.
            return qint64(std::min(std::round(std::max(points * usableScale, 1.0)), 1e15));
        };
        const qint64 w = side(box->width()), h = side(box->height());
        // Names the side limit when either side is over it, else the total pixel limit.
        const QString over = w > kMaxSidePixels || h > kMaxSidePixels
                                 ? QStringLiteral("%1 pixels on a side").arg(kMaxSidePixels)
                                 : QStringLiteral("%1 megapixels").arg(kMaxPixels / 1000000);
        throw FormatHubError::pageTooLarge(
            QStringLiteral("The page is too large to draw: %1 \u00D7 %2 pixels is more than %3").arg(w).arg(h).arg(over));
    }
    // The file may be as large as the bitmap itself.
    const double bitmapBytes = double(size.width()) * double(size.height()) * 4.0;
    // Four bytes a pixel: 1224 × 1584 is about 7.8 MB.
    if (bitmapBytes > double(MemoryBudget::bytes()))
        throw FormatHubError::pageTooLarge(
            QStringLiteral("The page is too large to draw: %1 \u00D7 %2 pixels (about %3) is more than the memory "
                           "allowed (%4)")
                .arg(size.width())
                .arg(size.height())
                .arg(MemoryBudget::sizeText(std::size_t(bitmapBytes)), MemoryBudget::sizeText(MemoryBudget::bytes())));
    // The renderer decodes each image the page draws whole, at its own size,
    // for every band: the largest image in the file counts before drawing starts.
    QSize largest;
    for (const QSize& image : pdf::imageSizesIn(file.bytes))
        if (double(image.width()) * image.height() > double(largest.width()) * largest.height()) largest = image;
    if (!largest.isEmpty()) {
        if (!PictureGate::ceilingRefusal(largest).isEmpty()) {
            const double pixels = double(largest.width()) * double(largest.height());
            throw FormatHubError::pageTooLarge(
                QStringLiteral("The page is too large to draw: it holds an image of %1 \u00D7 %2 pixels (%3 megapixels), "
                               "more than the %4 megapixels allowed for pictures from outside")
                    .arg(largest.width())
                    .arg(largest.height())
                    .arg(qint64(std::ceil(pixels / 1e6)))
                    .arg(AppSettings::outsidePictureMegapixels()));
        }
        const double imageBytes = double(largest.width()) * double(largest.height()) * 4.0;
        // The decoded image plus three bands, each at most 16 MiB or the whole bitmap if smaller.
        // A 4000 × 3000 image needs 48 MB plus about 50 MB of bands.
        const double bandBytes = 3.0 * std::min(bitmapBytes, double(16 << 20));
        if (imageBytes + bandBytes > double(MemoryBudget::bytes()))
            throw FormatHubError::pageTooLarge(
                QStringLiteral("The page is too large to draw: it holds an image of %1 \u00D7 %2 pixels, which needs "
                               "about %3 to draw, more than the memory allowed (%4)")
                    .arg(largest.width())
                    .arg(largest.height())
                    .arg(MemoryBudget::sizeText(std::size_t(imageBytes + bandBytes)),
                         MemoryBudget::sizeText(MemoryBudget::bytes())));
    }
    try {
        codecs::BandEncoder encoder(asJPEG ? codecs::ImageFormat::JPEG : codecs::ImageFormat::PNG, size.width(),
                                    size.height(), kPageJPEGQuality);
        // Bands of about 16 MB: a few of them at once stay far below the budget.
        const int bandRows = std::clamp(int((16 << 20) / (qint64(size.width()) * 4)), 1, size.height());
        // Reused across bands and remade only when the band size changes, as for a shorter last
        // band.
        QImage white;
        for (int y = 0; y < size.height(); y += bandRows) {
            if (progress) progress->step(double(y) / size.height());
            // The last band holds whatever rows remain.
            const QRect band(0, y, size.width(), std::min(bandRows, size.height() - y));
            QImage drawn;
            if (usableScale > 0) {
                drawn = doc->renderBand(pageIndex, usableScale, band);
                if (drawn.isNull()) throw FormatHubError::pdfOpen();
            } else {  // nothing of the page is large enough to draw
                if (white.size() != band.size()) {
                    white = QImage(band.size(), QImage::Format_RGBA8888);
                    white.fill(Qt::white);
                }
                drawn = white;
            }
            // The row stride is passed, so padding past each row is skipped.
            encoder.write(drawn.constBits(), drawn.height(), std::size_t(drawn.bytesPerLine()));
        }
        const std::vector<std::uint8_t> bytes = encoder.finish();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    } catch (const codecs::CodecError&) {
        throw FormatHubError::rasterEncode();
    } catch (const std::bad_alloc&) {
        throw FormatHubError::pageTooLarge(QStringLiteral("The page is too large to draw: there was not enough memory "
                                                          "for %1 \u00D7 %2 pixels")
                                               .arg(size.width())
                                               .arg(size.height()));
    }
}

}  // namespace PictureWriters
