/*
 * Builds the point lists of generated shapes (polygon and star rings, spirals, scale bars), reads
 * objects back as closed outlines, and measures point lists by bounds, arc-length samples and
 * angles. All functions are pure and work in page points with y up, and millimetre inputs are
 * converted at 72 / 25.4. ring is the shared corner builder behind regularPolygonPoints and
 * outlinePoints. packBezierControls thins a dense list into the alternating anchor, control form
 * of curve paths.
 */
#include "app/design/model/DesignGeometry.h"

#include "app/design/model/DesignUnits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DesignGeometry {

namespace {
constexpr double kPi = std::numbers::pi;

// Corners on the ellipse, the first at the bottom; radius factor 0.45 on the
// odd corners of a star.
PagePoints ring(double cx, double cy, double rx, double ry, std::int64_t n, bool star) {
    PagePoints out;
    out.reserve(qsizetype(n + 1));
    for (std::int64_t i = 0; i < n; ++i) {
        const double a = (double(i) / double(n) * kPi) * 2 - kPi / 2;
        const double r = (star && i % 2 == 1) ? 0.45 : 1.0;
        out.append(QPointF(cx + r * rx * std::cos(a), cy + r * ry * std::sin(a)));
    }
    out.append(out.front());
    return out;
}

PagePoints frameRectangle(const QRectF& r) {
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
}
}  // namespace

std::int64_t clampSides(std::int64_t sides) { return std::clamp(sides, kMinSides, kMaxSides); }

PagePoints regularPolygonPoints(double cx, double cy, double rx, double ry, std::int64_t sides, bool star) {
    std::int64_t n = clampSides(sides);
    // A star alternates outer and inner corners, so 5 points need n = 10 ring corners.
    if (star) n *= 2;
    return ring(cx, cy, rx, ry, n, star);
}

PagePoints archimedeanSpiralPoints(double cx, double cy, double rx, double ry, double turns, std::int64_t samples) {
    const std::int64_t n = std::clamp<std::int64_t>(samples, 16, 100000);
    PagePoints out;
    out.reserve(qsizetype(n + 1));
    for (std::int64_t i = 0; i <= n; ++i) {
        const double t = double(i) / double(n);
        const double a = 2 * turns * kPi * t;
        out.append(QPointF(cx + t * rx * std::cos(a), cy + t * ry * std::sin(a)));
    }
    return out;
}

PagePoints scaleBarPoints(QPointF origin, double lengthMM, std::int64_t tickCount) {
    const double L = lengthMM * 72 / 25.4;
    const std::int64_t n = std::clamp<std::int64_t>(tickCount, 2, 1000);
    const double ox = origin.x(), oy = origin.y();
    PagePoints out{QPointF(ox, oy), QPointF(ox + L, oy)};
    // Each stop goes up its tick and back down to the baseline so the bar stays one polyline;
    // tickCount 5 gives 6 stops and 2 + 18 = 20 points.
    for (std::int64_t i = 0; i <= n; ++i) {
        const double x = ox + L * double(i) / double(n);
        const double h = (i == 0 || i == n) ? 2 * 72 / 25.4 : 1.2 * 72 / 25.4;
        out << QPointF(x, oy) << QPointF(x, oy + h) << QPointF(x, oy);
    }
    return out;
}

