#pragma once
// Shapes inscribed in a rectangle (view space, y down) and the fill of a
// framed shape.

#include <QBrush>
#include <QPainterPath>
#include <QRectF>

#include <vector>

struct VectorObject;

namespace ClipShapes {

// max(sides, 3) corners on the inscribed ellipse, the first at the top
// centre, clockwise on screen; the first corner repeated, then closed.
std::vector<QPointF> polygonVertices(const QRectF& r, long long sides);
QPainterPath polygonClip(const QRectF& r, long long sides);
// 2·max(points, 3) vertices, tips at radius 1 and notches at 0.45.
std::vector<QPointF> starVertices(const QRectF& r, long long points);
QPainterPath starClip(const QRectF& r, long long points);

// The fill of a framed shape in the rectangle: flat colour for solid and
// pattern, a top-left to bottom-right gradient, clear for mesh.
QBrush framedFill(const VectorObject& object, const QRectF& r);

}  // namespace ClipShapes
