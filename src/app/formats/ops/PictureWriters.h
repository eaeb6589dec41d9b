#pragma once
// The picture files: the preview as a raster image, the PSD proxy text, the
// one-page photo PDF, and a page of an existing PDF turned into an image.
// Every file replaces its destination atomically; failures throw FormatHubError.

#include "app/design/model/VectorDocument.h"
#include "app/formats/model/StudioFormats.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class JobProgress;

namespace PictureWriters {

// Largest bitmap the writers allocate for a page: per side and in total.
constexpr int kMaxSidePixels = 16384;
constexpr qint64 kMaxPixels = 256LL * 1024 * 1024;

// The preview encoded in the kind's own type (JPEG at quality 0.92; HEIC and
// WebP through their real encoders); kinds that are no picture get PNG.
// Error 1 without a preview, 2 when the encoder refuses it.
QByteArray rasterBytes(const std::optional<QImage>& preview, StudioFormatKind kind);
void writeRaster(const std::optional<QImage>& preview, StudioFormatKind kind, const QString& path);

// "QUILMAR-PSD-PROXY", "layers=design+<n>" and, with a preview, its PNG in Base64.
QByteArray psdProxyText(const std::optional<QImage>& preview, const VectorDocument& design);
void writePSDProxy(const std::optional<QImage>& preview, const VectorDocument& design, const QString& path);

// One page whose media box is the image's pixel size in points.
QByteArray photoPDFBytes(const QImage& image);
void writePhotoPDF(const QImage& image, const QString& path);

// The page drawn on white at `scale` pixels per point, as JPEG (0.92) or PNG,
// a band of rows at a time: only a band's pixels and the file exist at once.
// Errors 12 (no such PDF or page), 13 (bitmap over the caps or the memory
// budget, said with its size), 14 (encoding). With `progress`, reports each
// band and stops (JobCancelled) when cancelled.
QByteArray rasterizePDFPage(const QString& pdfPath, int pageIndex, bool asJPEG, double scale,
                            JobProgress* progress = nullptr);
// The bitmap size for a media box at that scale: each side max(side × scale, 1), rounded.
QSize rasterizedSize(QSizeF mediaBoxPoints, double scale);
void writeRasterizedPDF(const QString& pdfPath, const QString& path, bool asJPEG, int pageIndex = 0,
                        JobProgress* progress = nullptr);

}  // namespace PictureWriters
