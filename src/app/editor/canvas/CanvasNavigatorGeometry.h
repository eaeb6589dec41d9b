#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The mini-navigator's accent frame and the pan a click on it asks for.
namespace CanvasNavigatorGeometry {

// Part of each side left out of the frame at zoom z (0.16…0.84).
double insetFraction(double zoom);
// The accent frame inside a navigator of `size`, shifted by 0.08 × the pan.
QRectF accentFrame(QSizeF size, double zoom, QSizeF panOffset);
// Pan that a click at `location` sets: 800 × 600 canvas points per navigator
// width and height at zoom 1, scaled by the zoom; never divides by zero.
QSizeF jumpPan(QPointF location, QSizeF size, double zoom);

}  // namespace CanvasNavigatorGeometry
