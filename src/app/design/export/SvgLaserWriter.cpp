/*
 * Writes design objects as SVG elements in millimetres, flipping page y (which grows upwards)
 * against the page height because SVG y grows downwards. svgElement chooses an element by object
 * kind (rect, ellipse, polygon or path, text, dimension lines with their label, or a plain line)
 * and shares the Converter, colour and attribute helpers with textElement, which lays text out
 * through PageText. document wraps every object's element in an svg root whose viewBox equals its
 * millimetre size, so one user unit is one millimetre.
 */
#include "app/design/export/SvgLaserWriter.h"

#include "app/core/NumberText.h"
#include "app/design/export/LaserOutline.h"
#include "app/design/export/PageTextLayout.h"
#include "app/design/export/XmlText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace SvgLaserWriter {

namespace {

using NumberText::shortest;

// Builds ` name="value"` with its leading space; the value is written as given, so callers escape
// any free text first.
QString attr(const char* name, const QString& value) {
    return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
}

QString colour(double r, double g, double b) {
    // Cut towards zero, kept to a byte so a stray component never writes a malformed colour.
    auto byte = [](double c) { return std::clamp(std::isfinite(c) ? int(c * 255) : 0, 0, 255); };
    return QString::asprintf("#%02X%02X%02X", byte(r), byte(g), byte(b));
}

// Converts page points to the chosen unit and flips y; with millimetres and a 297 mm page, point
// (72, 72) becomes 25.4 and 297 − 25.4 = 271.6.
struct Converter {
    double pageHeightMM;
    DesignUnit unit;
    double len(double points) const { return fromPoints(unit, points); }
    QString pair(QPointF p, const char* joiner) const {
        return shortest(len(p.x())) + QLatin1String(joiner) + shortest(pageHeightMM - len(p.y()));
    }
};

// Every ring becomes its own subpath starting with M, then one L per further point, so separate
// islands and holes stay apart in one d attribute.
QString pathData(const std::vector<PagePoints>& rings, const Converter& cv) {
    QStringList parts;
    for (const PagePoints& ring : rings) {
        parts << QLatin1String("M ") + cv.pair(ring.front(), " ");
        for (qsizetype i = 1; i < ring.size(); ++i) parts << QLatin1String("L ") + cv.pair(ring[i], " ");
    }
    return parts.join(QLatin1Char(' '));
}

// The page's own layout: its family, weight and fitted size, each line at its
// baseline, cut to the frame's room where the page cuts it.
QString textElement(const VectorObject& o, const Converter& cv, const QString& colour, const QString& turn) {
    // One call to PageText::layout supplies lines, baselines, room, family, weight and size, so
    // the SVG repeats the page's own fitting.
    const std::shared_ptr<const PageText::Layout> laid = PageText::layout(o);
    const QTransform toPage = PageText::localToPage(o, false);
    auto svgPoint = [&](QPointF local) {
        const QPointF p = toPage.map(local);
        return QPointF(cv.len(p.x()), cv.pageHeightMM - cv.len(p.y()));
    };
    // Without lines, the text element is anchored at the room's top-left corner.
    const QPointF first = svgPoint(laid->lines.empty() ? laid->room.topLeft() : laid->lines.front().baseline);
    QString clip, clipRef;
    if (laid->overflows) {
        // Flipping y swaps the corners' vertical order, so the rectangle is normalised to a
        // positive height.
        const QRectF room = QRectF(svgPoint(laid->room.topLeft()), svgPoint(laid->room.bottomRight())).normalized();
        // The object's UUID makes the clip id unique within the file, so two overflowing texts
        // never share a clip.
        const QString id = QStringLiteral("room-") + o.id.toString(QUuid::WithoutBraces);
        clip = QLatin1String("<clipPath") + attr("id", id) + QLatin1String("><rect") + attr("x", shortest(room.x())) +
               attr("y", shortest(room.y())) + attr("width", shortest(room.width())) +
               attr("height", shortest(room.height())) + QLatin1String(" /></clipPath>");
        clipRef = attr("clip-path", QLatin1String("url(#") + id + QLatin1Char(')'));
    }
    // The family is quoted with a sans-serif fallback, then escaped as an attribute, so a quote in
    // the name cannot end the value.
    const QString family = QLatin1Char('\'') + laid->family + QLatin1String("', sans-serif");
    QString out = clip + QLatin1String("<text") + attr("x", shortest(first.x())) + attr("y", shortest(first.y())) +
                  attr("fill", colour) + attr("font-family", XmlText::escapedAttribute(family)) +
                  attr("font-weight", QString::number(laid->weight)) +
                  attr("font-size", shortest(cv.len(laid->size))) + attr("xml:space", QStringLiteral("preserve")) + turn +
                  clipRef + QLatin1Char('>');
    // A single line goes directly into the text element; its x and y already place it.
    if (laid->lines.size() == 1) return out + XmlText::escapedContent(laid->lines.front().text) + QLatin1String("</text>");
    // SVG runs line breaks together: each line is a span at its own baseline.
    for (const PageText::Line& line : laid->lines) {
        const QPointF at = svgPoint(line.baseline);
        out += QLatin1String("<tspan") + attr("x", shortest(at.x())) + attr("y", shortest(at.y())) + QLatin1Char('>') +
               XmlText::escapedContent(line.text) + QLatin1String("</tspan>");
    }
    return out + QLatin1String("</text>");
}

}  // namespace

