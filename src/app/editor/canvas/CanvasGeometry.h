#pragma once
#include "app/core/AppModule.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the photo sits on the canvas and how pointer positions map onto it.
//
// Spaces: canvas points (origin top left of the canvas area); the display
// rectangle (the photo after fit, zoom, pinch and pan); normalized photo space
// (0…1, origin top left, y down); image pixels (origin bottom left, y up).
// Kept free of widgets so the arithmetic can be checked on its own.
class CanvasGeometry {
public:
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 64.0;

    struct Inputs {
        QSizeF container{0, 0};                     // canvas size in points
        QSizeF imageSize{0, 0};                     // displayed image size in points
        CanvasViewMode viewMode = CanvasViewMode::fit;
        double zoomScale = 1.0;                     // committed zoom
        double gestureMagnification = 1.0;          // live pinch factor, 1 at rest
        QSizeF panOffset{0, 0};                     // shift from the centred position
        QSizeF imagePixelSize{0, 0};                // working image pixels
    };

    explicit CanvasGeometry(const Inputs& in);

    // Size of the display rectangle before zoom, for the view mode.
    static QSizeF displaySize(QSizeF container, QSizeF image, CanvasViewMode mode);

    QSizeF displaySize() const { return display_; }
    // Zoom × pinch, always finite and positive.
    double liveScale() const { return scale_; }
    QRectF displayRect() const;

    // Canvas point → normalized photo point; always answers, clamped to 0…1.
    QPointF normalizedPoint(QPointF p) const;
    // Canvas point → image pixel (origin bottom left); empty outside the photo.
    std::optional<QPointF> imagePoint(QPointF p) const;

    // The way back, for overlays that keep normalized or pixel positions.
    QPointF canvasPoint(QPointF normalized) const;
    QRectF canvasRect(const QRectF& normalized) const;
    QPointF canvasPointFromImagePixel(QPointF pixel) const;

    // Any stored zoom made usable as a divisor: not finite → 1, then 0.05…64.
    static double sanitizedZoom(double z);
    // A live factor (pinch) made finite and positive; otherwise 1.
    static double sanitizedMagnification(double m);
    // The zoom a pinch commits: v × z, at most 64, then at least 0.05.
    static double committedPinchZoom(double zoom, double magnification);
    // Pan while dragging: the offset at the drag's start plus its translation.
    static QSizeF pannedOffset(QSizeF start, QPointF translation);

    const Inputs& inputs() const { return in_; }

private:
    Inputs in_;
    QSizeF display_;
    double scale_ = 1.0;
};
