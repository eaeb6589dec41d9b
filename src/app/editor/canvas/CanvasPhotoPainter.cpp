/*
 * Holds the source picture and at most one reduced copy, and paints whichever fits the drawn size.
 * Reduced copies are made on WorkExecutor, which setServices must provide; without it, reduced
 * views keep drawing source pixels. generation_ and asked_ together drop any delivery that a newer
 * picture or drawn size has overtaken. Otherwise paint draws only the visible region of the source
 * pixels, through paintRegion.
 */
#include "app/editor/canvas/CanvasPhotoPainter.h"

#include "app/editor/canvas/CanvasScreenView.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

void CanvasPhotoPainter::setServices(WorkExecutor* executor, QObject* context, std::function<void()> arrived) {
    executor_ = executor;
    context_ = context;
    arrived_ = std::move(arrived);
}

void CanvasPhotoPainter::setImage(const QImage& image) {
    if (image.isNull()) {
        clear();
        return;
    }
    // The same picture keeps its reduced copy and any request in flight.
    if (!source_.isNull() && image.cacheKey() == source_.cacheKey()) return;
    source_ = image;
    // A new picture drops the old copy and the pending request, and moves the generation on so
    // late deliveries are ignored.
    reduced_ = QImage();
    reducedSize_ = QSize();
    asked_.reset();
    ++generation_;
}

void CanvasPhotoPainter::clear() {
    source_ = QImage();
    reduced_ = QImage();
    reducedSize_ = QSize();
    asked_.reset();
    ++generation_;
}

QImage CanvasPhotoPainter::reducedCopy(QSize drawn) const {
    // A copy is returned only for exactly the drawn size.
    return drawn == reducedSize_ ? reduced_ : QImage();
}

void CanvasPhotoPainter::askForCopy(QSize size) {
    // A request for the size already pending is skipped; a different size replaces asked_, so the
    // older delivery gets discarded.
    if (!executor_ || !context_ || (asked_ && *asked_ == size)) return;
    asked_ = size;
    const quint64 generation = generation_;
    // source is captured by value, so the worker scales the picture as it was when the request was
    // made.
    executor_->run(context_, [this, source = source_, size, generation]() -> WorkExecutor::Delivery {
        auto copy = std::make_shared<QImage>(
            source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        return [this, copy, size, generation] {
            if (generation != generation_ || !asked_ || *asked_ != size) return;  // another picture or size since
            // Clearing asked_ lets the next request for this size go out if needed.
            asked_.reset();
            // A failed scale keeps whatever copy was there.
            if (copy->isNull()) return;
            reduced_ = std::move(*copy);
            reducedSize_ = size;
            if (arrived_) arrived_();
        };
    });
}

void CanvasPhotoPainter::paint(QPainter& p, const QRectF& displayRect, const QRectF& visible, qreal dpr) {
    if (source_.isNull() || !(displayRect.width() > 0) || !(displayRect.height() > 0)) return;
    if (displayRect.intersected(visible).isEmpty()) return;
    // Device pixels drawn: a 1000×750 rectangle at ratio 2 gives 2000×1500.
    const QSize drawn(int(std::lround(displayRect.width() * dpr)), int(std::lround(displayRect.height() * dpr)));
    // Reduced views draw a copy of exactly the drawn size, made on a worker.
    const bool reduces = drawn.width() < source_.width() && drawn.height() < source_.height() && !drawn.isEmpty();
    if (reduces && drawn != reducedSize_) askForCopy(drawn);
    if (reduces && drawn == reducedSize_ && !reduced_.isNull()) {
        paintRegion(p, reduced_, displayRect, reducedSize_, QRect(QPoint(0, 0), reducedSize_), dpr);
        return;
    }
    // The picture's own pixels, the visible part only, unsmoothed.
    const QRectF shown = displayRect.intersected(visible);
    // Source pixels per canvas point: a 4000-pixel source drawn 1000 wide gives 4, so a rectangle
    // at x −500 with the view starting at 0 gives x0 = 2000.
    const double sx = source_.width() / displayRect.width();
    const double sy = source_.height() / displayRect.height();
    const int x0 = std::max(0, int(std::floor((shown.left() - displayRect.left()) * sx)));
    const int y0 = std::max(0, int(std::floor((shown.top() - displayRect.top()) * sy)));
    const int x1 = std::min(source_.width(), int(std::ceil((shown.right() - displayRect.left()) * sx)));
    const int y1 = std::min(source_.height(), int(std::ceil((shown.bottom() - displayRect.top()) * sy)));
    // An empty intersection after rounding draws nothing.
    if (x1 <= x0 || y1 <= y0) return;
    paintRegion(p, source_, displayRect, source_.size(), QRect(x0, y0, x1 - x0, y1 - y0), dpr);
}

void CanvasPhotoPainter::paintRegion(QPainter& p, const QImage& pixels, const QRectF& displayRect, QSize grid,
                                     const QRect& region, qreal dpr) {
    if (pixels.isNull() || region.isEmpty() || grid.isEmpty()) return;
    // `pixels` holds either the region alone or the whole grid.
    const QRect source = pixels.size() == region.size() ? QRect(QPoint(0, 0), region.size()) : region;
    // save/restore keeps the turned-off smoothing hint local to this call.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (CanvasScreenView::drawsUnscaled(displayRect, grid, dpr)) {
        // One pixel per device pixel, placed on whole device pixels.
        const QPointF t = p.transform().map(QPointF(displayRect.left() + region.x() / dpr,
                                                    displayRect.top() + region.y() / dpr));
        // The origin is rounded in device pixels, so each image pixel covers exactly one device
        // pixel.
        const QPointF snapped(std::round(t.x() * dpr) / dpr, std::round(t.y() * dpr) / dpr);
        // This maps the snapped device position back into the painter's coordinates.
        const QPointF at = p.transform().inverted().map(snapped);
        p.drawImage(QRectF(at, QSizeF(region.size()) / dpr), pixels, QRectF(source));
    } else {
        p.drawImage(CanvasScreenView::targetRect(displayRect, grid, region), pixels, QRectF(source));
    }
    p.restore();
}
