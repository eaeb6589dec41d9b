/*
 * Sizes a bitmap from the page's points times the scale, washes it faintly white, then draws each
 * object through a transform that flips the page's y-up coordinates onto image rows.
 */
#include "app/design/export/CircuitRender.h"

#include "app/design/export/DesignObjectPainter.h"
#include "app/design/export/PngLaserWriter.h"

#include <QPainter>

#include <cmath>

namespace CircuitRender {

std::optional<QImage> renderPage(const VectorDocument& document, double s) {
    const QSizeF page = document.pageSizePoints();
    const double w = std::max(std::trunc(page.width() * s), 1.0), h = std::max(std::trunc(page.height() * s), 1.0);
    // The `!(s > 0)` test also rejects a NaN scale. For example, a 612 × 792 pt page at s = 2
    // gives 1224 × 1584 pixels, inside the caps.
    if (!std::isfinite(w) || !std::isfinite(h) || !(s > 0) || w > PngLaserWriter::kMaxSide ||
        h > PngLaserWriter::kMaxSide || w * h > double(PngLaserWriter::kMaxPixels))
        return std::nullopt;
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive()) return std::nullopt;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), QColor::fromRgbF(1, 1, 1, 0.04f));
    // Page points, y up, as the objects are stored.
    painter.translate(0, h);
    // After the translate by h, the negative y scale maps page y = 0 to the bottom row.
    painter.scale(s, -s);
    for (const VectorObject& o : document.objects) DesignObjectPainter::drawVectorObject(painter, o);
    painter.end();
    return image;
}

}  // namespace CircuitRender
