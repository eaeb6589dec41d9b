/*
 * Turns each vector object into the outlines the laser writers stroke, in page points with y up:
 * flattened point rings, regular polygon and star outlines, text lines and glyph outlines from the
 * page's text layout, and dimension lines with their labels. An object's rotation is a turn about
 * its frame centre from turnOf. Point rings and text outlines come back already turned, while
 * frames, ellipses and regular outlines are turned once at the end of pagePath. Dimensions get an
 * empty pagePath and are drawn through annotationPath instead.
 */
#include "app/design/export/LaserOutline.h"

#include "app/design/export/PageTextLayout.h"

#include "app/design/model/CurveFlattening.h"
#include "app/design/model/DesignGeometry.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace LaserOutline {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Open polyline through the points in order, never closed. An empty list gives an empty path and
// one point gives a lone moveTo. A ring is shut only when its last point repeats its first, as in
// regularOutline.
QPainterPath polyline(const PagePoints& points) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.front());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

}  // namespace

double toMM(double points) { return points * 25.4 / 72.0; }

bool isFramedRectKind(VectorShapeKind kind) {
    switch (kind) {
    case VectorShapeKind::rectangle:
    case VectorShapeKind::photo:
    case VectorShapeKind::graphPaper:
    case VectorShapeKind::basicShape:
    case VectorShapeKind::extruded: return true;
    default: return false;
    }
}

bool isPathKind(VectorShapeKind kind) {
    switch (kind) {
    case VectorShapeKind::line:
    case VectorShapeKind::freehand:
    case VectorShapeKind::dimension:
    case VectorShapeKind::spiral:
    case VectorShapeKind::arrow:
    case VectorShapeKind::connector:
    case VectorShapeKind::scaleBar: return true;
    default: return false;
    }
}

bool drawsFrameWithoutPoints(VectorShapeKind kind) {
    switch (kind) {
    case VectorShapeKind::freehand:
    case VectorShapeKind::line:
    case VectorShapeKind::arrow:
    case VectorShapeKind::connector: return true;
    default: return false;
    }
}

// A zero or non-finite rotation gives identity, so a NaN angle never reaches the transform. The
// steps apply right to left: move the centre to the origin, rotate, move back. With the centre at
// (50,50) and rotation 90, the point (60,50) maps to (50,60).
QTransform turnOf(const VectorObject& object) {
    if (object.rotation == 0 || !std::isfinite(object.rotation)) return {};
    const QPointF c = object.frame().center();
    QTransform t;
    t.translate(c.x(), c.y());
    // Angles grow counter-clockwise on the page, as the artboard draws and the
    // rotate drag measures them; y grows upwards here.
    t.rotate(object.rotation);
    t.translate(-c.x(), -c.y());
    return t;
}

// Returns the input itself when there is no turn, so unrotated objects skip the copy.
PagePoints turned(const VectorObject& object, const PagePoints& points) {
    const QTransform t = turnOf(object);
    if (t.isIdentity()) return points;
    PagePoints out;
    out.reserve(points.size());
    for (const QPointF& p : points) out.append(t.map(p));
    return out;
}

// Only ring starts that rise strictly and lie inside the points are kept, so duplicate, zero,
// descending or out-of-range starts are dropped. With 10 points and ringStarts {4, 4, 12}, starts
// become {0, 4, 10}, giving rings [0,4) and [4,10). Each ring is flattened from a copy holding
// just its points with no ring starts. It is turned with the whole object's frame, so every ring
// turns about the same centre.
std::vector<PagePoints> pointRings(const VectorObject& object) {
    std::vector<PagePoints> rings;
    std::vector<qsizetype> starts{0};
    for (std::int64_t s : object.ringStarts)
        if (s > starts.back() && s < object.points.size()) starts.push_back(qsizetype(s));
    starts.push_back(object.points.size());
    for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
        VectorObject ring = object;
        ring.points = object.points.mid(starts[r], starts[r + 1] - starts[r]);
        ring.ringStarts.clear();
        PagePoints drawn = turned(object, CurveFlattening::drawnPoints(ring));
        if (!drawn.isEmpty()) rings.push_back(std::move(drawn));
    }
    return rings;
}

// Vertices sit on the ellipse inscribed in the frame. The first vertex is at angle −π/2, at (cx,
// cy − ry). A star doubles the count and pulls every odd vertex in to 0.45 of the half-axes, so a
// 5-sided star gives 10 vertices 36° apart.
PagePoints regularOutline(const VectorObject& object) {
    const double cx = object.x + object.width / 2, cy = object.y + object.height / 2;
    const double rx = object.width / 2, ry = object.height / 2;
    const bool star = object.kind == VectorShapeKind::star;
    const std::int64_t base = DesignGeometry::clampSides(object.sides);
    const std::int64_t n = star ? 2 * base : base;
    PagePoints out;
    out.reserve(qsizetype(n + 1));
    for (std::int64_t i = 0; i < n; ++i) {
        const double a = 2 * kPi * double(i) / double(n) - kPi / 2;
        const double r = star && (i % 2 == 1) ? 0.45 : 1.0;
        out.append(QPointF(cx + r * rx * std::cos(a), cy + r * ry * std::sin(a)));
    }
    out.append(out.front());
    return out;
}

// Baselines are mapped with localToPage(object, false), so they are placed on the page but not
// turned. Every line carries the layout's single fitted size and cap height.
std::vector<TextLine> textLines(const VectorObject& object) {
    std::vector<TextLine> out;
    const std::shared_ptr<const PageText::Layout> laid = PageText::layout(object);
    const QTransform toPage = PageText::localToPage(object, false);
    for (const PageText::Line& line : laid->lines)
        out.push_back({line.text, toPage.map(line.baseline), laid->size, laid->capHeight});
    return out;
}

