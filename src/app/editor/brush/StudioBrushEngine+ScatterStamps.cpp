/*
 * Builds the outline of one scatter-brush stamp fitted to a rectangle, for a painter flipped so
 * that y grows upward. Shapes with an area come back as closed paths for the caller to fill with
 * the winding rule. The line and the snowflake enclose nothing, so they are stroked onto the
 * painter at once through strokeNow, and the path they return fills nothing. Several stamps share
 * one outline: bokeh with circle, spark with star, splatter with confetti, and petal with heart.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

// The outlines of the scatter brush's stamps. Coordinates are y-up: minY is
// the bottom edge of the rectangle.

namespace {

// Takes the painter's current pen colour but sets its own width, flat caps and miter joins.
// strokePath receives the pen as an argument, so the painter's own pen stays unchanged.
void strokeNow(QPainter& painter, const QPainterPath& path, double width) {
    painter.strokePath(path, QPen(painter.pen().color(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

}  // namespace

QPainterPath StudioBrushEngine::drawScatterPath(ScatterStampShape shape, const QRectF& rect, QPainter& painter) {
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    const double cx = rect.center().x(), cy = rect.center().y();
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    const double w = rect.width(), h = rect.height();
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);  // the plus's bars and the paw's ovals overlap
    using S = ScatterStampShape;
    switch (shape) {
    case S::circle:
    case S::bokeh: p.addEllipse(rect); break;
    case S::square: p.addRect(rect); break;
    case S::triangle:
        p.moveTo(cx, maxY);
        p.lineTo(maxX, minY);
        p.lineTo(minX, minY);
        p.closeSubpath();
        break;
    case S::diamond:
        p.moveTo(cx, maxY);
        p.lineTo(maxX, cy);
        p.lineTo(cx, minY);
        p.lineTo(minX, cy);
        p.closeSubpath();
        break;
    case S::star:
    case S::spark: {
        // Both axes use rx, so the star stays regular in a wide rectangle.
        const int n = shape == S::star ? 5 : 4;
        for (int k = 0; k < 2 * n; ++k) {
            // Even k are tips at rx and odd k are inner corners at 0.4 rx, spaced π/n apart. k = 0
            // sits at −π/2, straight toward minY, so a star (n = 5) gets 10 corners 36° apart.
            const double a = k * std::numbers::pi / n - std::numbers::pi / 2;
            const double d = k % 2 == 0 ? rx : 0.4 * rx;
            const QPointF corner(cx + d * std::cos(a), cy + d * std::sin(a));
            if (k == 0)
                p.moveTo(corner);
            else
                p.lineTo(corner);
        }
        p.closeSubpath();
        break;
    }
    case S::plus:
        p.addRect(QRectF(cx - 0.2 * rx, minY, 0.4 * rx, h));
        p.addRect(QRectF(minX, cy - 0.2 * ry, w, 0.4 * ry));
        break;
    case S::confetti:
    case S::splatter:
        for (int j = -1; j <= 0; ++j)
            for (int i = -1; i <= 1; ++i) p.addEllipse(QRectF(cx + i * 0.5 * rx, cy + j * 0.5 * ry, 0.35 * rx, 0.25 * ry));
        break;
    case S::heart:
    case S::petal:
        p.moveTo(cx, minY + 0.3 * ry);
        p.cubicTo(minX - 0.2 * rx, cy + 0.6 * ry, cx - 0.3 * rx, maxY, cx, maxY);
        p.cubicTo(cx + 0.3 * rx, maxY, maxX + 0.2 * rx, cy + 0.6 * ry, cx, minY + 0.3 * ry);
        break;
    case S::leaf:
        p.moveTo(cx, minY);
        p.cubicTo(minX, cy, minX + 0.2 * rx, maxY, cx, maxY);
        p.cubicTo(maxX - 0.2 * rx, maxY, maxX, cy, cx, minY);
        break;
    case S::paw:
        // The pad spans cy − 0.55 ry to cy + 0.3 ry, and the toes start at cy + 0.25 ry, so they
        // overlap it.
        p.addEllipse(QRectF(cx - 0.45 * rx, cy - 0.55 * ry, 0.9 * rx, 0.85 * ry));
        for (int k = -1; k <= 1; ++k) p.addEllipse(QRectF(cx + k * 0.45 * rx - 0.18 * rx, cy + 0.25 * ry, 0.35 * rx, 0.35 * ry));
        break;
    case S::line:
        p.moveTo(cx, minY);
        p.lineTo(cx, maxY);
        // The width is 0.25 rx but never below 2: rx = 4 gives 2, and rx = 20 gives 5.
        strokeNow(painter, p, std::max(0.25 * rx, 2.0));
        break;
    case S::snowflake:
        for (int k = 0; k < 6; ++k) {
            const double a = k * std::numbers::pi / 3;
            p.moveTo(cx, cy);
            p.lineTo(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        strokeNow(painter, p, 2);
        break;
    }
    return p;
}
