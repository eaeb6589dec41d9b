#pragma once
#include "app/editor/geometry/CropAspectPreset.h"
#include "platform/imaging/Geometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The arithmetic of the crop, apart from any state: rectangles in normalized
// photo space (0…1, origin top left) and in image pixels (origin bottom left).
namespace CropGeometry {

// The crop rectangle a photo starts with when crop mode begins.
inline QRectF defaultRect() { return QRectF(0.1, 0.1, 0.8, 0.8); }

// Ratio terms the status line can print as whole numbers and that give a
// crop of some width: finite, within a signed 64-bit integer, width above 0.
bool isUsableAspect(double width, double height);

// The largest centred rectangle of width ÷ height (a height of 0.001 or less
// counts as 0.001) inside `extent`; equal ratios keep the whole extent.
imaging::Rect aspectCropRect(const imaging::Rect& extent, double width, double height);

// `current` reshaped to `ratio` in pixels around its centre, its area held in
// 0.05…0.9 and each side within 0.05…0.95, then moved inside the photo.
QRectF reshapedToRatio(const QRectF& current, CropAspectRatio ratio, double imageWidth, double imageHeight);

// The rectangle an interactive crop cuts: origin in 0…0.95, sides at least
// 0.05 and never past the right or bottom edge.
QRectF clampedForApply(const QRectF& normalized);

// A normalized rectangle as pixels of an image with `extent` (the vertical axis flips).
imaging::Rect pixelRect(const QRectF& normalized, const imaging::Rect& extent);

// The crop frame moved by a drag of `translation` points over a photo shown
// `displayed` points large: same size, kept inside the photo.
QRectF dragged(const QRectF& start, QPointF translation, QSizeF displayed);

}  // namespace CropGeometry
