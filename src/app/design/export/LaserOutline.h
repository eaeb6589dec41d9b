#pragma once
// The geometry the laser writers share: millimetres, the object's turn and
// the outline of each object as the page shows it.

#include "app/design/model/VectorObject.h"

#include <QPainterPath>
#include <QTransform>

#include <vector>

namespace LaserOutline {

double toMM(double points);

// Kinds laid out by their frame rectangle in every writer.
bool isFramedRectKind(VectorShapeKind kind);
// Kinds whose own points are a stroke (a path when there are at least 2).
bool isPathKind(VectorShapeKind kind);

// The object's turn about its frame centre in page space (y up). A positive
// rotation turns the object clockwise as seen on the page, as the artboard
// draws it. Identity for 0°.
QTransform turnOf(const VectorObject& object);
PagePoints turned(const VectorObject& object, const PagePoints& points);

// The drawn rings of the object's own points: curves flattened, split where
// a combined outline starts a new ring, turned. Empty rings are left out.
std::vector<PagePoints> pointRings(const VectorObject& object);

// The regular outline of a polygon or star from its frame and sides, closed
// (the first point repeated), not turned.
PagePoints regularOutline(const VectorObject& object);

// Text glyph outlines in page points (y up), the baseline 0.7 of the frame
// height below its top edge, size the larger of 0.6 × the frame height and
// 3 mm; later lines one size and a fifth lower. Not turned.
QPainterPath textOutline(const VectorObject& object);

// What EPS, PDF and PNG stroke for the object: frames for framed kinds,
// ellipses, polygon and star outlines, paths, text outlines; turned.
QPainterPath pagePath(const VectorObject& object);

}  // namespace LaserOutline
