#pragma once
// The one curve-to-polyline conversion of the design page. Paths drawn with
// the curve tools store an alternating anchor, control, anchor… list that the
// artboard draws as cubic segments; writers and geometry that need straight
// segments go through here, so a cut follows the curve shown on screen.

#include "app/design/model/VectorObject.h"

namespace CurveFlattening {

// Largest distance between the curve and its polyline, in millimetres.
constexpr double kToleranceMM = 0.05;

// True when the object's points are drawn as curves: its name, lower-cased,
// contains "bezier", "b-spline" or "3-point".
bool isCurvePath(const VectorObject& object);

// The curve through an anchor/control list as a polyline within the
// tolerance (page points). Segment i runs from point i − 1 to point i + 1
// with the controls point i and the midpoint of points i and i + 1; a last
// odd point is reached by a straight line. Fewer than 3 points: unchanged.
PagePoints flattenCurve(const PagePoints& points, double tolerancePoints);

// What the object's stored points draw: the flattened curve for a curve
// path, its points as stored otherwise.
PagePoints drawnPoints(const VectorObject& object);

}  // namespace CurveFlattening
