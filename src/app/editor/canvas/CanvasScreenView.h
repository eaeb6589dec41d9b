#pragma once
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Which pixels the screen render makes for one canvas frame: the photo at the
// scale it is drawn (photo pixels per device pixel, at most 1, so a zoomed-in
// view renders real photo pixels and magnifies them), and the part of that
// grid that lies on the canvas. Pure arithmetic, kept apart from widgets.
struct CanvasScreenView {
    double scale = 0;  // rendered pixels per photo pixel, (0, 1]
    QSize grid;        // the photo's pixel grid at that scale
    QRect region;      // the part on screen, in the grid, top-down

    bool isEmpty() const { return region.isEmpty() || !(scale > 0); }
    friend bool operator==(const CanvasScreenView& a, const CanvasScreenView& b) {
        return a.scale == b.scale && a.grid == b.grid && a.region == b.region;
    }

    // Device pixels per photo pixel for a photo of `photoPixels` drawn into
    // `displayRect` (canvas points); 0 when either is empty.
    static double photoScale(const QRectF& displayRect, QSizeF photoPixels, double devicePixelRatio);
    // The grid of a photo of `photoPixels` at `scale` (as the reduced levels lay it out).
    static QSize gridFor(QSize photoPixels, double scale);
    // The view for a photo drawn into `displayRect` on a canvas of `canvasSize`.
    static CanvasScreenView forDisplay(const QRectF& displayRect, QSizeF canvasSize, double devicePixelRatio,
                                       QSize photoPixels);
    // Where `region` of `grid` lands on the canvas when the whole grid is
    // drawn into `displayRect`.
    static QRectF targetRect(const QRectF& displayRect, QSize grid, const QRect& region);
    // True when a grid drawn into `displayRect` maps one pixel to one device
    // pixel (within half a pixel over its whole width and height).
    static bool drawsUnscaled(const QRectF& displayRect, QSize grid, double devicePixelRatio);
};
