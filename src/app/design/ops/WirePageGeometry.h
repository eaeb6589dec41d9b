#pragma once
// Distances on the page that both wire routers measure clearances with.
#include <QLineF>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace wiregeometry {

inline double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return QLineF(p, a + t * ab).length();
}

// Distance to the whole line through a and b.
inline double distanceToLine(QPointF p, QPointF a, QPointF b) {
    const double len = QLineF(a, b).length();
    if (len <= 0) return QLineF(p, a).length();
    const QPointF ab = b - a, ap = p - a;
    return std::abs(ab.x() * ap.y() - ab.y() * ap.x()) / len;
}

}  // namespace wiregeometry
