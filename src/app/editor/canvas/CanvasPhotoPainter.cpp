#include "app/editor/canvas/CanvasPhotoPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Copies smaller than this are not worth making.
constexpr int kSmallestLevelEdge = 64;
}  // namespace

void CanvasPhotoPainter::setImage(const QImage& image) {
    if (image.isNull()) {
        clear();
        return;
    }
    if (!levels_.empty() && image.cacheKey() == sourceKey_) return;
    sourceKey_ = image.cacheKey();
    levels_.clear();
    // The raster engine blends these two formats without a conversion per paint.
    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    levels_.push_back(image.format() == fast ? image : image.convertToFormat(fast));
    levels_.back().setDevicePixelRatio(1.0);
}

void CanvasPhotoPainter::clear() {
    levels_.clear();
    sourceKey_ = 0;
}

QSize CanvasPhotoPainter::imageSize() const {
    return levels_.empty() ? QSize() : levels_.front().size();
}

const QImage& CanvasPhotoPainter::level(int i) {
    while (int(levels_.size()) <= i) {
        const QImage& prev = levels_.back();
        levels_.push_back(prev.scaled(std::max(1, prev.width() / 2), std::max(1, prev.height() / 2),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return levels_[size_t(i)];
}

int CanvasPhotoPainter::levelFor(double drawnPhysicalWidth) {
    if (levels_.empty()) return 0;
    const int full = levels_.front().width();
    const int fullMin = std::min(levels_.front().width(), levels_.front().height());
    if (!(drawnPhysicalWidth > 0) || !std::isfinite(drawnPhysicalWidth)) return 0;
    // The smallest copy that still has at least one pixel per physical pixel.
    int i = 0;
    double w = full;
    int minEdge = fullMin;
    while (w / 2 >= drawnPhysicalWidth && minEdge / 2 >= kSmallestLevelEdge) {
        w /= 2;
        minEdge /= 2;
        ++i;
    }
    return i;
}

void CanvasPhotoPainter::paint(QPainter& p, const QRectF& displayRect, const QRectF& visible, qreal dpr) {
    if (levels_.empty() || !(displayRect.width() > 0) || !(displayRect.height() > 0)) return;
    const QRectF shown = displayRect.intersected(visible);
    if (shown.isEmpty()) return;

    const QImage& img = level(levelFor(displayRect.width() * dpr));
    const double sx = img.width() / displayRect.width();
    const double sy = img.height() / displayRect.height();
    // Source pixels under the visible part, widened to whole pixels so the
    // drawn piece lines up exactly with where the full picture would be.
    const double x0 = std::floor((shown.left() - displayRect.left()) * sx);
    const double y0 = std::floor((shown.top() - displayRect.top()) * sy);
    const double x1 = std::min<double>(img.width(), std::ceil((shown.right() - displayRect.left()) * sx));
    const double y1 = std::min<double>(img.height(), std::ceil((shown.bottom() - displayRect.top()) * sy));
    if (x1 <= x0 || y1 <= y0) return;
    const QRectF source(std::max(0.0, x0), std::max(0.0, y0), x1 - std::max(0.0, x0), y1 - std::max(0.0, y0));
    const QRectF target(displayRect.left() + source.left() / sx, displayRect.top() + source.top() / sy,
                        source.width() / sx, source.height() / sy);

    // Magnified pixels stay crisp; reduced or near 1:1 views are smoothed.
    const bool magnified = 1.0 / sx * dpr >= 2.0;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, !magnified);
    p.drawImage(target, img, source);
    p.restore();
}
