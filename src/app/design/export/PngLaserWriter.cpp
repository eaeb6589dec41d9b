/*
 * Rasterises the page's outlines into a white ARGB bitmap at four pixels per page point and
 * encodes it as PNG in memory. pixelSize decides the bitmap size and refuses pages that are not
 * finite or would pass the caps, and document draws every object through LaserOutline, cut
 * outlines in red and annotations in black. Any failure throws LaserExportError rather than
 * returning partial data.
 */
#include "app/design/export/PngLaserWriter.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/export/LaserOutline.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace PngLaserWriter {

QSize pixelSize(const VectorDocument& doc) {
    const QSizeF page = doc.pageSizePoints();
    // Truncation, not rounding: a 595.3 × 841.9 pt page gives 2381.2 and 3367.6, so 2381 × 3367
    // pixels.
    const double w = std::trunc(page.width() * 4), h = std::trunc(page.height() * 4);
    if (!std::isfinite(w) || !std::isfinite(h)) return {};
    // A zero or negative side still becomes one pixel, so only non-finite or oversized pages are
    // refused.
    const double pw = std::max(w, 1.0), ph = std::max(h, 1.0);
    // Both caps apply: a 16384 × 16384 bitmap passes the side cap but its 268,435,456 pixels
    // exceed kMaxPixels.
    if (pw > kMaxSide || ph > kMaxSide || pw * ph > double(kMaxPixels)) return {};
    return QSize(int(pw), int(ph));
}

QByteArray document(const VectorDocument& doc) {
    const QSize size = pixelSize(doc);
    if (size.isEmpty()) throw LaserExportError(2, QStringLiteral("PNG preview too large"));
    QImage image(size, QImage::Format_ARGB32);
    // A null image means the allocation failed, reported like an oversized page.
    if (image.isNull()) throw LaserExportError(2, QStringLiteral("PNG preview too large"));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Page points, y up, 4 pixels to the point.
        painter.translate(0, size.height());
        painter.scale(4, -4);
        QPen pen(QColor(255, 0, 0));
        pen.setWidthF(2);
        // A cosmetic pen stays 2 pixels wide instead of being scaled by 4 to 8 pixels.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPen annotation = pen;
        annotation.setColor(Qt::black);
        for (const VectorObject& o : doc.objects) {
            const bool note = LaserOutline::isAnnotation(o);
            painter.setPen(note ? annotation : pen);
            painter.drawPath(note ? LaserOutline::annotationPath(o) : LaserOutline::pagePath(o));
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // An empty buffer after a reported success is treated as an encoding failure too.
    if (!image.save(&buffer, "PNG") || data.isEmpty()) throw LaserExportError(3, QStringLiteral("PNG encode failed"));
    return data;
}

}  // namespace PngLaserWriter
