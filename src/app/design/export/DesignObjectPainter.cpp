/*
 * Draws design objects onto a QPainter whose page points already grow upwards. drawVectorObject
 * picks the route: circuit wires become round-capped polylines, other circuit parts go through
 * drawCircuitSymbol and then get a green dot per port, pointed objects are stroked ring by ring
 * from LaserOutline, and the rest fill and stroke their frame under the object's turn. Symbols are
 * laid out through Frame in fractions of the object's frame. The small helpers set pen and brush
 * per call, so a pen set for one part of a symbol carries into the next part until setPen is
 * called again.
 */
#include "app/design/export/DesignObjectPainter.h"

#include "app/design/export/LaserOutline.h"
#include "app/design/model/CurveFlattening.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace DesignObjectPainter {

namespace {

// Points of a symbol as fractions of the frame: u left to right, v bottom to top.
struct Frame {
    // Page values: the frame's origin corner and its size. For a frame at (10, 20) of 40 by 20,
    // at(0.5, 0.5) gives the centre (30, 30).
    double x, y, w, h;
    QPointF at(double u, double v) const { return QPointF(x + u * w, y + v * h); }
    // Normalized, so the rectangle stays valid whatever order the two corners come in; box(0.08,
    // 0.2, 0.92, 0.8) spans 84% of the width and the middle 60% of the height.
    QRectF box(double a, double b, double c, double d) const { return QRectF(at(a, b), at(c, d)).normalized(); }
};

// Each inner list is one subpath: its first point starts it with moveTo and the rest join with
// lineTo, so separate strokes of a symbol share one path with no line between them; an empty inner
// list adds nothing.
QPainterPath chain(const Frame& f, std::initializer_list<std::initializer_list<QPointF>> subpaths) {
    QPainterPath path;
    for (const auto& sub : subpaths) {
        bool first = true;
        for (const QPointF& uv : sub) {
            const QPointF p = f.at(uv.x(), uv.y());
            if (first) path.moveTo(p);
            else path.lineTo(p);
            first = false;
        }
    }
    return path;
}

// The stroke helpers clear the brush first, so a fill colour left behind by fillShape never spills
// into an outline.
void strokePath(QPainter& p, const QPainterPath& path) {
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
void strokeRect(QPainter& p, const QRectF& r) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}
void strokeEllipse(QPainter& p, const QRectF& r) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
}
// Fills with no outline and then restores the caller's pen; the brush is left as the fill colour,
// which is why every stroke helper resets it.
void fillShape(QPainter& p, const QColor& colour, const std::function<void()>& draw) {
    const QPen pen = p.pen();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    draw();
    p.setPen(pen);
}

// Round caps and joins are asked for only when drawing wires, so a polyline's bends and ends look
// continuous.
void setPen(QPainter& p, const QColor& colour, double width, bool round = false) {
    QPen pen(colour);
    pen.setWidthF(width);
    if (round) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
}

// An empty point list gives an empty path; a single point gives a path holding only a moveTo.
QPainterPath polyline(const PagePoints& points) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.front());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

// Each component is clamped into 0…1, so out-of-range colour values saturate instead of reaching
// QColor as they are.
QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

}  // namespace

// Millimetres to points (72 per 25.4 mm) with a 0.8 pt floor so hairlines stay visible: 0.1 mm
// gives about 0.28 pt and is raised to 0.8, while 0.5 mm gives about 1.42 pt.
double lineWidth(const VectorObject& o) { return std::max(o.strokeWidthMM * 72.0 / 25.4, 0.8); }

double portDotRadius(CircuitKind kind) { return kind == CircuitKind::junction ? 3.5 : 2.6; }