// X, W and Hh are in the output unit; Y is the frame's top edge in SVG terms.
QString svgElement(const VectorObject& o, double pageHeightMM, DesignUnit unit) {
    const Converter cv{pageHeightMM, unit};
    const double X = cv.len(o.x), W = cv.len(o.width), Hh = cv.len(o.height);
    // The page y is the frame's bottom edge, so the SVG top is the page height minus the converted
    // top: y 0 and height 72 pt on a 297 mm page give 297 − 25.4 = 271.6.
    const double Y = pageHeightMM - cv.len(o.y + o.height);
    // A fill opacity of 0.01 or less counts as no fill; the opacity itself is not written.
    const QString fill = o.fillOpacity > 0.01 ? colour(o.fillR, o.fillG, o.fillB) : QStringLiteral("none");
    const QString stroke = colour(o.strokeR, o.strokeG, o.strokeB);
    // The stroke width is in millimetres with three decimals, whatever unit the lengths use.
    const QString sw = NumberText::fixed(o.strokeWidthMM, 3);
    // SVG's y grows downwards, so the page's counter-clockwise angle is negated.
    const QString turn = o.rotation != 0 && std::isfinite(o.rotation)
                             ? attr("transform", QLatin1String("rotate(") + shortest(-o.rotation) + QLatin1Char(' ') +
                                                     shortest(X + W / 2) + QLatin1Char(' ') + shortest(Y + Hh / 2) +
                                                     QLatin1Char(')'))
                             : QString();
    const QString lead = QStringLiteral("\n  ");
    // Two or more own points make open kinds and circuit parts draw as a path instead of their
    // frame.
    const bool ownPath = o.points.size() >= 2;

    auto rect = [&] {
        return lead + QLatin1String("<rect") + attr("x", shortest(X)) + attr("y", shortest(Y)) +
               attr("width", shortest(W)) + attr("height", shortest(Hh)) + attr("fill", fill) + attr("stroke", stroke) +
               attr("stroke-width", sw) + turn + QLatin1String(" />");
    };
    // Path elements take no transform attribute, so the rings' points are used as they stand.
    auto path = [&](const QString& fillValue) {
        return lead + QLatin1String("<path") + attr("d", pathData(LaserOutline::pointRings(o), cv)) +
               attr("fill", fillValue) + attr("stroke", stroke) + attr("stroke-width", sw) + QLatin1String(" />");
    };

    if (LaserOutline::isFramedRectKind(o.kind)) return rect();
    switch (o.kind) {
    case VectorShapeKind::ellipse:
        return lead + QLatin1String("<ellipse") + attr("cx", shortest(X + W / 2)) + attr("cy", shortest(Y + Hh / 2)) +
               attr("rx", shortest(W / 2)) + attr("ry", shortest(Hh / 2)) + attr("fill", fill) +
               attr("stroke", stroke) + attr("stroke-width", sw) + turn + QLatin1String(" />");
    case VectorShapeKind::polygon:
    case VectorShapeKind::star: {
        std::vector<PagePoints> rings;
        // Fewer than three own points give the kind's regular outline, turned explicitly because
        // the polygon element takes no transform either.
        if (o.points.size() >= 3) rings = LaserOutline::pointRings(o);
        else rings.push_back(LaserOutline::turned(o, LaserOutline::regularOutline(o)));
        if (rings.size() > 1) return path(fill);  // islands and holes need separate subpaths
        QStringList pts;
        // An empty ring list yields a polygon with no points rather than a read of a missing ring.
        for (const QPointF& p : rings.empty() ? PagePoints{} : rings.front()) pts << cv.pair(p, ",");
        return lead + QLatin1String("<polygon") + attr("points", pts.join(QLatin1Char(' '))) + attr("fill", fill) +
               attr("stroke", stroke) + attr("stroke-width", sw) + QLatin1String(" />");
    }
    // Text is filled with the stroke colour and rotated by the same transform as the frame.
    case VectorShapeKind::text: return lead + textElement(o, cv, stroke, turn);
    case VectorShapeKind::dimension: {
        // Annotation: its lines and its label, in its own colour.
        QString out = lead + QLatin1String("<path") + attr("d", pathData(LaserOutline::dimensionLines(o), cv)) +
                      attr("fill", QStringLiteral("none")) + attr("stroke", stroke) + attr("stroke-width", sw) +
                      QLatin1String(" />");
        if (const auto label = LaserOutline::dimensionLabel(o)) {
            const double size = cv.len(label->size);
            const QPointF c(cv.len(label->centre.x()), pageHeightMM - cv.len(label->centre.y()));
            // Lowering the baseline by 0.35 of the size centres the label vertically on its point;
            // a 3 mm label moves down 1.05 mm, and text-anchor centres it horizontally.
            out += lead + QLatin1String("<text") + attr("x", shortest(c.x())) + attr("y", shortest(c.y() + 0.35 * size)) +
                   attr("fill", stroke) + attr("font-size", shortest(size)) + attr("text-anchor", QStringLiteral("middle")) +
                   (label->degrees != 0 ? attr("transform", QLatin1String("rotate(") + shortest(-label->degrees) +
                                                                QLatin1Char(' ') + shortest(c.x()) + QLatin1Char(' ') +
                                                                shortest(c.y()) + QLatin1Char(')'))
                                        : QString()) +
                   QLatin1Char('>') + XmlText::escapedContent(label->text) + QLatin1String("</text>");
        }
        return out;
    }
    case VectorShapeKind::circuit:
        if (ownPath) return path(QStringLiteral("none"));
        // A part without its own path is drawn as its frame, fill included.
        return rect();
    default:
        if (ownPath) return path(QStringLiteral("none"));
        // These kinds keep an unfilled frame even without points.
        if (LaserOutline::drawsFrameWithoutPoints(o.kind))
            return lead + QLatin1String("<rect") + attr("x", shortest(X)) + attr("y", shortest(Y)) +
                   attr("width", shortest(W)) + attr("height", shortest(Hh)) + attr("fill", QStringLiteral("none")) +
                   attr("stroke", stroke) + attr("stroke-width", sw) + turn + QLatin1String(" />");
        // Otherwise a diagonal from the frame's bottom-left (X, Y + Hh) to its top-right (X + W,
        // Y).
        return lead + QLatin1String("<line") + attr("x1", shortest(X)) + attr("y1", shortest(Y + Hh)) +
               attr("x2", shortest(X + W)) + attr("y2", shortest(Y)) + attr("stroke", stroke) +
               attr("stroke-width", sw) + turn + QLatin1String(" />");
    }
}

QByteArray document(const VectorDocument& doc) {
    // Width, height and viewBox share the same numbers, so lengths written in millimetres need no
    // further scaling.
    const QString w = shortest(doc.pageWidthMM), h = shortest(doc.pageHeightMM);
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out += QLatin1String("<svg") + attr("xmlns", QStringLiteral("http://www.w3.org/2000/svg")) +
           attr("width", w + QLatin1String("mm")) + attr("height", h + QLatin1String("mm")) +
           attr("viewBox", QLatin1String("0 0 ") + w + QLatin1Char(' ') + h) + QLatin1String(">\n");
    out += QStringLiteral("<!-- Quilmar Studio laser export \u00B7 units=mm -->");
    for (const VectorObject& o : doc.objects) out += svgElement(o, doc.pageHeightMM, DesignUnit::millimeters);
    out += QLatin1String("\n</svg>\n");
    // The XML declaration promises UTF-8, which toUtf8 delivers.
    return out.toUtf8();
}

}  // namespace SvgLaserWriter
