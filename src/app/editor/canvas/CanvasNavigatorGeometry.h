#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The mini-navigator's accent frame and the pan a click on it asks for.
namespace CanvasNavigatorGeometry {

// Part of each side left out of the frame at zoom z (0.16…0.84).
double insetFraction(double zoom);
// The accent frame inside a navigator of `size` when the canvas's size is
// unknown: a band that grows with the zoom, shifted by 0.08 × the pan against
// the pan's direction (the image moving left shows more of its right side).
QRectF accentFrame(QSizeF size, double zoom, QSizeF panOffset);
// The accent frame over the thumbnail at `thumbnail` for the visible part of
// the photo (fractions of its width and height, top-left origin): the part on
// screen, moving with the view. At least a few points, so it stays visible.
QRectF visibleFrame(const QRectF& thumbnail, const QRectF& visibleNormalized);
// Pan that a click at `location` sets: 800 × 600 canvas points per navigator
// width and height at zoom 1, scaled by the zoom; never divides by zero.
QSizeF jumpPan(QPointF location, QSizeF size, double zoom);

}  // namespace CanvasNavigatorGeometry