namespace {

// Glyphs are laid out at a fixed pixel size, then scaled to the size in points.
constexpr int kLayoutPixels = 100;

QFont layoutFont() {
    QFont font;
    font.setPixelSize(kLayoutPixels);
    return font;
}

// The line's glyphs with the left end of the baseline at the origin, in page
// points (y up).
QPainterPath lineGlyphs(const QString& text, double size) {
    // addText puts the left end of the baseline at (0,0). Scaling by k = size / 100 brings the
    // 100-pixel glyphs to the asked size, so size 10 gives k = 0.1. The negative y scale flips
    // them into y-up space.
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, 0), layoutFont(), text);
    const double k = size / kLayoutPixels;
    return QTransform::fromScale(k, -k).map(glyphs);  // layout y grows downwards, the page's upwards
}

// 10 pt letters centred 10 pt above the line, as the page shows a dimension.
constexpr double kLabelSize = 10;
constexpr double kLabelRise = 10;
// 1.5 mm ticks at the ends of a dimension drawn from its frame.
constexpr double kTick = 1.5 * 72.0 / 25.4;

}  // namespace

// PageText::outline already maps into page points with the object's turn, so callers must not turn
// it again.
QPainterPath textOutline(const VectorObject& object) { return PageText::outline(object); }

bool isAnnotation(const VectorObject& object) { return object.kind == VectorShapeKind::dimension; }

// Points, when there are at least two, give turned rings directly. Otherwise the normalized
// frame's top(), its smallest y, is the lower edge in y-up space, and ticks rise from both of its
// ends. Each tick is at most the frame height, so a frame 2 pt high gets 2 pt ticks instead of
// about 4.25 pt.
std::vector<PagePoints> dimensionLines(const VectorObject& object) {
    if (object.points.size() >= 2) return pointRings(object);
    const QRectF f = object.frame().normalized();
    const double tick = std::min(kTick, f.height());
    std::vector<PagePoints> out{
        PagePoints{f.topLeft(), f.topRight()},
        PagePoints{f.topLeft(), f.topLeft() + QPointF(0, tick)},
        PagePoints{f.topRight(), f.topRight() + QPointF(0, tick)},
    };
    for (PagePoints& line : out) line = turned(object, line);
    return out;
}

// Control characters such as line breaks and tabs are removed, and whitespace-only text gives no
// label. An "Angle" dimension with three or more points labels its middle point p[1]. Two points
// place the label 10 pt above their midpoint, so (0,0) and (100,0) give (50,10). Otherwise it goes
// 10 pt above the centre of the frame's lower edge. The spot is then turned, and a non-finite
// angle writes 0°.
std::optional<Label> dimensionLabel(const VectorObject& object) {
    QString text = object.text;
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    if (text.trimmed().isEmpty()) return std::nullopt;
    QPointF at;
    const PagePoints& p = object.points;
    if (p.size() >= 3 && object.name == QStringLiteral("Angle")) {
        at = p[1];
    } else if (p.size() >= 2) {
        at = (p[0] + p[1]) / 2 + QPointF(0, kLabelRise);
    } else {
        const QRectF f = object.frame().normalized();
        at = QPointF(f.center().x(), f.top() + kLabelRise);
    }
    const double degrees = std::isfinite(object.rotation) ? object.rotation : 0;
    return Label{text, turned(object, {at}).front(), kLabelSize, degrees};
}

// Applied right to left: the glyph box's centre is moved to the origin, rotated there, then moved
// onto the label's centre. So the text spins about its own middle.
QPainterPath labelOutline(const Label& label) {
    const QPainterPath glyphs = lineGlyphs(label.text, label.size);
    const QRectF box = glyphs.boundingRect();
    QTransform place;
    place.translate(label.centre.x(), label.centre.y());
    place.rotate(label.degrees);
    place.translate(-box.center().x(), -box.center().y());
    return place.map(glyphs);
}

QPainterPath annotationPath(const VectorObject& object) {
    QPainterPath path;
    for (const PagePoints& line : dimensionLines(object)) path.addPath(polyline(line));
    if (const auto label = dimensionLabel(object)) path.addPath(labelOutline(*label));
    return path;
}

// The order of these tests decides which geometry wins. Framed kinds ignore any points they have.
// A circuit uses its frame only when it has fewer than two points. A polygon or star needs at
// least three points before its own rings replace the regular outline. A kind with none of these
// gets a diagonal across its frame. Branches that return early are already turned; the rest are
// turned once below.
QPainterPath pagePath(const VectorObject& object) {
    QPainterPath path;
    if (isAnnotation(object)) return path;
    const QRectF frame = object.frame();
    const bool ownPath = object.points.size() >= 2;
    if (isFramedRectKind(object.kind) || (object.kind == VectorShapeKind::circuit && !ownPath)) {
        path.addRect(frame);
    } else if (object.kind == VectorShapeKind::ellipse) {
        path.addEllipse(frame);
    } else if (object.kind == VectorShapeKind::text) {
        return textOutline(object);  // already turned
    } else if (object.kind == VectorShapeKind::polygon || object.kind == VectorShapeKind::star) {
        if (object.points.size() >= 3) {
            for (const PagePoints& ring : pointRings(object)) path.addPath(polyline(ring));
            return path;  // already turned
        }
        path = polyline(regularOutline(object));
    } else if (ownPath) {
        for (const PagePoints& ring : pointRings(object)) path.addPath(polyline(ring));
        return path;
    } else if (drawsFrameWithoutPoints(object.kind)) {
        path.addRect(frame);
    } else {
        path.moveTo(object.x, object.y);
        path.lineTo(object.x + object.width, object.y + object.height);
    }
    return turnOf(object).map(path);
}

}  // namespace LaserOutline
