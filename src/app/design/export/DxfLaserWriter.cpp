#include "app/design/export/DxfLaserWriter.h"

#include "app/core/NumberText.h"
#include "app/design/export/LaserOutline.h"
#include "app/design/export/PageTextLayout.h"

#include <cmath>

namespace DxfLaserWriter {

namespace {

using LaserOutline::toMM;
using NumberText::shortest;

constexpr double kPi = 3.14159265358979323846;

// The cut stays on layer 0; lettering and dimensions each on a layer of their
// own, so a laser program can engrave or skip them.
constexpr const char* kCutLayer = "0";
constexpr const char* kTextLayer = "TEXT";
constexpr const char* kDimensionLayer = "DIMENSIONS";
// The text style of the page's lettering: its font family, as CAD programs
// keep a TrueType family, in the style's extended data.
const QString kPageStyle = QStringLiteral("PAGE");

// A group-1 string of this file's version: one line, no control characters,
// everything beyond ASCII as \U+XXXX (UTF-16 units).
QString dxfText(const QString& line) {
    QString out;
    for (QChar c : line) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F) continue;
        if (u < 0x80) out += c;
        else out += QLatin1String("\\U+") + QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    }
    return out.trimmed().isEmpty() ? QString() : out;
}

QString styleTables(const QString& family, bool bold) {
    // Bold adds 0x1000000 to the flags (italic 0x2000000); 34 is the family's pitch and kind.
    const qint64 flags = 34 + (bold ? 0x1000000 : 0);
    return QStringLiteral("0\nSECTION\n2\nTABLES\n"
                          "0\nTABLE\n2\nAPPID\n5\n10\n100\nAcDbSymbolTable\n70\n1\n"
                          "0\nAPPID\n5\n11\n100\nAcDbSymbolTableRecord\n100\nAcDbRegAppTableRecord\n2\nACAD\n70\n0\n"
                          "0\nENDTAB\n"
                          "0\nTABLE\n2\nSTYLE\n5\n12\n100\nAcDbSymbolTable\n70\n1\n"
                          "0\nSTYLE\n5\n13\n100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\n%1\n70\n0\n"
                          "40\n0.0\n41\n1.0\n50\n0.0\n71\n0\n42\n2.5\n3\n\n4\n\n1001\nACAD\n1000\n%2\n1071\n%3\n"
                          "0\nENDTAB\n0\nENDSEC\n")
        .arg(kPageStyle, dxfText(family), QString::number(flags));
}

class Entities {
public:
    QString text;
    // The page's font, named by the text style its lettering uses.
    QString pageFamily;
    bool pageBold = false;

    void polyline(const PagePoints& pagePoints, bool closed, const char* layer = kCutLayer) {
        std::vector<QPointF> mm;
        mm.reserve(std::size_t(pagePoints.size()));
        for (const QPointF& p : pagePoints) mm.emplace_back(toMM(p.x()), toMM(p.y()));
        text += lwpolyline(mm, closed, nextHandle(), QLatin1String(layer));
    }
    // One line of lettering at a page point: its left baseline end, or its
    // middle when centred; size and angle as the page has them.
    void lettering(const QString& line, QPointF at, double sizePoints, double degrees, bool centred, const char* layer,
                   const QString& style = {}) {
        const QString value = dxfText(line);
        if (value.isEmpty()) return;
        const QString x = shortest(toMM(at.x())), y = shortest(toMM(at.y()));
        text += QStringLiteral("0\nTEXT\n5\n%1\n100\nAcDbEntity\n8\n%2\n100\nAcDbText\n10\n%3\n20\n%4\n30\n0.0\n40\n%5\n1\n%6\n")
                    .arg(nextHandle(), QLatin1String(layer), x, y, shortest(toMM(sizePoints)), value);
        if (!style.isEmpty()) text += QLatin1String("7\n") + style + QLatin1Char('\n');
        if (degrees != 0 && std::isfinite(degrees)) text += QLatin1String("50\n") + shortest(degrees) + QLatin1Char('\n');
        if (centred) text += QStringLiteral("72\n1\n11\n%1\n21\n%2\n31\n0.0\n").arg(x, y);
        text += QLatin1String("100\nAcDbText\n");
        if (centred) text += QLatin1String("73\n2\n");
    }
    void circle(double cx, double cy, double r) {
        text += QStringLiteral("0\nCIRCLE\n5\n%1\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n%2\n20\n%3\n30\n0.0\n40\n%4\n")
                    .arg(nextHandle(), shortest(cx), shortest(cy), shortest(r));
    }

private:
    int handle_ = 0x100;
    QString nextHandle() { return QString::number(handle_++, 16).toUpper(); }
};

