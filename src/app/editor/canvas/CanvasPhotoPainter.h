#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>

#include <functional>
#include <optional>

class QPainter;
class WorkExecutor;

// Draws a picture into the display rectangle, touching only the part that is
// on screen, and never rescales smoothly on the main thread: a reduced view
// draws a copy of exactly the drawn size made on a worker, and until it
// arrives (and for magnified views) the picture's own pixels, unsmoothed.
class CanvasPhotoPainter {
public:
    // `context` guards the deliveries of reduced copies; `arrived` runs when one is there.
    void setServices(WorkExecutor* executor, QObject* context, std::function<void()> arrived);

    // Replaces the picture when it differs from the current one (by cache key).
    void setImage(const QImage& image);
    void clear();
    bool hasImage() const { return !source_.isNull(); }
    QSize imageSize() const { return source_.size(); }
    qint64 sourceKey() const { return source_.isNull() ? 0 : source_.cacheKey(); }

    // Draws into `displayRect` (canvas coordinates), clipped to `visible`.
    void paint(QPainter& p, const QRectF& displayRect, const QRectF& visible, qreal devicePixelRatio = 1.0);

    // The reduced copy drawn for a display of this many device pixels, when
    // it has arrived (null otherwise).
    QImage reducedCopy(QSize drawnPixels) const;

    // Draws `pixels`, the `region` of a photo grid `grid` that fills
    // `displayRect`: unscaled at whole device pixels when the grid matches the
    // display, else stretched without smoothing (magnified pixels stay crisp).
    static void paintRegion(QPainter& p, const QImage& pixels, const QRectF& displayRect, QSize grid,
                            const QRect& region, qreal devicePixelRatio);

private:
    void askForCopy(QSize size);

    WorkExecutor* executor_ = nullptr;
    QPointer<QObject> context_;
    std::function<void()> arrived_;
    QImage source_;
    QImage reduced_;  // source_ at reducedSize_, ARGB32 premultiplied
    QSize reducedSize_;
    std::optional<QSize> asked_;  // the copy being made
    quint64 generation_ = 0;      // moves on with every new picture
};