void drawCircuitSymbol(QPainter& p, CircuitKind kind, const VectorObject& o, const QColor& stroke, const QColor& fill,
                       double lw) {
    const Frame f{o.x, o.y, o.width, o.height};
    setPen(p, stroke, lw);
    // The frame centre, used by the symbols that are drawn in page units rather than fractions
    // (vcc and switchKey).
    const double cx = o.x + o.width / 2, cy = o.y + o.height / 2;
    switch (kind) {
    case CircuitKind::resistor:
        strokeRect(p, f.box(0.08, 0.2, 0.92, 0.8));
        strokePath(p, chain(f, {{{0, 0.5}, {1.0 / 6, 0.85}, {2.0 / 6, 0.15}, {3.0 / 6, 0.85}, {4.0 / 6, 0.15},
                                 {5.0 / 6, 0.85}, {1, 0.15}}}));
        break;
    case CircuitKind::capacitor:
        strokePath(p, chain(f, {{{0.5, 1}, {0.5, 0.62}}, {{0.5, 0}, {0.5, 0.38}}}));
        // The plates are drawn at 1.8 times the line width; the leads above use the normal width.
        setPen(p, stroke, 1.8 * lw);
        strokePath(p, chain(f, {{{0.25, 0.6}, {0.75, 0.6}}, {{0.25, 0.4}, {0.75, 0.4}}}));
        break;
    case CircuitKind::ic:
        fillShape(p, fill, [&] { p.drawRect(f.box(0, 0, 1, 1)); });
        strokeRect(p, f.box(0, 0, 1, 1));
        // A dark dot is filled at the top middle of the body, from v 0.92 to 1, after the body's
        // fill and outline so it sits on top.
        fillShape(p, QColor::fromRgbF(0.08f, 0.08f, 0.08f), [&] { p.drawEllipse(f.box(0.42, 0.92, 0.58, 1)); });
        break;
    case CircuitKind::pinHeader:
        fillShape(p, fill, [&] { p.drawRect(f.box(0, 0, 1, 1)); });
        strokeRect(p, f.box(0, 0, 1, 1));
        break;
    case CircuitKind::wire: break;
    case CircuitKind::ground: {
        strokePath(p, chain(f, {{{0.5, 1}, {0.5, 0.6}}}));
        // Three bars that get shorter going down: at v 0.5, 0.38 and 0.26, with lengths 0.7, 0.45
        // and 0.25 of the width, each centred on u 0.5.
        for (auto [v, len] : {std::pair{0.5, 0.7}, {0.38, 0.45}, {0.26, 0.25}})
            strokePath(p, chain(f, {{{0.5 - len / 2, v}, {0.5 + len / 2, v}}}));
        break;
    }
    case CircuitKind::vcc: {
        strokePath(p, chain(f, {{{0.5, 0}, {0.5, 0.5}}}));
        // The radius is 0.22 of the frame's shorter side, and the circle's bottom sits on the
        // centre where the lead ends; for a 40 by 30 frame r is 6.6. The plus is centred on the
        // circle's centre at cy + r.
        const double r = 0.22 * std::min(o.width, o.height);
        strokeEllipse(p, QRectF(cx - r, cy, 2 * r, 2 * r));
        QPainterPath plus;
        plus.moveTo(cx - r / 2, cy + r);
        plus.lineTo(cx + r / 2, cy + r);
        plus.moveTo(cx, cy + r / 2);
        plus.lineTo(cx, cy + 1.5 * r);
        strokePath(p, plus);
        break;
    }
    case CircuitKind::junction:
        fillShape(p, fill, [&] { p.drawEllipse(f.box(0, 0, 1, 1)); });
        strokeEllipse(p, f.box(0, 0, 1, 1));
        break;
    case CircuitKind::voltageSource:
    case CircuitKind::currentSource:
        strokeEllipse(p, f.box(0.1, 0.1, 0.9, 0.9));
        strokePath(p, chain(f, {{{0.5, 0}, {0.5, 1}}}));
        if (kind == CircuitKind::voltageSource)
            strokePath(p, chain(f, {{{0.35, 0.65}, {0.65, 0.65}}, {{0.5, 0.55}, {0.5, 0.75}}}));
        else
            strokePath(p, chain(f, {{{0.5, 0.25}, {0.5, 0.75}}}));
        break;
    case CircuitKind::inductor: {
        QPainterPath coil;
        coil.moveTo(f.at(0, 0.5));
        // QPainterPath::arcTo adds a straight line from the current point to each arc's start, so
        // the leads and the 0.02-width gaps between the loops are drawn too; the first loop runs
        // from u 0.11 to 0.29.
        const double r = 0.09 * o.width;
        for (double u : {0.2, 0.4, 0.6, 0.8}) {
            const QPointF c = f.at(u, 0.5);
            // From angle π to 0 through the top: with y up, Qt's angles run the other way round.
            coil.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, 180);
        }
        coil.lineTo(f.at(1, 0.5));
        strokePath(p, coil);
        break;
    }
    case CircuitKind::diode:
    case CircuitKind::led:
        // The triangle points right with its tip at u 0.65, the bar stands at u 0.68 just past it,
        // and the last subpath is the lead out to the right edge.
        strokePath(p, chain(f, {{{0, 0.5}, {0.4, 0.5}, {0.4, 0.2}, {0.65, 0.5}, {0.4, 0.8}, {0.4, 0.5}},
                                {{0.68, 0.2}, {0.68, 0.8}},
                                {{0.68, 0.5}, {1, 0.5}}}));
        // The led adds a single short diagonal above the body, which is the only difference from
        // the diode.
        if (kind == CircuitKind::led) strokePath(p, chain(f, {{{0.55, 0.85}, {0.75, 1}}}));
        break;
    case CircuitKind::npn:
        strokeEllipse(p, f.box(0.08, 0.08, 0.92, 0.92));
        strokePath(p, chain(f, {{{0, 0.5}, {0.4, 0.5}},
                                {{0.4, 0.25}, {0.4, 0.75}},
                                {{0.4, 0.62}, {0.75, 0.9}},
                                {{0.4, 0.38}, {0.75, 0.1}}}));
        break;
    case CircuitKind::switchKey:
        strokePath(p, chain(f, {{{0, 0.5}, {0.4, 0.5}}, {{0.4, 0.5}, {0.7, 0.85}}, {{0.75, 0.5}, {1, 0.5}}}));
        // The contact dots are a fixed 4 page units across, not scaled with the frame, with their
        // left edges at u 0.36 and u 0.7.
        fillShape(p, fill, [&] { p.drawEllipse(QRectF(o.x + 0.36 * o.width, cy - 2, 4, 4)); });
        fillShape(p, fill, [&] { p.drawEllipse(QRectF(o.x + 0.7 * o.width, cy - 2, 4, 4)); });
        break;
    case CircuitKind::potentiometer:
        strokeRect(p, f.box(0.08, 0.25, 0.92, 0.75));
        strokePath(p, chain(f, {{{0.5, 1}, {0.5, 0.65}}}));
        break;
    case CircuitKind::probe:
        strokeEllipse(p, f.box(0.2, 0.2, 0.8, 0.8));
        strokePath(p, chain(f, {{{0.5, 0}, {0.5, 0.35}}}));
        break;
    }
}

