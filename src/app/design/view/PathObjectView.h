#pragma once
// Objects defined by their points: polygons, stars, lines, freehand and
// curve paths, dimensions, graph paper, spirals, arrows, connectors, scale
// bars and wires. Drawn in the page layer (page points, y down) at their
// stored positions turned by their rotation about the frame's centre; fill
// kinds do not apply.

#include "app/design/model/VectorObject.h"

#include <QPainterPath>
#include <QPolygonF>

#include <optional>

class QPainter;

namespace PathObjectView {

// The name asks for curves: "bezier", "b-spline" or "3-point", any case.
bool curveMode(const QString& name);
// Polygons and stars are closed and filled; every other kind is open.
bool isClosed(VectorShapeKind kind);
// The stored points, turned by the rotation, flipped into the page layer.
QPolygonF viewPoints(const VectorObject& o, double pageHeight);
// Straight segments, or in curve mode a chain of cubics whose odd points are controls.
QPainterPath outline(const VectorObject& o, double pageHeight);
// Arrows only: the head at the last point along the last segment.
std::optional<QPolygonF> arrowHead(const QPolygonF& view, double strokeW);
// Dimensions and scale bars with a text: where the label is centred.
std::optional<QPointF> labelCentre(const VectorObject& o, const QPolygonF& view);
// The double-click target: the midpoint of the first longest segment (page points).
QPointF insertionTarget(const PagePoints& points);
// Within the 16-point click band along the open polyline (layer point).
bool bandContains(const VectorObject& o, double pageHeight, QPointF layerPoint);
// Handle i of a curve path is a control when i is odd.
bool isControlHandle(const VectorObject& o, int index);

// The rotate knob sits where free transform takes it, above the frame's top.
QPointF knobCentre(const VectorObject& o, double pageHeight);

void paint(QPainter& p, const VectorObject& o, bool selected, double pageHeight, double strokeW);

}  // namespace PathObjectView
