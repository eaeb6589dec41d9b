/*
 * Turns an in-memory preview or photo into file bytes: raster images through the platform image
 * codec, a text PSD proxy that can carry a Base64 PNG, a one-page PDF drawn with QPdfWriter, and a
 * page of an existing PDF rendered as an image. Each write function builds its bytes with the
 * matching bytes or text function and hands them whole to MeshWriters::writeWhole. The private
 * helpers convert a QImage into an RGBA8 PixelBuffer and map a format kind to a codec format, with
 * PNG as the fallback. No function here keeps state between calls.
 */
#include "app/formats/ops/PictureWriters.h"

#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/MeshWriters.h"
#include "platform/codecs/ImageEncoder.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PictureWriters {

namespace {

// Set on every encode call, whatever the format; what a lossless codec does with it is up to
// codecs::encodeImage.
constexpr double kJPEGQuality = 0.92;

PixelBuffer pixelsOf(const QImage& image) {
    // Converting first gives every row 4 bytes per pixel in R, G, B, A order, the layout RGBA8
    // expects.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer p = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    // Copies exactly bytesPerRow() bytes from each scanline, so any extra bytes QImage keeps at
    // the end of a line are left behind.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(p.data.data() + std::size_t(y) * p.bytesPerRow(), rgba.constScanLine(y), p.bytesPerRow());
    return p;
}

// PNG itself and every kind that has no case here fall through to PNG.
codecs::ImageFormat imageFormat(StudioFormatKind kind) {
    switch (kind) {
    case StudioFormatKind::jpeg: return codecs::ImageFormat::JPEG;
    case StudioFormatKind::heic: return codecs::ImageFormat::HEIC;
    case StudioFormatKind::tiff: return codecs::ImageFormat::TIFF;
    case StudioFormatKind::gif: return codecs::ImageFormat::GIF;
    case StudioFormatKind::webp: return codecs::ImageFormat::WebP;
    case StudioFormatKind::bmp: return codecs::ImageFormat::BMP;
    default: return codecs::ImageFormat::PNG;
    }
}

// An empty result or any std::exception from the encoder becomes nullopt, so each caller chooses
// its own error.
std::optional<QByteArray> encoded(const QImage& image, codecs::ImageFormat format) {
    try {
        codecs::EncodeOptions options;
        options.quality = kJPEGQuality;
        const std::vector<std::uint8_t> bytes = codecs::encodeImage(pixelsOf(image), format, options);
        if (bytes.empty()) return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// A missing or null preview throws noRasterPreview before any encoding; an encoder failure throws
// encodeFailed.
QByteArray rasterBytes(const std::optional<QImage>& preview, StudioFormatKind kind) {
    if (!preview || preview->isNull()) throw FormatHubError::noRasterPreview();
    const std::optional<QByteArray> data = encoded(*preview, imageFormat(kind));
    if (!data) throw FormatHubError::encodeFailed();
    return *data;
}

void writeRaster(const std::optional<QImage>& preview, StudioFormatKind kind, const QString& path) {
    MeshWriters::writeWhole(path, rasterBytes(preview, kind));
}

QByteArray psdProxyText(const std::optional<QImage>& preview, const VectorDocument& design) {
    // For example, a design with 3 objects gives "layers=design+3".
    QByteArray out = "QUILMAR-PSD-PROXY\nlayers=design+" + QByteArray::number(qint64(design.objects.size())) + '\n';
    // The preview line is optional: with no preview, or when PNG encoding fails, it is left out
    // and no error is thrown.
    if (preview && !preview->isNull())
        if (const std::optional<QByteArray> png = encoded(*preview, codecs::ImageFormat::PNG))
            out += "previewPNGBase64=" + png->toBase64() + '\n';
    return out;
}

void writePSDProxy(const std::optional<QImage>& preview, const VectorDocument& design, const QString& path) {
    MeshWriters::writeWhole(path, psdProxyText(preview, design));
}

QByteArray photoPDFBytes(const QImage& image) {
    if (image.isNull()) throw FormatHubError::pdfImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw FormatHubError::pdfCreate();
    {
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, so an 800 × 600 pixel image fills an 800 × 600
        // point page exactly.
        writer.setResolution(72);  // one unit per point
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(image.width(), image.height()), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        // If the painter cannot start on the writer, the PDF cannot be produced and pdfCreate is
        // thrown.
        if (!painter.begin(&writer)) throw FormatHubError::pdfCreate();
        painter.drawImage(QRectF(0, 0, image.width(), image.height()), image);
        painter.end();
    }
    // The writer's block has closed by now, so the buffer holds everything the painter and writer
    // produced.
    return bytes;
}

void writePhotoPDF(const QImage& image, const QString& path) { MeshWriters::writeWhole(path, photoPDFBytes(image)); }

void writeRasterizedPDF(const QString& pdfPath, const QString& path, bool asJPEG, int pageIndex, JobProgress* progress) {
    // The scale is fixed at 2.0 pixels per point, so a 595 × 842 point page becomes about 1190 ×
    // 1684 pixels.
    MeshWriters::writeWhole(path, rasterizePDFPage(pdfPath, pageIndex, asJPEG, 2.0, progress));
}

}  // namespace PictureWriters
