/*
 * Fills the lasso polygon with QPainter into a grey QImage, then wraps that bitmap's bytes as a
 * coverage mask placed at the extent's origin and composites it over black. The aliasing
 * shared_ptr ties the bytes' lifetime to the QImage, so the mask can outlive this function.
 */
#include "app/editor/selection/LassoMask.h"

#include "platform/imaging/CoverageMask.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace LassoMask {

std::optional<imaging::Image> rasterize(const std::vector<QPointF>& points, const imaging::Rect& extent) {
    if (extent.isNull() || !extent.isFinite()) return std::nullopt;
    const double W = extent.width, H = extent.height;
    // Truncates: W 99.7 gives 99 columns, and W 0.5 still gives 1.
    const int bw = std::max(1, int(W)), bh = std::max(1, int(H));
    auto bitmap = std::make_shared<QImage>(bw, bh, QImage::Format_Grayscale8);
    if (bitmap->isNull()) return std::nullopt;
    bitmap->fill(0);
    if (!points.empty()) {
        // Normalized (x, y) lies at (W·x, H·(1 − y)) above the bitmap's bottom
        // edge; the bitmap's rows run top-down from height bh.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Example: W 100, H 50 (so bh 50), point (0.2, 0.3) lands at (20, 50 − 35 = 15). When
            // H has a fraction, bh − H shifts every row by that fraction.
            const QPointF p(W * points[i].x(), bh - H * (1.0 - points[i].y()));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        QPainter painter(bitmap.get());
        // Without an active painter nothing could be drawn, so no mask is returned rather than an
        // empty one.
        if (!painter.isActive()) return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(path, Qt::white);
    }
    // Aliasing constructor: shares ownership of the QImage while pointing at its pixels.
    const std::shared_ptr<const std::uint8_t> bytes(bitmap, bitmap->constBits());
    const imaging::Image coverage =
        imaging::coverageMask(bytes, bw, bh, 0, std::size_t(bitmap->bytesPerLine()))
            .transformed(imaging::AffineTransform::translation(extent.minX(), extent.minY()));
    if (coverage.isEmpty()) return std::nullopt;
    const imaging::Rect e = coverage.extent();
    // Compositing over constant black, cropped to the coverage extent, leaves no transparent
    // pixels inside it.
    return coverage.composited(imaging::Image::constantColor(imaging::Color::black()).cropped(e)).cropped(e);
}

}  // namespace LassoMask