// A circuit object without a circuitKind does not count as a circuit here and falls through to the
// plain shape routes below.
void drawVectorObject(QPainter& p, const VectorObject& o) {
    const QColor stroke = rgb(o.strokeR, o.strokeG, o.strokeB);
    const QColor fill = rgb(o.fillR, o.fillG, o.fillB, o.fillOpacity);
    const double lw = lineWidth(o);
    if (o.kind == VectorShapeKind::circuit && o.circuitKind) {
        const CircuitKind kind = *o.circuitKind;
        // A wire with fewer than two points goes on to drawCircuitSymbol, which draws nothing for
        // a wire, but its ports still get their dots.
        if (kind == CircuitKind::wire && o.points.size() >= 2) {
            setPen(p, stroke, lw, true);
            strokePath(p, polyline(o.points));
            return;
        }
        drawCircuitSymbol(p, kind, o, stroke, fill, lw);
        const double r = portDotRadius(kind);
        for (const CircuitPort& port : o.ports) {
            const QPointF c = o.portPagePoint(port);
            const QRectF dot(c.x() - r, c.y() - r, 2 * r, 2 * r);
            fillShape(p, rgb(0.25, 0.95, 0.55), [&] { p.drawEllipse(dot); });
            // The dot's rim is always 1 unit wide in the stroke colour, whatever the object's own
            // line width is.
            setPen(p, stroke, 1.0);
            strokeEllipse(p, dot);
        }
        return;
    }
    // As on the page: curves flattened, turns applied.
    if (o.points.size() >= 2) {
        setPen(p, stroke, lw);
        for (const PagePoints& ring : LaserOutline::pointRings(o)) strokePath(p, polyline(ring));
        return;
    }
    // setTransform with combine set to true stacks the object's turn on top of the painter's page
    // mapping, and the save/restore pair keeps that turn from reaching later drawing.
    p.save();
    p.setTransform(LaserOutline::turnOf(o), true);
    const QRectF r = o.frame();
    if (o.kind == VectorShapeKind::ellipse) {
        fillShape(p, fill, [&] { p.drawEllipse(r); });
        setPen(p, stroke, lw);
        strokeEllipse(p, r);
    } else {
        fillShape(p, fill, [&] { p.drawRect(r); });
        setPen(p, stroke, lw);
        strokeRect(p, r);
    }
    p.restore();
}

}  // namespace DesignObjectPainter
