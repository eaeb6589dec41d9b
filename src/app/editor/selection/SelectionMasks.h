#pragma once
// Masks of the pixel selection, as image recipes over an image's extent.
// Coverage is a mask pixel's premultiplied grey level (brightness × alpha),
// so white-on-transparent and opaque grey masks mean the same everywhere.

#include "platform/imaging/Image.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>

namespace imaging {
class RenderContext;
}

namespace SelectionMasks {

// Renders masks as plain data (grey 128 is coverage 0.5), without caching.
const std::shared_ptr<imaging::RenderContext>& dataContext();

// A normalized rectangle (top-left origin) in the pixels of an image `pixelSize`
// large whose extent is `extent`: y flipped with the extent's height.
imaging::Rect imageRect(const QRectF& normalized, QSizeF pixelSize, const imaging::Rect& extent);

// Opaque white inside `r`, clear elsewhere in `extent`.
imaging::Image rectangle(const imaging::Rect& r, const imaging::Rect& extent);
// White inside the ellipse inscribed in `r`, fading to clear over the last 2 %
// of each semi-axis (each at least 1 pixel); clear elsewhere in `extent`.
imaging::Image ellipse(const imaging::Rect& r, const imaging::Rect& extent);
// Blurred by `feather` pixels with edges repeated outward; unchanged at 0.5 or less.
imaging::Image feathered(const imaging::Image& mask, double feather, const imaging::Rect& extent);
// Cut to `extent`; a mask not lying within it is first moved so that its
// extent starts at `extent`'s origin.
imaging::Image aligned(const imaging::Image& mask, const imaging::Rect& extent);
// The coverage as opaque grey over `extent` (black where nothing is covered).
imaging::Image opaqueCoverage(const imaging::Image& mask, const imaging::Rect& extent);
// Opaque 1 − coverage over `extent`.
imaging::Image inverted(const imaging::Image& mask, const imaging::Rect& extent);
// Opaque white inside `r` on opaque black over `extent`.
imaging::Image rectanglePicture(const imaging::Rect& r, const imaging::Rect& extent);

// The mask's coverage as an opaque grey bitmap, scaled about the origin so its
// long edge is at most max(maxLongEdge, 256), rendered as data. Null when
// nothing renders.
QImage picture(const imaging::Image& mask, const imaging::Rect& extent, double maxLongEdge);

}  // namespace SelectionMasks
