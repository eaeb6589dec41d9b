/*
 * Writes a PCBBoard in millimetres as DXF entities, as an SVG drawing and as a Gerber copper
 * layer. Each format is first built as UTF-8 bytes, and the write functions then store those bytes
 * through FileOps' atomic write. A failed write becomes LaserExportError code 0 carrying FileOps'
 * message. The board's y grows upwards. The SVG flips it against the board height, while DXF and
 * Gerber keep it as it is.
 */
#include "app/design/export/PcbWriters.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/export/XmlText.h"
#include "platform/system/FileOps.h"

#include <QStringList>

#include <cmath>
#include <map>
#include <utility>

namespace PcbWriters {

namespace {

// Always four decimals, zeros kept, so 1.5 is written as 1.5000.
QString f4(double v) { return QString::asprintf("%.4f", v); }

// Nanometres, halves away from zero, at least nine digits.
QString gerberNumber(double mm) {
    const double nm = mm * 1000000.0;
    const long long v = std::llround(nm);
    return QString::asprintf("%09lld", v);
}

// The value is inserted as given, and callers pass only numbers and fixed strings; text content
// goes through XmlText instead.
QString attr(const char* name, const QString& value) {
    return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
}

// Builds the DXF as alternating group-code and value lines. Each entity gets the next handle from
// one counter, so handles are unique within one instance.
class DxfEntities {
public:
    QStringList lines;
    // Group 90 holds the vertex count and group 70 holds 1 for a closed outline. The vertices
    // follow as 10/20 x and y pairs.
    void polyline(const char* layer, const QList<QPointF>& points, bool closed) {
        lines << QStringLiteral("0") << QStringLiteral("LWPOLYLINE") << QStringLiteral("5") << handle()
              << QStringLiteral("100") << QStringLiteral("AcDbEntity") << QStringLiteral("8") << QLatin1String(layer)
              << QStringLiteral("100") << QStringLiteral("AcDbPolyline") << QStringLiteral("90")
              << QString::number(points.size()) << QStringLiteral("70") << (closed ? QStringLiteral("1") : QStringLiteral("0"));
        for (const QPointF& p : points) lines << QStringLiteral("10") << f4(p.x()) << QStringLiteral("20") << f4(p.y());
    }
    // Every label goes on layer SILK, at z 0 and height 0.8.
    void text(double x, double y, const QString& value) {
        QString oneLine = value;
        // A group value is one line: breaks would be read as the next group code.
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << QStringLiteral("0") << QStringLiteral("TEXT") << QStringLiteral("5") << handle() << QStringLiteral("100")
              << QStringLiteral("AcDbEntity") << QStringLiteral("8") << QStringLiteral("SILK") << QStringLiteral("100")
              << QStringLiteral("AcDbText") << QStringLiteral("10") << f4(x) << QStringLiteral("20") << f4(y)
              << QStringLiteral("30") << QStringLiteral("0.0") << QStringLiteral("40") << QStringLiteral("0.8")
              << QStringLiteral("1") << oneLine << QStringLiteral("100") << QStringLiteral("AcDbText");
    }

private:
    // Handles start at hexadecimal 100 and rise by one, in upper case, so the eleventh is "10A".
    int next_ = 0x100;
    QString handle() { return QString::number(next_++, 16).toUpper(); }
};

void write(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!FileOps::writeFileAtomically(path, bytes, &error)) throw LaserExportError(0, error);
}

}  // namespace

// The board outline is a closed rectangle from the origin. Each pad becomes a closed rectangle
// centred on its point, each trace an open polyline, and each silk label a TEXT entity. Lines are
// joined with single newlines, and nothing follows EOF.
QByteArray dxf(const PCBBoard& b) {
    DxfEntities e;
    e.lines << QStringLiteral("0") << QStringLiteral("SECTION") << QStringLiteral("2") << QStringLiteral("HEADER")
            << QStringLiteral("9") << QStringLiteral("$ACADVER") << QStringLiteral("1") << QStringLiteral("AC1015")
            << QStringLiteral("9") << QStringLiteral("$INSUNITS") << QStringLiteral("70") << QStringLiteral("4")
            << QStringLiteral("0") << QStringLiteral("ENDSEC") << QStringLiteral("0") << QStringLiteral("SECTION")
            << QStringLiteral("2") << QStringLiteral("ENTITIES");
    e.polyline("BOARD", {QPointF(0, 0), QPointF(b.widthMM, 0), QPointF(b.widthMM, b.heightMM), QPointF(0, b.heightMM)},
               true);
    for (const PCBPad& p : b.pads) {
        const double l = p.xMM - p.wMM / 2, r = p.xMM + p.wMM / 2, lo = p.yMM - p.hMM / 2, hi = p.yMM + p.hMM / 2;
        e.polyline("COPPER", {QPointF(l, lo), QPointF(r, lo), QPointF(r, hi), QPointF(l, hi)}, true);
    }
    for (const PCBTrace& t : b.traces) e.polyline("COPPER", t.pointsMM, false);
    for (const PCBSilkLabel& s : b.silk) e.text(s.xMM, s.yMM, s.refDes);
    e.lines << QStringLiteral("0") << QStringLiteral("ENDSEC") << QStringLiteral("0") << QStringLiteral("EOF");
    return e.lines.join(QLatin1Char('\n')).toUtf8();
}

