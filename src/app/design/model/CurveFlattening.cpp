#include "app/design/model/CurveFlattening.h"

#include <algorithm>
#include <cmath>

namespace CurveFlattening {

namespace {

constexpr double kPointsPerMM = 72.0 / 25.4;
// However loose the tolerance, a segment never gets more steps than this.
constexpr int kMaxSteps = 4096;

QPointF cubicAt(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
}

// Steps that keep a cubic within tol of its chords: the second differences
// bound the curvature (flatness bound for uniform subdivision).
int stepsFor(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tol) {
    const QPointF d1 = p0 - 2 * c1 + c2, d2 = c1 - 2 * c2 + p3;
    const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    if (!(m > 0) || !(tol > 0)) return 1;
    // Deviation of n chords is at most 6·m / (8·n²) = 3m / (4n²).
    const double n = std::ceil(std::sqrt(3.0 * m / (4.0 * tol)));
    if (!std::isfinite(n)) return kMaxSteps;
    return std::clamp(int(n), 1, kMaxSteps);
}

}  // namespace

bool isCurvePath(const VectorObject& object) {
    const QString name = object.name.toLower();
    return name.contains(QLatin1String("bezier")) || name.contains(QLatin1String("b-spline")) ||
           name.contains(QLatin1String("3-point"));
}

PagePoints flattenCurve(const PagePoints& points, double tolerancePoints) {
    const qsizetype count = points.size();
    if (count < 3) return points;
    PagePoints out{points.front()};
    qsizetype i = 1;
    while (i < count) {
        if (i + 1 < count) {
            const QPointF p0 = points[i - 1], c1 = points[i], p3 = points[i + 1];
            const QPointF c2 = (points[i] + points[i + 1]) / 2;
            const int n = stepsFor(p0, c1, c2, p3, tolerancePoints);
            for (int s = 1; s < n; ++s) out.append(cubicAt(p0, c1, c2, p3, double(s) / n));
            out.append(p3);
            i += 2;
        } else {
            out.append(points[i]);
            break;
        }
    }
    return out;
}

PagePoints drawnPoints(const VectorObject& object) {
    if (!isCurvePath(object)) return object.points;
    return flattenCurve(object.points, kToleranceMM * kPointsPerMM);
}

}  // namespace CurveFlattening
