/*
 * Computes regular polygons and stars inscribed in a rectangle, and the brush for a framed shape's
 * fill. Both shapes go through ring, which spaces vertices evenly round the inscribed ellipse, and
 * closedPath, which joins them into a closed QPainterPath. Counts are clamped to 3…1000 first.
 */
#include "app/design/view/ClipShapes.h"

#include "app/design/model/VectorObject.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace ClipShapes {

namespace {

// Vertex k sits at angle 2πk/count − π/2, so k = 0 is at the top centre. An inner value below 1
// pulls every odd vertex in to that fraction of the radii: a 5-point star has 10 vertices, with
// its tips at even k.
std::vector<QPointF> ring(const QRectF& r, long long count, double inner) {
    std::vector<QPointF> out;
    const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
    for (long long k = 0; k < count; ++k) {
        const double t = 2 * M_PI * double(k) / double(count) - M_PI / 2;
        const double f = (inner < 1 && k % 2 == 1) ? inner : 1.0;
        out.emplace_back(cx + f * rx * std::cos(t), cy + f * ry * std::sin(t));
    }
    out.push_back(out.front());
    return out;
}

QPainterPath closedPath(const std::vector<QPointF>& v) {
    QPainterPath path;
    path.moveTo(v.front());
    for (size_t i = 1; i < v.size(); ++i) path.lineTo(v[i]);
    path.closeSubpath();
    return path;
}

// A count far beyond what anyone sees would only allocate.
long long bounded(long long n) { return std::clamp<long long>(n, 3, 1000); }

}  // namespace

std::vector<QPointF> polygonVertices(const QRectF& r, long long sides) { return ring(r, bounded(sides), 1); }
QPainterPath polygonClip(const QRectF& r, long long sides) { return closedPath(polygonVertices(r, sides)); }
std::vector<QPointF> starVertices(const QRectF& r, long long points) { return ring(r, 2 * bounded(points), 0.45); }
QPainterPath starClip(const QRectF& r, long long points) { return closedPath(starVertices(r, points)); }

QBrush framedFill(const VectorObject& o, const QRectF& r) {
    const auto colour = [&](double red, double green, double blue) {
        return QColor::fromRgbF(float(std::clamp(red, 0.0, 1.0)), float(std::clamp(green, 0.0, 1.0)),
                                float(std::clamp(blue, 0.0, 1.0)), float(std::clamp(o.fillOpacity, 0.0, 1.0)));
    };
    switch (o.fillKind) {
    case VectorFillKind::solid:
    case VectorFillKind::pattern: return QBrush(colour(o.fillR, o.fillG, o.fillB));
    case VectorFillKind::gradient: {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        // For example, a fill of (0.2, 0.5, 0.9) runs from (0.2, 0.5, 1.0) to (0.1, 0.3, 0.9);
        // each channel is clamped to 0…1.
        g.setColorAt(0, colour(o.fillR, o.fillG, std::min(o.fillB + 0.25, 1.0)));
        g.setColorAt(1, colour(std::max(o.fillR - 0.1, 0.0), std::max(o.fillG - 0.2, 0.0), o.fillB));
        return QBrush(g);
    }
    case VectorFillKind::mesh: return QBrush(Qt::NoBrush);
    }
    return QBrush(Qt::NoBrush);
}

}  // namespace ClipShapes
