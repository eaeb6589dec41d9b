#pragma once
// The 2D drawing behind the selection's fill, content-aware fill and stroke:
// a bitmap of the part of the photo the edit can reach, painted with Qt in
// the photo's top-left pixel coordinates, and the sampling helpers that cover
// an area with its surroundings.

#include "platform/imaging/Image.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace imaging {
class RenderContext;
}

namespace SelectionFillPainter {

// ---- Sampling helpers (rectangles in the bitmap's pixels, top-left origin)

// Width of the ring sampled around `rect`: 0.35 × its height, at least 4.
double ringWidth(const QRectF& rect);
// Radius of the blurred patch under `rect`: 0.35 × its height, at least 4.
double blurRadius(const QRectF& rect);
// The average colour of a ring of pixels around `rect` (the stored bytes of
// a premultiplied bitmap, at most about 24 samples along the ring's shorter
// side; `rect` grown by a pixel is left out); mid grey when nothing is counted.
QColor sampleBackgroundColor(const QRectF& rect, const QImage& image);
// The pixels under `rect` (top-left pixels of `source`'s extent) of the
// source blurred with blurRadius(rect); none when nothing renders. A wide
// blur comes back at a reduced size (the same area), to be drawn over `rect`.
std::optional<QImage> blurredPatch(const imaging::Image& source, const QRectF& rect,
                                   const imaging::RenderContext& context);

// One neighbour patch of the content-aware fill: the part of the image it
// copies (top-left pixels) and the opacity it is drawn with.
struct NeighbourPatch {
    QRectF source;
    double opacity = 0;
};
// The patches for `rect` in an image of `size`, in drawing order: twelve
// offsets, cut at the image's edges; those keeping 4 pixels or less either
// way are skipped; the first drawn at 0.55, the rest at 0.28.
std::vector<NeighbourPatch> neighbourPatches(const QRectF& rect, QSizeF size);

// ---- The drawing canvas

// A bitmap of `source` over `area` (whole top-left pixels of the source's
// extent, clipped to it), premultiplied ARGB32, whose pixel (0, 0) is the
// area's top-left corner.
class Canvas {
public:
    Canvas(const imaging::Image& source, const QRectF& area, const imaging::RenderContext& context);
    bool isValid() const { return !bitmap_.isNull(); }
    QImage& bitmap() { return bitmap_; }
    const QRect& area() const { return area_; }
    // The bitmap's pixels within `part` (top-left pixels of the source) as an
    // image lying where they were taken from.
    imaging::Image image(const QRect& part) const;
    // `part` in the source's coordinates (y up).
    imaging::Rect imageRect(const QRect& part) const;

private:
    imaging::Rect extent_;
    QRect area_;
    QImage bitmap_;
};

}  // namespace SelectionFillPainter