PagePoints frameRing(const VectorObject& o) {
    const PagePoints ring{QPointF(o.x, o.y), QPointF(o.x + o.width, o.y), QPointF(o.x + o.width, o.y + o.height),
                          QPointF(o.x, o.y + o.height), QPointF(o.x, o.y)};
    return LaserOutline::turned(o, ring);
}

bool sameEnds(const PagePoints& ring) {
    return ring.size() >= 3 && std::abs(ring.front().x() - ring.back().x()) < 1e-9 &&
           std::abs(ring.front().y() - ring.back().y()) < 1e-9;
}

void writeObject(const VectorObject& o, Entities& out) {
    if (LaserOutline::isAnnotation(o)) {
        for (const PagePoints& line : LaserOutline::dimensionLines(o)) out.polyline(line, sameEnds(line), kDimensionLayer);
        if (const auto label = LaserOutline::dimensionLabel(o))
            out.lettering(label->text, label->centre, label->size, o.rotation, true, kDimensionLayer);
        return;
    }
    if (o.kind == VectorShapeKind::text) {
        // The letters where the page shows them, not the frame. A TEXT's
        // height is the height of its capitals.
        const std::shared_ptr<const PageText::Layout> laid = PageText::layout(o);
        if (out.pageFamily.isEmpty()) {
            out.pageFamily = laid->family;
            out.pageBold = laid->weight >= 600;
        }
        for (const LaserOutline::TextLine& line : LaserOutline::textLines(o)) {
            const PagePoints at = LaserOutline::turned(o, {line.baseline});
            out.lettering(line.text, at.front(), line.capHeight, o.rotation, false, kTextLayer, kPageStyle);
        }
        return;
    }
    if (LaserOutline::isFramedRectKind(o.kind)) return out.polyline(frameRing(o), true);
    if (o.kind == VectorShapeKind::ellipse) {
        const double x = toMM(o.x), y = toMM(o.y), w = toMM(o.width), h = toMM(o.height);
        if (std::abs(w - h) < 0.01) return out.circle(x + w / 2, y + w / 2, w / 2);
        PagePoints ring;
        for (int i = 0; i <= 32; ++i) {
            const double t = 2 * kPi * i / 32;
            ring.append(QPointF(o.x + o.width / 2 + o.width * std::cos(t) / 2,
                                o.y + o.height / 2 + o.height * std::sin(t) / 2));
        }
        return out.polyline(LaserOutline::turned(o, ring), true);
    }
    if (o.points.size() < 2) return out.polyline(frameRing(o), true);
    // Outlines close; strokes (lines, freehand, wires) stay open unless they end where they began.
    const bool closedKind = o.kind == VectorShapeKind::polygon || o.kind == VectorShapeKind::star;
    for (const PagePoints& ring : LaserOutline::pointRings(o)) out.polyline(ring, closedKind || sameEnds(ring));
}

}  // namespace

QString lwpolyline(const std::vector<QPointF>& pointsMM, bool closed, const QString& handle, const QString& layer) {
    QString s = QStringLiteral("0\nLWPOLYLINE\n5\n%1\n100\nAcDbEntity\n8\n%4\n100\nAcDbPolyline\n90\n%2\n70\n%3\n")
                    .arg(handle)
                    .arg(pointsMM.size())
                    .arg(closed ? 1 : 0)
                    .arg(layer);
    for (const QPointF& p : pointsMM)
        s += QLatin1String("10\n") + shortest(p.x()) + QLatin1String("\n20\n") + shortest(p.y()) + QLatin1Char('\n');
    return s;
}

QByteArray document(const VectorDocument& doc) {
    Entities entities;
    for (const VectorObject& o : doc.objects) writeObject(o, entities);
    QString out = QStringLiteral("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n");
    if (!entities.pageFamily.isEmpty()) out += styleTables(entities.pageFamily, entities.pageBold);
    out += QLatin1String("0\nSECTION\n2\nENTITIES\n");
    out += entities.text;
    out += QLatin1String("0\nENDSEC\n0\nEOF\n");
    return out.toUtf8();
}

}  // namespace DxfLaserWriter