// Width and height are in mm with a matching viewBox, so one user unit is 1 mm. The y flip means a
// pad at y 10 with height 2 on a 50 mm board gets a top edge at y 39. The drawing order is board,
// traces, pads, then silk, so pads cover trace ends and labels sit on top.
QByteArray svg(const PCBBoard& b) {
    const double H = b.heightMM;
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out += QLatin1String("<svg") + attr("xmlns", QStringLiteral("http://www.w3.org/2000/svg")) +
           attr("width", f4(b.widthMM) + QLatin1String("mm")) + attr("height", f4(H) + QLatin1String("mm")) +
           attr("viewBox", QLatin1String("0 0 ") + f4(b.widthMM) + QLatin1Char(' ') + f4(H)) + QLatin1Char('>');
    out += QLatin1String("\n<rect") + attr("x", QStringLiteral("0")) + attr("y", QStringLiteral("0")) +
           attr("width", f4(b.widthMM)) + attr("height", f4(H)) + attr("fill", QStringLiteral("#0d1f14")) +
           attr("stroke", QStringLiteral("#3d8f5a")) + attr("stroke-width", QStringLiteral("0.15")) + QLatin1String("/>");
    for (const PCBTrace& t : b.traces) {
        QStringList pts;
        for (const QPointF& p : t.pointsMM) pts << f4(p.x()) + QLatin1Char(',') + f4(H - p.y());
        out += QLatin1String("\n<polyline") + attr("points", pts.join(QLatin1Char(' '))) +
               attr("fill", QStringLiteral("none")) + attr("stroke", QStringLiteral("#d4a017")) +
               attr("stroke-width", f4(t.widthMM)) + attr("stroke-linecap", QStringLiteral("round")) +
               QLatin1String("/>");
    }
    for (const PCBPad& p : b.pads) {
        out += QLatin1String("\n<rect") + attr("x", f4(p.xMM - p.wMM / 2)) + attr("y", f4((H - p.yMM) - p.hMM / 2)) +
               attr("width", f4(p.wMM)) + attr("height", f4(p.hMM)) + attr("fill", QStringLiteral("#c0a060")) +
               attr("stroke", QStringLiteral("#ffe9a0")) + attr("stroke-width", QStringLiteral("0.05")) +
               QLatin1String("/>");
    }
    for (const PCBSilkLabel& s : b.silk) {
        out += QLatin1String("\n<text") + attr("x", f4(s.xMM)) + attr("y", f4(H - s.yMM)) +
               attr("font-size", QStringLiteral("0.9")) + attr("fill", QStringLiteral("#e8ffe8")) +
               attr("text-anchor", QStringLiteral("middle")) + QLatin1Char('>') + XmlText::escapedContent(s.refDes) +
               QLatin1String("</text>");
    }
    out += QLatin1String("\n</svg>\n");
    return out.toUtf8();
}

// The format and unit statements come first, then the aperture definitions, then the flashes and
// draws that select them. Pads are flashed with D03 at their centres. Each trace moves to its
// first point with D02 and draws to the rest with D01 using D11, and traces with no points are
// skipped.
QByteArray gerberCopper(const PCBBoard& b) {
    // One rectangular aperture per pad size (D10 first), D11 the track pen.
    std::map<std::pair<long long, long long>, int> apertures;
    QString defs;
    // Pad sizes are keyed in whole nanometres, so sizes that round alike share one aperture.
    auto key = [](const PCBPad& p) { return std::pair{std::llround(p.wMM * 1e6), std::llround(p.hMM * 1e6)}; };
    int nextCode = 10;
    auto define = [&](const PCBPad& p) {
        if (apertures.count(key(p))) return;
        // Code 11 is kept for the track circle, so three pad sizes become D10, D12 and D13.
        const int code = nextCode == 11 ? ++nextCode : nextCode;
        nextCode = code + 1;
        apertures[key(p)] = code;
        defs += QString::asprintf("%%ADD%dR,%.6fX%.6f*%%\n", code, p.wMM, p.hMM);
    };
    for (const PCBPad& p : b.pads) define(p);
    // Every trace is drawn with one circle: the first positive trace width, or 0.25 mm when there
    // is none.
    double trace = 0.25;
    for (const PCBTrace& t : b.traces)
        if (t.widthMM > 0) {
            trace = t.widthMM;
            break;
        }
    QString out = QStringLiteral("%FSLAX36Y36*%\n%MOMM*%\n");
    out += defs;
    out += QString::asprintf("%%ADD11C,%.6f*%%\n", trace);
    out += QLatin1String("G01*\n");
    for (const PCBPad& p : b.pads) {
        out += QStringLiteral("D%1*\n").arg(apertures[key(p)]);
        out += QLatin1Char('X') + gerberNumber(p.xMM) + QLatin1Char('Y') + gerberNumber(p.yMM) + QLatin1String("D03*\n");
    }
    for (const PCBTrace& t : b.traces) {
        if (t.pointsMM.isEmpty()) continue;
        out += QLatin1String("D11*\n");
        for (qsizetype i = 0; i < t.pointsMM.size(); ++i)
            out += QLatin1Char('X') + gerberNumber(t.pointsMM[i].x()) + QLatin1Char('Y') +
                   gerberNumber(t.pointsMM[i].y()) + (i == 0 ? QLatin1String("D02*\n") : QLatin1String("D01*\n"));
    }
    out += QLatin1String("M02*\n");
    return out.toUtf8();
}

// Each writer renders first and writes afterwards, so a failed write only raises an error after
// the bytes exist; FileOps' atomic write is meant to leave no partial file.
void writeDXF(const PCBBoard& board, const QString& path) { write(path, dxf(board)); }
void writeSVG(const PCBBoard& board, const QString& path) { write(path, svg(board)); }
void writeGerberCopper(const PCBBoard& board, const QString& path) { write(path, gerberCopper(board)); }

}  // namespace PcbWriters
