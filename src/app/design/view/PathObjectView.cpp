/*
 * Draws and hit-tests objects given by their points. viewPoints turns the stored points and flips
 * them into the page layer, and outline joins them with straight segments or cubics. paint fills
 * closed kinds, strokes the outline, and adds an arrow head or a label. When the object is
 * selected, it also draws dashed control links, a handle at every point and a dashed box. Handles
 * are rendered once per scale, pixel ratio and eighth-pixel offset into small per-thread images,
 * which are then stamped. Hit-testing uses a 16-point round-capped band along the points.
 */
#include "app/design/view/PathObjectView.h"

#include "app/design/view/CircuitSymbolView.h"

#include "app/core/KVTheme.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/view/FreeTransformHandles.h"
#include "app/design/view/PageFont.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace PathObjectView {

namespace {

// Each channel is clamped to [0, 1], so stored values outside that range draw at the nearest
// limit.
QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

QPen dashed(const QColor& c, double width, double on, double off) {
    QPen pen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt measures dash patterns in pen widths, so the on and off lengths in points are divided by
    // the width. For example, on 4 and off 3 at width 1.2 give about 3.33 and 2.5.
    pen.setDashPattern({on / width, off / width});
    return pen;
}

// Ring boundaries of a combined outline: [start, end) pairs.
std::vector<std::pair<int, int>> rings(const VectorObject& o, int count) {
    std::vector<std::pair<int, int>> out;
    int start = 0;
    for (std::int64_t s : o.ringStarts) {
        if (s <= start || s >= count) continue;
        out.emplace_back(start, int(s));
        start = int(s);
    }
    out.emplace_back(start, count);
    return out;
}

QPolygonF polyline(const QPolygonF& v) { return v; }

void drawHandle(QPainter& p, QPointF at, bool control) {
    const QColor accent = KVTheme::accent();
    // Anchors are 8-point white discs. Controls are 7-point discs in the accent colour at 85%
    // opacity. Both get a 1.5-wide accent ring.
    const double d = control ? 7 : 8;
    const QRectF circle(at.x() - d / 2, at.y() - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(control ? KVTheme::withOpacity(accent, 0.85) : QColor(Qt::white));
    p.drawEllipse(circle);
    // The border lies inside the circle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent, 1.5));
    // 0.75 is half of the 1.5 pen, so the ring's outer edge meets the edge of the fill.
    p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
}

// A selected path of many nodes draws thousands of handles while it is
// dragged: each look of a handle at a scale and an eighth-pixel offset is
// drawn once and then stamped.
void paintHandle(QPainter& p, QPointF at, bool control) {
    const QTransform t = p.transform();
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
    // Stamping is used only for an upright, uniform, positive scale of at most 16 device pixels
    // per point, with antialiasing on, on an image, widget or pixmap. Any rotation, shear or other
    // device draws the handle directly.
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0) || t.m11() * dpr > 16 ||
        !p.testRenderHint(QPainter::Antialiasing) || (p.device()->devType() != QInternal::Image && p.device()->devType() != QInternal::Widget &&
         p.device()->devType() != QInternal::Pixmap)) {
        drawHandle(p, at, control);
        return;
    }
    const double s = t.m11();
    const QPointF c = t.map(at) * dpr;  // device pixels
    // Positions beyond a million device pixels, or NaN, draw directly, so floor and the stamp
    // offsets stay in range.
    if (!(std::abs(c.x()) < 1e6 && std::abs(c.y()) < 1e6)) return drawHandle(p, at, control);
    // The fractional part is rounded to eighths, so one stamp serves every handle with the same
    // sub-pixel offset. For example, 12.3 gives 0.25 and 12.95 gives 1.0.
    const double fx = std::round((c.x() - std::floor(c.x())) * 8) / 8, fy = std::round((c.y() - std::floor(c.y())) * 8) / 8;
    // This is half the stamp's side in device pixels: the 4-point radius scaled, plus 2 pixels for
    // the fractional shift and antialiasing. At scale 1 and ratio 2 it is 10, making a 21 × 21
    // image.
    const int half = int(std::ceil(4 * s * dpr)) + 2;
    struct Key {
        double s;
        qreal dpr;
        int fx, fy;
        bool control;
        QRgb accent;
        bool operator==(const Key&) const = default;
    };
    // Per thread: pictures may be drawn on several.
    thread_local std::vector<std::pair<Key, QImage>> stamps;
    // The accent colour is part of the key, so a theme change renders new stamps rather than
    // matching old ones.
    const Key key{s, dpr, int(fx * 8), int(fy * 8), control, KVTheme::accent().rgba()};
    auto it = std::find_if(stamps.begin(), stamps.end(), [&](const auto& e) { return e.first == key; });
    if (it == stamps.end()) {
        // Lookup is a linear search, so at 512 stamps the list is cleared whole to keep searches
        // short.
        if (stamps.size() >= 512) stamps.clear();
        QImage stamp(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        {
            QPainter sp(&stamp);
            sp.setRenderHint(QPainter::Antialiasing, true);
            // The handle is rendered at the stamp's centre plus the fractional offset, at device
            // scale, so stamping at the floored pixel reproduces its exact position.
            sp.translate(half + fx, half + fy);
            sp.scale(s * dpr, s * dpr);
            drawHandle(sp, QPointF(0, 0), control);
        }
        stamps.emplace_back(key, stamp);
        it = stamps.end() - 1;
    }
    QImage stamp = it->second;
    // With the ratio set, drawImage sizes the stamp in logical units, matching positions that are
    // divided by dpr below.
    stamp.setDevicePixelRatio(dpr);
    p.save();
    p.resetTransform();
    // With the transform reset, the floored device position minus half, divided by dpr, puts the
    // stamp's centre pixel on the handle.
    p.drawImage(QPointF((std::floor(c.x()) - half) / dpr, (std::floor(c.y()) - half) / dpr), stamp);
    p.restore();
}

}  // namespace

