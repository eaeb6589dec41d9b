#pragma once
// Pure geometry of the designer, in page points with y growing upwards.
// Angles are radians unless named degrees.

#include "app/design/model/VectorObject.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

namespace DesignGeometry {

// Polygon sides and star points are kept to this range wherever they are
// typed or read, so a huge count never allocates without end.
constexpr std::int64_t kMinSides = 3;
constexpr std::int64_t kMaxSides = 1000;
std::int64_t clampSides(std::int64_t sides);
// The star tools draw at least this many points.
constexpr std::int64_t kMinStarPoints = 5;

// Closed: n + 1 points (2n + 1 for a star), the first corner at (cx, cy − ry).
PagePoints regularPolygonPoints(double cx, double cy, double rx, double ry, std::int64_t sides, bool star);
// From the centre outwards, max(samples, 16) + 1 points (samples at most 100 000).
PagePoints archimedeanSpiralPoints(double cx, double cy, double rx, double ry, double turns, std::int64_t samples = 96);
// One polyline: the baseline, then a tick at each of max(tickCount, 2) + 1 stops.
PagePoints scaleBarPoints(QPointF origin, double lengthMM, std::int64_t tickCount = 5);

// (minX, minY, extent); the zero rectangle for no points.
QRectF bounds(const PagePoints& points);
// The closed outline of any object, from its unrotated frame (or its own points for a freehand path).
PagePoints outlinePoints(const VectorObject& object);

struct PathSample {
    QPointF point;
    double degrees = 0;
};
// count samples spread evenly by arc length, each with its segment's direction.
std::vector<PathSample> samplePolyline(const PagePoints& points, std::int64_t count);
// On-curve points at even positions, control points at odd positions.
PagePoints packBezierControls(const PagePoints& points);
// The angle at the vertex in degrees, 0…180; 0 when an arm has no length.
double angleDegrees(QPointF a, QPointF vertex, QPointF b);

// The point rounded to the nearest multiple of the grid step (halves away
// from zero); unchanged when the step is not a positive finite length.
QPointF snapToGridStep(QPointF p, double gridSpacingMM);

}  // namespace DesignGeometry
