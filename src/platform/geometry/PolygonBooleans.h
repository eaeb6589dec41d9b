#pragma once
// Boolean combination of closed polygons (union, difference, intersection)
// on exact integer geometry. Coordinates are kept to 1/1000 of a unit.

#include <QList>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace PolygonBooleans {

using Ring = QList<QPointF>;

enum class Operation { unite, subtract, intersect };

// The outline of a op b as closed rings (each ends on its first point):
// outer rings counter-clockwise, holes clockwise (y up), each outer ring
// followed by its holes. Rings with fewer than 3 points, non-finite or
// out-of-range coordinates count as empty. Either operand may self-overlap
// (non-zero fill).
std::vector<Ring> combine(const Ring& a, const Ring& b, Operation op);

// The parts of closed rings inside the rectangle, as combine() gives them
// (non-zero fill over all the rings together).
std::vector<Ring> clipRingsToRect(const std::vector<Ring>& rings, const QRectF& rect);

// The runs of an open polyline inside the rectangle, each in the direction
// it has along the polyline and in the order they come along it. Runs shorter
// than two points are dropped.
std::vector<Ring> clipPolylineToRect(const Ring& polyline, const QRectF& rect);

// Signed area (positive counter-clockwise); the sum over rings is the area
// enclosed by a combine() result.
double signedArea(const Ring& ring);
double area(const std::vector<Ring>& rings);

}  // namespace PolygonBooleans