bool curveMode(const QString& name) {
    const QString n = name.toLower();
    return n.contains(QStringLiteral("bezier")) || n.contains(QStringLiteral("b-spline")) ||
           n.contains(QStringLiteral("3-point"));
}

bool isClosed(VectorShapeKind kind) { return kind == VectorShapeKind::polygon || kind == VectorShapeKind::star; }

QPolygonF viewPoints(const VectorObject& o, double pageHeight) {
    QPolygonF out;
    out.reserve(o.points.size());
    // Turned while a knob drag runs; the release keeps the turn in the points.
    const bool turned = std::isfinite(o.rotation) && o.rotation != 0;
    // A zero or non-finite rotation uses the stored points as they are. Subtracting from
    // pageHeight turns page y, which grows upward, into layer y, which grows downward.
    for (const QPointF& p : turned ? DesignEdits::turnedPoints(o) : o.points) out << QPointF(p.x(), pageHeight - p.y());
    return out;
}

QPainterPath outline(const VectorObject& o, double pageHeight) {
    const QPolygonF v = viewPoints(o, pageHeight);
    QPainterPath path;
    const int n = int(v.size());
    if (n == 0) return path;
    // Curve mode needs at least three points, and it never uses rings or closes the path. From
    // v[0], each pair (control, end) becomes a cubic whose second control is the pair's midpoint,
    // and a lone trailing point becomes a line. Five points give cubics through v1→v2 and v3→v4;
    // four points give one cubic and then a line to v3.
    if (curveMode(o.name) && n >= 3) {
        path.moveTo(v[0]);
        for (int i = 1; i < n;) {
            if (i + 1 < n) {
                path.cubicTo(v[i], (v[i] + v[i + 1]) / 2, v[i + 1]);
                i += 2;
            } else {
                path.lineTo(v[i]);
                break;
            }
        }
        return path;
    }
    const bool closed = isClosed(o.kind);
    const auto parts = rings(o, n);
    for (const auto& [a, b] : parts) {
        path.moveTo(v[a]);
        for (int i = a + 1; i < b; ++i) path.lineTo(v[i]);
        // Rings of a combined outline close each on its own; a run the knife
        // opened stays open.
        if (closed || (parts.size() > 1 && v[a] == v[b - 1])) path.closeSubpath();
    }
    return path;
}

std::optional<QPolygonF> arrowHead(const QPolygonF& v, double strokeW) {
    if (v.size() < 2) return std::nullopt;
    // The two barbs run back from the tip at ±0.4 radians about the direction of the last segment.
    // Their length L is four stroke widths, but at least 10; a stroke of 3 gives 12.
    const QPointF T = v[v.size() - 1], P = v[v.size() - 2];
    const double theta = std::atan2(T.y() - P.y(), T.x() - P.x());
    const double L = std::max(4 * strokeW, 10.0);
    QPolygonF head;
    head << T << QPointF(T.x() - L * std::cos(theta - 0.4), T.y() - L * std::sin(theta - 0.4))
         << QPointF(T.x() - L * std::cos(theta + 0.4), T.y() - L * std::sin(theta + 0.4));
    return head;
}

std::optional<QPointF> labelCentre(const VectorObject& o, const QPolygonF& v) {
    if (o.text.isEmpty()) return std::nullopt;
    // A scale bar's label sits half its width (at least 20) to the right of the first point and 12
    // above it. With no points it falls back to the origin.
    if (o.kind == VectorShapeKind::scaleBar) {
        if (v.isEmpty()) return QPointF(0, 0);
        return QPointF(v[0].x() + std::max(o.width * 0.5, 20.0), v[0].y() - 12);
    }
    if (o.kind != VectorShapeKind::dimension) return std::nullopt;
    // An "Angle" dimension labels its vertex, the second point. Other dimensions put the label 10
    // above the midpoint of the first two points.
    if (v.size() >= 3 && o.name == QStringLiteral("Angle")) return v[1];
    if (v.size() >= 2) return QPointF((v[0].x() + v[1].x()) / 2, (v[0].y() + v[1].y()) / 2 - 10);
    if (v.size() == 1) return v[0];
    return QPointF(0, 0);
}

