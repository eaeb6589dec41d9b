/*
 * Turns an object's points by its rotation and chooses the points that describe its outline: its
 * own flattened points or the frame-based outline.
 */
#include "app/design/model/DrawnOutline.h"

#include "app/design/model/CurveFlattening.h"
#include "app/design/model/DesignGeometry.h"

#include <cmath>
#include <numbers>

namespace DesignGeometry {

PagePoints turnedByRotation(const VectorObject& object, PagePoints points) {
    if (object.rotation == 0 || !std::isfinite(object.rotation)) return points;
    // Degrees become radians, and each point turns counter-clockwise about the frame centre;
    // rotation 90 takes centre + (1, 0) to centre + (0, 1).
    const double a = object.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const QPointF m = object.frame().center();
    for (QPointF& p : points) {
        const QPointF d = p - m;
        p = m + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
    }
    return points;
}

PagePoints drawnOutline(const VectorObject& object) {
    using K = VectorShapeKind;
    const bool ownPoints =
        object.points.size() >= 3 && (object.kind == K::polygon || object.kind == K::star || object.kind == K::freehand);
    return turnedByRotation(object, ownPoints ? CurveFlattening::drawnPoints(object) : outlinePoints(object));
}

}  // namespace DesignGeometry