QRectF bounds(const PagePoints& points) {
    if (points.isEmpty()) return QRectF(0, 0, 0, 0);
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

PagePoints outlinePoints(const VectorObject& object) {
    // normalized() makes width and height non-negative, so hw and hh are half-extents even for a
    // frame dragged from right to left.
    const QRectF f = object.frame().normalized();
    const double mx = f.center().x(), my = f.center().y(), hw = f.width() / 2, hh = f.height() / 2;
    switch (object.kind) {
    case VectorShapeKind::ellipse: return ring(mx, my, hw, hh, 32, false);
    case VectorShapeKind::polygon: return ring(mx, my, hw, hh, clampSides(object.sides), false);
    case VectorShapeKind::star: return ring(mx, my, hw, hh, 2 * std::clamp<std::int64_t>(object.sides, 5, kMaxSides), true);
    case VectorShapeKind::freehand:
        if (object.points.size() >= 3) return object.points;
        break;
    default: break;
    }
    // y up: QRectF's "top" is the minimum y.
    return frameRectangle(f);
}

std::vector<PathSample> samplePolyline(const PagePoints& points, std::int64_t count) {
    if (count < 1 || points.size() < 2) return {};
    std::vector<double> lengths;
    double total = 0;
    for (qsizetype j = 0; j + 1 < points.size(); ++j) {
        const QPointF d = points[j + 1] - points[j];
        lengths.push_back(std::hypot(d.x(), d.y()));
        total += lengths.back();
    }
    // A path no longer than half a point has no direction to report, so every sample sits on the
    // first point at 0 degrees.
    if (total <= 0.5) return std::vector<PathSample>(std::size_t(count), PathSample{points.front(), 0});
    std::vector<PathSample> out;
    out.reserve(std::size_t(count));
    const std::size_t last = lengths.size() - 1;
    for (std::int64_t i = 0; i < count; ++i) {
        const double d = count == 1 ? 0 : total * double(i) / double(count - 1);
        double before = 0;
        std::size_t j = 0;
        // Example: (0,0), (10,0), (10,10) with count 3 gives d = 0, 10, 20 and samples (0,0) at
        // 0°, (10,0) at 0° and (10,10) at 90°; capping j at the last segment keeps d = total on
        // the path.
        for (; j < last; ++j) {
            if (before + lengths[j] >= d) break;
            before += lengths[j];
        }
        const double len = lengths[j];
        const double t = len <= 0.001 ? 0 : (d - before) / len;
        const QPointF a = points[qsizetype(j)], b = points[qsizetype(j) + 1];
        const QPointF delta = b - a;
        out.push_back({a + t * delta, std::atan2(delta.y(), delta.x()) * 180 / kPi});
    }
    return out;
}

PagePoints packBezierControls(const PagePoints& points) {
    const qsizetype n = points.size();
    if (n < 2) return points;
    // Under 24 points, 4 evenly spaced samples are kept; otherwise one per six points, up to 10.
    // For n = 10 this picks indices 0, 3, 6 and 9.
    const qsizetype k = n < 24 ? 4 : std::min<qsizetype>(n / 6, 10);
    PagePoints kept;
    for (qsizetype i = 0; i < k; ++i) {
        const double at = double(i) / double(k - 1) * double(n - 1);
        const qsizetype index = std::min<qsizetype>(n - 1, qsizetype(std::round(at)));
        const QPointF p = points[index];
        if (!kept.isEmpty()) {
            const QPointF d = p - kept.back();
            // Samples within half a point of the last kept one are skipped, which also drops the
            // repeated indices when fewer than 4 points come in.
            if (std::hypot(d.x(), d.y()) < 0.5) continue;
        }
        kept.append(p);
    }
    if (kept.size() < 2) return points;
    PagePoints out{kept.front()};
    for (qsizetype i = 1; i < kept.size(); ++i) {
        const QPointF p0 = kept[i - 1], p1 = kept[i];
        // The control is the chord midpoint pushed sideways by 0.18 of the chord turned a quarter
        // turn counter-clockwise; from (0,0) to (10,0) it is (5, 1.8).
        out.append(QPointF((p0.x() + p1.x()) * 0.5 - (p1.y() - p0.y()) * 0.18,
                           (p1.x() - p0.x()) * 0.18 + (p0.y() + p1.y()) * 0.5));
        out.append(p1);
    }
    return out;
}

double angleDegrees(QPointF a, QPointF vertex, QPointF b) {
    const QPointF u = a - vertex, v = b - vertex;
    const double lu = std::hypot(u.x(), u.y()), lv = std::hypot(v.x(), v.y());
    if (lu <= 0.000001 || lv <= 0.000001) return 0;
    // Rounding can push the cosine just past ±1, where acos would give NaN.
    const double c = std::clamp((u.x() * v.x() + u.y() * v.y()) / (lu * lv), -1.0, 1.0);
    return std::acos(c) * 180 / kPi;
}

QPointF snapToGridStep(QPointF p, double gridSpacingMM) {
    const double step = mmToPoints(gridSpacingMM);
    // A zero, negative or broken step would divide by nothing.
    if (!(step > 0) || !std::isfinite(step)) return p;
    return {std::round(p.x() / step) * step, std::round(p.y() / step) * step};
}

}  // namespace DesignGeometry