QPointF insertionTarget(const PagePoints& points) {
    if (points.isEmpty()) return {};
    // The middle point is the fallback when there is one point or every segment has zero length.
    // Only a strictly longer segment replaces the target, so ties keep the first.
    QPointF target = points[points.size() / 2];
    double best = 0;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i], b = points[i + 1];
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (len > best) {
            best = len;
            target = (a + b) / 2;
        }
    }
    return target;
}

bool bandContains(const VectorObject& o, double pageHeight, QPointF layerPoint) {
    const QPolygonF v = viewPoints(o, pageHeight);
    if (v.isEmpty()) return false;
    QPainterPath line;
    // The band follows the raw points as an open straight polyline, whatever the kind or curve
    // mode. A width of 16 reaches 8 points on each side.
    line.addPolygon(polyline(v));
    QPainterPathStroker band;
    band.setWidth(16);
    band.setCapStyle(Qt::RoundCap);
    band.setJoinStyle(Qt::RoundJoin);
    if (band.createStroke(line).contains(layerPoint)) return true;
    // A single point has no stroke: its round cap is a 16-point disc.
    return v.size() == 1 && QLineF(v[0], layerPoint).length() <= 8;
}

// This is the same test paint uses to draw a handle as a control.
bool isControlHandle(const VectorObject& o, int index) { return curveMode(o.name) && index % 2 == 1; }

QPointF knobCentre(const VectorObject& o, double pageHeight) { return FreeTransformHandles::knobCentre(o, pageHeight); }

void paint(QPainter& p, const VectorObject& o, bool selected, double pageHeight, double drawnStrokeW) {
    const QPolygonF v = viewPoints(o, pageHeight);
    const QPainterPath path = outline(o, pageHeight);
    // A wire belongs to the schematic and keeps its legibility on the page.
    const bool schematic = o.kind == VectorShapeKind::circuit;
    const QColor stroke = schematic ? CircuitSymbolView::schematicInk(rgb(o.strokeR, o.strokeG, o.strokeB))
                                    : rgb(o.strokeR, o.strokeG, o.strokeB);
    const double strokeW = schematic ? CircuitSymbolView::schematicStrokeWidth(p, drawnStrokeW) : drawnStrokeW;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Only polygons and stars are filled, with fillOpacity as the alpha. Every kind is stroked
    // with round caps and joins.
    if (isClosed(o.kind)) p.fillPath(path, rgb(o.fillR, o.fillG, o.fillB, o.fillOpacity));
    QPen outlinePen(stroke, strokeW, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    outlinePen.setMiterLimit(10);
    p.strokePath(path, outlinePen);
    if (o.kind == VectorShapeKind::arrow)
        if (auto head = arrowHead(v, strokeW)) {
            QPainterPath h;
            h.addPolygon(*head);
            h.closeSubpath();
            p.fillPath(h, stroke);
        }
    if (auto at = labelCentre(o, v)) {
        p.setPen(stroke);
        // Labels are 10 page points, demi-bold, in the stroke colour, centred where labelCentre
        // says.
        drawCentredText(p, o.text, pageFont(10, QFont::DemiBold, p.device()), *at);
    }
    if (selected && !v.isEmpty()) {
        const QColor accent = KVTheme::accent();
        const bool curves = curveMode(o.name);
        const int n = int(v.size());
        // Dashed links join each control to its anchors: v0–v1–v2, then v2–v3–v4, and so on. A
        // trailing control links only back to its previous anchor.
        if (curves && n >= 3) {
            QPainterPath controls;
            for (int i = 1; i < n; i += 2) {
                controls.moveTo(v[i - 1]);
                controls.lineTo(v[i]);
                if (i + 1 < n) controls.lineTo(v[i + 1]);
            }
            p.strokePath(controls, dashed(KVTheme::withOpacity(accent, 0.65), 1, 3, 2));
        }
        for (int i = 0; i < n; ++i) paintHandle(p, v[i], curves && i % 2 == 1);
        // The box is the bounds of the points grown by 4 on every side, and it is drawn after the
        // handles.
        const QRectF box = v.boundingRect().adjusted(-4, -4, 4, 4);
        QPainterPath boxPath;
        boxPath.addRect(box);
        p.strokePath(boxPath, dashed(accent, 1.2, 4, 3));
    }
    p.restore();
}

}  // namespace PathObjectView
