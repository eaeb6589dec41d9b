/*
 * Builds compact printed circuit boards from pages of schematic objects and checks their layout,
 * their copper clearances and the byte forms of the DXF, SVG and Gerber writers. Pages come from
 * Page, which appends parts and wires whose ends refer to part and port ids, and fiveBoards
 * collects ordinary circuits that more than one test reuses. Copper is checked three ways:
 * geometrically on the built board, by parsing the written Gerber back into flashes and strokes
 * joined with a union-find, and, when gerbv is found, by rendering it and flood-filling lit
 * pixels. In each way a net whose pads lie on k separate pieces counts k−1 open connections, and
 * that count must equal the builder's unrouted count. The last tests drive the build through a job
 * progress and through the design view model with a manual work executor.
 */
#include "app/design/circuit/CircuitGraph.h"
#include "app/design/circuit/CircuitKindFacts.h"
#include "app/design/export/CompactPcbBuilder.h"
#include "app/design/export/PcbWriters.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/CircuitWorkbenchSection.h"
#include "app/design/view/DesignInspector.h"

#include "TestPaths.h"
#include "platform/system/Folders.h"
#include "platform/tasks/JobProgress.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/PointsPerMm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace {

using testsupport::kPt;

// A page under construction. add returns a reference into the vector, and a later push_back may
// move it, so callers copy the object before adding the next one.
struct Page {
    std::vector<VectorObject> objects;

    // The part's size comes from defaultSizeMM scaled by kPt and its ports from defaultPorts; it
    // sits at (x, y), the origin unless given.
    VectorObject& add(CircuitKind kind, const QString& ref, double x = 0, double y = 0) {
        const QSizeF mm = defaultSizeMM(kind);
        VectorObject o(VectorShapeKind::circuit, x, y, mm.width() * kPt, mm.height() * kPt);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 8);
        o.refDes = ref;
        objects.push_back(o);
        return objects.back();
    }
    // Joins port pa of a to port pb of b by their ids. Both indices must lie within the parts'
    // port lists, since operator[] does no check.
    void wire(const VectorObject& a, int pa, const VectorObject& b, int pb) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = a.id;
        w.wireFromPortID = a.ports[std::size_t(pa)].id;
        w.wireToObjectID = b.id;
        w.wireToPortID = b.ports[std::size_t(pb)].id;
        objects.push_back(w);
    }
};

// Searches linearly by reference and pad name. On a miss it records a non-fatal failure and
// returns a static default pad, so the caller's remaining checks still run.
const PCBPad& pad(const PCBBoard& b, const QString& ref, const QString& name) {
    for (const PCBPad& p : b.pads)
        if (p.refDes == ref && p.name == name) return p;
    static PCBPad none;
    ADD_FAILURE() << "no pad " << ref.toStdString() << " " << name.toStdString();
    return none;
}

// --- copper geometry for the design-rule check
double pointSegment(QPointF p, QPointF a, QPointF b) {
    // Projects p onto the line through a and b, clamps the parameter to the segment and measures
    // to that point; a zero-length segment gives the distance to a. Example: p (1, 1), a (0, 0), b
    // (2, 0) gives t 0.5, nearest point (1, 0), distance 1.
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    const double t = len2 > 0 ? std::clamp(((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}
// True only for a proper crossing, with each segment's ends strictly on opposite sides of the
// other's line. Touching or collinear cases give a zero cross product and return false; the
// endpoint distances in segmentSegment handle them.
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d) {
    auto cross = [](QPointF o, QPointF p, QPointF q) {
        return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}
// Segments that don't cross are nearest at an endpoint of one of them, so the smallest of the four
// endpoint-to-segment distances is the answer.
double segmentSegment(QPointF a, QPointF b, QPointF c, QPointF d) {
    if (segmentsCross(a, b, c, d)) return 0;
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}
// An end inside the rectangle means overlap. Otherwise a segment that enters the rectangle must
// cross an edge, so the smallest distance to the four edges covers both the passing and the
// crossing cases.
double segmentRect(QPointF a, QPointF b, const QRectF& r) {
    if (r.contains(a) || r.contains(b)) return 0;
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double best = 1e300;
    for (int i = 0; i < 4; ++i) best = std::min(best, segmentSegment(a, b, c[i], c[(i + 1) % 4]));
    return best;
}
// Pads are centred on (xMM, yMM), so the rectangle starts half the size back in each axis.
QRectF rectOf(const PCBPad& p) { return QRectF(p.xMM - p.wMM / 2, p.yMM - p.hMM / 2, p.wMM, p.hMM); }

// The smallest gap between copper of two different nets (negative or 0: touching).
double smallestGapBetweenNets(const PCBBoard& b) {
    // Returns 1e300 when there is nothing of two different nets to compare. Pad pairs use the
    // separation of their rectangles, which is 0 when they overlap and never negative. Trace
    // distances subtract half of each width and so can go negative when copper overlaps.
    double gap = 1e300;
    for (std::size_t i = 0; i < b.pads.size(); ++i)
        for (std::size_t j = i + 1; j < b.pads.size(); ++j) {
            if (b.pads[i].net == b.pads[j].net) continue;
            const QRectF r = rectOf(b.pads[i]), s = rectOf(b.pads[j]);
            // dx and dy are the empty space between the rectangles along each axis. Pad r ending
            // at x 2 and pad s starting at x 2.5 give dx 0.5, and rectangles overlapping in x give
            // 0.
            const double dx = std::max({s.left() - r.right(), r.left() - s.right(), 0.0});
            const double dy = std::max({s.top() - r.bottom(), r.top() - s.bottom(), 0.0});
            gap = std::min(gap, std::hypot(dx, dy));
        }
    for (const PCBTrace& t : b.traces)
        for (qsizetype k = 0; k + 1 < t.pointsMM.size(); ++k) {
            const QPointF a = t.pointsMM[k], c = t.pointsMM[k + 1];
            for (const PCBPad& p : b.pads)
                if (p.net != t.net) gap = std::min(gap, segmentRect(a, c, rectOf(p)) - t.widthMM / 2);
            for (const PCBTrace& u : b.traces) {
                if (u.net == t.net) continue;
                for (qsizetype m = 0; m + 1 < u.pointsMM.size(); ++m)
                    gap = std::min(gap, segmentSegment(a, c, u.pointsMM[m], u.pointsMM[m + 1]) - (t.widthMM + u.widthMM) / 2);
            }
        }
    return gap;
}

Page exampleCircuit() {
    // Three nets: V1's port 0 to R1, R1 to C1's port 0, and C1's port 1 with V1's port 1 on
    // ground.
    Page page;
    VectorObject& gnd = page.add(CircuitKind::ground, QStringLiteral("GND1"));
    // gnd refers into the page's vector, which the next add may move, so it is copied first.
    const VectorObject g = gnd;
    const VectorObject c1 = page.add(CircuitKind::capacitor, QStringLiteral("C1"));
    const VectorObject r1 = page.add(CircuitKind::resistor, QStringLiteral("R1"));
    const VectorObject v1 = page.add(CircuitKind::voltageSource, QStringLiteral("V1"));
    page.wire(v1, 0, r1, 0);
    page.wire(r1, 1, c1, 0);
    page.wire(c1, 1, g, 0);
    page.wire(v1, 1, g, 0);
    return page;
}

}  // namespace

TEST(CompactPcb, AnEmptyPageGivesTheSmallestBoard) {
    // Even with no parts the builder gives a 12 by 2.75 mm outline at a 0.25 mm clearance, with no
    // copper and a single net named "0".
    const auto built = CircuitPCBBuilder::buildCompactBoard({}, 0.25);
    EXPECT_EQ(built.board.widthMM, 12);
    EXPECT_EQ(built.board.heightMM, 2.75);
    EXPECT_TRUE(built.board.pads.empty());
    EXPECT_TRUE(built.board.traces.empty());
    EXPECT_EQ(built.board.nets, std::vector<QString>{QStringLiteral("0")});
}

TEST(CompactPcb, TheSourceResistorCapacitorExample) {
    const auto built = CircuitPCBBuilder::buildCompactBoard(exampleCircuit().objects, 0.25);
    const PCBBoard& b = built.board;
    // Packed in a row from the corner, each part taking the room of its
    // footprint, pads and label with the clearance between, then moved in so
    // that every pad keeps the clearance from the outline: the layout is the
    // same relative to V1's minus pad, which stood at (1.5, 0.75).
    const PCBPad& origin = pad(b, "V1", "-");
    struct Row {
        const char *ref, *pin;
        double x, y;
    };
    // Each row is a pad's position on the unshifted layout, and the check subtracts V1's minus
    // pad. For example, R1 pin 1 at (3.5, 1.05) must lie at an offset of (2.0, 0.3) from that pad.
    for (const Row& r : {Row{"V1", "+", 1.5, 3.25}, Row{"V1", "-", 1.5, 0.75}, Row{"R1", "1", 3.5, 1.05},
                         Row{"R1", "2", 6.7, 1.05}, Row{"C1", "+", 8.45, 2.0}, Row{"C1", "-", 8.45, 0.75}}) {
        const PCBPad& p = pad(b, QLatin1String(r.ref), QLatin1String(r.pin));
        EXPECT_NEAR(p.xMM - origin.xMM, r.x - 1.5, 1e-9) << r.ref << r.pin;
        EXPECT_NEAR(p.yMM - origin.yMM, r.y - 0.75, 1e-9) << r.ref << r.pin;
        EXPECT_EQ(p.wMM, 1.0);
        // Each pad edge must keep the 0.25 mm clearance from the outline on all four sides, with
        // 1e-9 allowed for rounding.
        EXPECT_GE(p.xMM - p.wMM / 2, 0.25 - 1e-9) << r.ref << r.pin;
        EXPECT_GE(p.yMM - p.hMM / 2, 0.25 - 1e-9) << r.ref << r.pin;
        EXPECT_LE(p.xMM + p.wMM / 2, b.widthMM - 0.25 + 1e-9) << r.ref << r.pin;
        EXPECT_LE(p.yMM + p.hMM / 2, b.heightMM - 0.25 + 1e-9) << r.ref << r.pin;
    }
    // There are three labels, for V1, R1 and C1, and six pads, two for each part; GND1 brings
    // neither. The labels are checked against the same origin pad.
    ASSERT_EQ(b.silk.size(), 3u);
    EXPECT_EQ(b.silk[0].refDes, QStringLiteral("V1"));
    EXPECT_NEAR(b.silk[0].xMM - origin.xMM, 0, 1e-9);
    EXPECT_NEAR(b.silk[0].yMM - origin.yMM, 3.3, 1e-9);
    EXPECT_NEAR(b.silk[1].xMM - origin.xMM, 3.6, 1e-9);
    EXPECT_NEAR(b.silk[1].yMM - origin.yMM, 1.9, 1e-9);
    EXPECT_NEAR(b.silk[2].xMM - origin.xMM, 6.95, 1e-9);
    EXPECT_NEAR(b.silk[2].yMM - origin.yMM, 2.05, 1e-9);
    EXPECT_EQ(b.pads.size(), 6u);
    // Ground (V1 −, C1 −) is routed like the other two nets.
    EXPECT_EQ(built.unrouted, 0);
    // One trace per net, each 0.25 mm wide.
    EXPECT_EQ(b.traces.size(), 3u);
    for (const PCBTrace& t : b.traces) {
        EXPECT_EQ(t.widthMM, 0.25);
        // The first and last steps join pad centres to the grid and can be any length, so only the
        // inner steps are checked. In a four-point track that is only the step from point 1 to
        // point 2.
        for (qsizetype k = 1; k + 2 < t.pointsMM.size(); ++k) {  // inner steps follow the 0.5 mm grid
            const QPointF d = t.pointsMM[k + 1] - t.pointsMM[k];
            EXPECT_NEAR(std::abs(d.x()) + std::abs(d.y()), 0.5, 1e-9);
        }
        for (const QPointF& q : t.pointsMM) {
            // 0.375 is the 0.25 mm clearance plus half the 0.25 mm track width, so the track's
            // edge, not just its centre line, stays clear of the outline.
            EXPECT_GE(std::min(q.x(), q.y()), 0.25 + 0.125 - 1e-9) << "no track along the outline";
            EXPECT_LE(q.x(), b.widthMM - 0.375 + 1e-9);
            EXPECT_LE(q.y(), b.heightMM - 0.375 + 1e-9);
        }
    }
    EXPECT_GT(smallestGapBetweenNets(b), 0.0);
}

TEST(CompactPcb, NeighbouringPadsOfOtherNetsAreMovedApart) {
    Page page;  // two resistors side by side: at the bare packing their pads would overlap
    const VectorObject a = page.add(CircuitKind::resistor, QStringLiteral("R1"));
    const VectorObject b = page.add(CircuitKind::resistor, QStringLiteral("R2"));
    const VectorObject ic = page.add(CircuitKind::ic, QStringLiteral("U1"));
    page.wire(a, 0, ic, 0);
    page.wire(b, 1, ic, 5);
    const auto built = CircuitPCBBuilder::buildCompactBoard(page.objects, 0.25);
    // The ic first, in the leftmost column of pads.
    const double icX = pad(built.board, QStringLiteral("U1"), QStringLiteral("L1")).xMM;
    // Every pad lies at or to the right of U1's pad L1, so nothing is placed left of the IC.
    for (const PCBPad& p : built.board.pads) EXPECT_GE(p.xMM, icX - 1e-9);
    // Here the gap must reach the full clearance, not merely be positive.
    EXPECT_GE(smallestGapBetweenNets(built.board), 0.25 - 1e-9);
}

TEST(PcbWriters, ByteLevelForms) {
    // An empty board still gets its outline, written as a closed polyline under the BOARD name.
    PCBBoard empty;
    empty.widthMM = 12;
    empty.heightMM = 2.75;
    const QStringList dxf = QString::fromUtf8(PcbWriters::dxf(empty)).split(QLatin1Char('\n'));
    EXPECT_EQ(dxf.last(), QStringLiteral("EOF"));
    const qsizetype at = dxf.indexOf(QStringLiteral("BOARD"));
    ASSERT_GT(at, 0);
    // After skipping the line that follows "BOARD", group 90 gives 4 vertices and group 70 with
    // flag 1 marks the polyline closed. Pairs of 10/20 codes then give each vertex's x and y to
    // four decimals, going round (0, 0), (12, 0), (12, 2.75), (0, 2.75); the slice ends before the
    // last y.
    EXPECT_EQ(dxf.mid(at + 2, 20),
              QStringList({"AcDbPolyline", "90", "4", "70", "1", "10", "0.0000", "20", "0.0000", "10", "12.0000", "20",
                           "0.0000", "10", "12.0000", "20", "2.7500", "10", "0.0000", "20"}));

    PCBBoard b;
    b.widthMM = 12;
    b.heightMM = 10;
    PCBPad p;
    p.xMM = 1;
    p.yMM = 2;
    p.wMM = 1;
    p.hMM = 1;
    b.pads.push_back(p);
    // The second pad reuses p, so only the fields set here differ from the first.
    p.xMM = 0.25;
    p.yMM = 1.5;
    p.wMM = 0.6;
    p.hMM = 1.2;
    b.pads.push_back(p);
    PCBTrace t;
    // The start x of 0.0000005 mm is half of a Gerber unit in the 3.6 format.
    t.pointsMM = {QPointF(0.0000005, 0), QPointF(2, 0)};
    t.widthMM = 0.25;
    b.traces.push_back(t);
    b.silk.push_back({QStringLiteral("R<&>1"), 1, 3});
    const QString svg = QString::fromUtf8(PcbWriters::svg(b));
    // SVG y runs downward. The first pad, centred at y 2 with height 1 on a 10 mm board, has its
    // top at 10 − 2 − 0.5 = 7.5 and its left at 1 − 0.5 = 0.5.
    EXPECT_TRUE(svg.contains(QLatin1String("<rect x=\"0.5000\" y=\"7.5000\" width=\"1.0000\" height=\"1.0000\"")));
    // The label's <, & and > are written as entities.
    EXPECT_TRUE(svg.contains(QLatin1String(">R&lt;&amp;&gt;1</text>")));
    const QString gerber = QString::fromUtf8(PcbWriters::gerberCopper(b));
    // The header gives a 3.6 format in millimetres, then one aperture per pad size and one round
    // aperture for the trace width. D10 is the 1×1 pad, D12 the 0.6×1.2 pad and D11 a 0.25 circle,
    // defined in that order.
    EXPECT_TRUE(gerber.startsWith(QLatin1String("%FSLAX36Y36*%\n%MOMM*%\n%ADD10R,1.000000X1.000000*%\n"
                                                 "%ADD12R,0.600000X1.200000*%\n%ADD11C,0.250000*%\nG01*\n")));
    // 0.25 and 1.5 mm times 10^6 give 250000 and 1500000, padded to nine digits; D03 flashes the
    // selected aperture there.
    EXPECT_TRUE(gerber.contains(QLatin1String("D12*\nX000250000Y001500000D03*\n")));
    // The trace start of 0.0000005 mm becomes 0.5 units and is written as 1, not 0. D02 moves
    // there and D01 draws to (2, 0).
    EXPECT_TRUE(gerber.contains(QLatin1String("D11*\nX000000001Y000000000D02*\nX002000000Y000000000D01*\n")));
    EXPECT_TRUE(gerber.endsWith(QLatin1String("M02*\n")));
}

namespace {

// The copper a Gerber file draws, read back from its text: every flash and
// every stroke as a box, and the shapes themselves for the connectivity check.
struct GerberCopper {
    // For a flash, a is the centre, b equals it, and w and h are the aperture size. For a stroke,
    // a and b are its ends and w = h is the round aperture's diameter. In both cases box bounds
    // the copper.
    struct Shape {
        QRectF box;
        bool flash = false;
        QPointF a, b;  // a stroke's ends; a flash's centre in a
        double w = 0, h = 0;
    };
    std::vector<Shape> shapes;
};

GerberCopper readGerber(const QString& text) {
    // Makes two passes over the text. The first reads aperture definitions into a map by number,
    // giving a circle its diameter on both sides. The second reads selections and coordinate
    // operations in file order: a selection sets the current tool, D03 flashes it, D01 draws from
    // the last position and D02 only moves. Coordinates are integers in millionths of a
    // millimetre, the 3.6 format the writer uses.
    GerberCopper out;
    std::map<int, QSizeF> apertures;
    static const QRegularExpression def(QStringLiteral("%ADD(\\d+)([RC]),([0-9.]+)(?:X([0-9.]+))?\\*%"));
    for (auto it = def.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const double w = m.captured(3).toDouble();
        // captured(4) is the rectangle's height. It is empty for a circle, whose single value
        // serves both sides.
        apertures[m.captured(1).toInt()] = QSizeF(w, m.captured(2) == "R" ? m.captured(4).toDouble() : w);
    }
    static const QRegularExpression op(QStringLiteral("(?:D(\\d+)\\*)|(?:X(-?\\d+)Y(-?\\d+)D0([123])\\*)"));
    QSizeF tool;
    QPointF at;
    for (auto it = op.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            tool = apertures[m.captured(1).toInt()];
            continue;
        }
        const QPointF p(m.captured(2).toLongLong() / 1e6, m.captured(3).toLongLong() / 1e6);
        const int d = m.captured(4).toInt();
        if (d == 3) {
            GerberCopper::Shape s;
            s.flash = true;
            s.a = s.b = p;
            s.w = tool.width();
            s.h = tool.height();
            s.box = QRectF(p.x() - s.w / 2, p.y() - s.h / 2, s.w, s.h);
            out.shapes.push_back(s);
        } else if (d == 1) {
            GerberCopper::Shape s;
            s.a = at;
            s.b = p;
            s.w = s.h = tool.width();
            // The bounding box of the two ends, grown by half the width on every side, covers the
            // stroke's round-capped copper.
            s.box = QRectF(QPointF(std::min(at.x(), p.x()), std::min(at.y(), p.y())),
                           QPointF(std::max(at.x(), p.x()), std::max(at.y(), p.y())))
                        .adjusted(-s.w / 2, -s.w / 2, s.w / 2, s.w / 2);
            out.shapes.push_back(s);
        }
        // Every operation, flashes and moves included, sets the current point that the next D01
        // draws from.
        at = p;
    }
    return out;
}

struct NamedBoard {
    // The name appears in scoped traces, failure messages and picture file names.
    const char* name;
    std::vector<VectorObject> objects;
};

// Ordinary circuits a user draws, and the program's own demonstrations.
std::vector<NamedBoard> fiveBoards() {
    // Returns seven named pages in a fixed order. "demo" is the circuit the design view model
    // places itself; the rest are drawn here with Page.
    std::vector<NamedBoard> out;
    out.push_back({"rc", exampleCircuit().objects});
    {
        // Wheatstone bridge with a load across its middle.
        Page p;
        const VectorObject v = p.add(CircuitKind::voltageSource, "V1");
        const VectorObject a = p.add(CircuitKind::resistor, "R1"), b = p.add(CircuitKind::resistor, "R2");
        const VectorObject c = p.add(CircuitKind::resistor, "R3"), d = p.add(CircuitKind::resistor, "R4");
        const VectorObject m = p.add(CircuitKind::resistor, "R5"), g = p.add(CircuitKind::ground, "GND1");
        // The comma operator evaluates the wire calls left to right, so each line adds its wires
        // in the order written.
        p.wire(v, 0, a, 0), p.wire(v, 0, b, 0), p.wire(a, 1, c, 0), p.wire(b, 1, d, 0);
        p.wire(c, 1, g, 0), p.wire(d, 1, g, 0), p.wire(a, 1, m, 0), p.wire(m, 1, b, 1), p.wire(v, 1, g, 0);
        out.push_back({"bridge", p.objects});
    }
    {
        // Half-wave rectifier with its reservoir capacitor and load.
        Page p;
        const VectorObject v = p.add(CircuitKind::voltageSource, "V1"), d = p.add(CircuitKind::diode, "D1");
        const VectorObject c = p.add(CircuitKind::capacitor, "C1"), r = p.add(CircuitKind::resistor, "R1");
        const VectorObject g = p.add(CircuitKind::ground, "GND1");
        p.wire(v, 0, d, 0), p.wire(d, 1, c, 0), p.wire(d, 1, r, 0), p.wire(c, 1, g, 0), p.wire(r, 1, g, 0), p.wire(v, 1, g, 0);
        out.push_back({"rectifier", p.objects});
    }
    {
        DesignViewModel design;
        design.placeDemoCircuit();
        out.push_back({"demo", design.document().objects});
    }
    {
        // An LED switched by a transistor, its base fed through a potentiometer.
        Page p;
        const VectorObject s = p.add(CircuitKind::vcc, "V1"), r1 = p.add(CircuitKind::resistor, "R1");
        const VectorObject led = p.add(CircuitKind::led, "D1"), q = p.add(CircuitKind::npn, "Q1");
        const VectorObject pot = p.add(CircuitKind::potentiometer, "RV1"), r2 = p.add(CircuitKind::resistor, "R2");
        const VectorObject g = p.add(CircuitKind::ground, "GND1");
        p.wire(s, 0, r1, 0), p.wire(r1, 1, led, 0), p.wire(led, 1, q, 0), p.wire(q, 2, g, 0);
        p.wire(s, 0, pot, 0), p.wire(pot, 2, g, 0), p.wire(pot, 1, r2, 0), p.wire(r2, 1, q, 1);
        out.push_back({"led driver", p.objects});
    }
    {
        // Full-wave bridge rectifier: four diodes, a reservoir capacitor and a load.
        Page p;
        const VectorObject v = p.add(CircuitKind::voltageSource, "V1");
        const VectorObject d1 = p.add(CircuitKind::diode, "D1"), d2 = p.add(CircuitKind::diode, "D2");
        const VectorObject d3 = p.add(CircuitKind::diode, "D3"), d4 = p.add(CircuitKind::diode, "D4");
        const VectorObject r = p.add(CircuitKind::resistor, "R1"), c = p.add(CircuitKind::capacitor, "C1");
        const VectorObject g = p.add(CircuitKind::ground, "GND1");
        p.wire(v, 0, d1, 0), p.wire(v, 0, d3, 1), p.wire(v, 1, d2, 0), p.wire(v, 1, d4, 1);
        p.wire(d1, 1, d2, 1), p.wire(d1, 1, r, 0), p.wire(d1, 1, c, 0);
        p.wire(d3, 0, d4, 0), p.wire(d3, 0, r, 1), p.wire(d3, 0, c, 1), p.wire(d3, 0, g, 0);
        out.push_back({"bridge rectifier", p.objects});
    }
    {
        // Two common-emitter stages, coupled by capacitors, biased by dividers.
        Page p;
        const VectorObject vcc = p.add(CircuitKind::vcc, "V1"), in = p.add(CircuitKind::voltageSource, "V2");
        const VectorObject c1 = p.add(CircuitKind::capacitor, "C1"), c2 = p.add(CircuitKind::capacitor, "C2");
        const VectorObject r1 = p.add(CircuitKind::resistor, "R1"), r2 = p.add(CircuitKind::resistor, "R2");
        const VectorObject r3 = p.add(CircuitKind::resistor, "R3"), r4 = p.add(CircuitKind::resistor, "R4");
        const VectorObject r5 = p.add(CircuitKind::resistor, "R5"), r6 = p.add(CircuitKind::resistor, "R6");
        const VectorObject q1 = p.add(CircuitKind::npn, "Q1"), q2 = p.add(CircuitKind::npn, "Q2");
        const VectorObject g = p.add(CircuitKind::ground, "GND1");
        p.wire(in, 0, c1, 0), p.wire(in, 1, g, 0), p.wire(c1, 1, q1, 1);
        p.wire(vcc, 0, r1, 0), p.wire(r1, 1, q1, 1), p.wire(q1, 1, r2, 0), p.wire(r2, 1, g, 0);
        p.wire(vcc, 0, r3, 0), p.wire(r3, 1, q1, 0), p.wire(q1, 2, g, 0);
        p.wire(q1, 0, c2, 0), p.wire(c2, 1, q2, 1);
        p.wire(vcc, 0, r4, 0), p.wire(r4, 1, q2, 1), p.wire(q2, 1, r5, 0), p.wire(r5, 1, g, 0);
        p.wire(vcc, 0, r6, 0), p.wire(r6, 1, q2, 0), p.wire(q2, 2, g, 0);
        out.push_back({"two-transistor amplifier", p.objects});
    }
    return out;
}

// How many connections the board's copper leaves open: for each net, the
// pieces of copper its pads lie on, less one. A piece holding pads of two
// nets is a short and fails the test.
int openConnectionsInCopper(const PCBBoard& b, const GerberCopper& copper, const char* name) {
    // Union-find over the shapes: every shape starts as its own piece, and touching shapes are
    // merged.
    const std::size_t n = copper.shapes.size();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](std::size_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    // Shapes touch when their copper overlaps: boxes for flashes, a capsule for strokes.
    const auto gap = [&](const GerberCopper::Shape& s, const GerberCopper::Shape& t) {
        if (s.flash && t.flash) {
            const double dx = std::max({t.box.left() - s.box.right(), s.box.left() - t.box.right(), 0.0});
            const double dy = std::max({t.box.top() - s.box.bottom(), s.box.top() - t.box.bottom(), 0.0});
            return std::hypot(dx, dy);
        }
        if (s.flash) return segmentRect(t.a, t.b, s.box) - t.w / 2;
        if (t.flash) return segmentRect(s.a, s.b, t.box) - s.w / 2;
        return segmentSegment(s.a, s.b, t.a, t.b) - (s.w + t.w) / 2;
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (copper.shapes[i].box.adjusted(-0.01, -0.01, 0.01, 0.01).intersects(copper.shapes[j].box) &&
                gap(copper.shapes[i], copper.shapes[j]) <= 1e-6)
                parent[find(i)] = find(j);
    std::map<std::size_t, QString> netOfPiece;
    std::map<QString, std::set<std::size_t>> piecesOfNet;
    for (const PCBPad& p : b.pads) {
        // A pad is matched to the flash centred on it within 1e-6 mm. If several flashes match,
        // the last one wins, and n marks that none matched.
        std::size_t at = n;
        for (std::size_t i = 0; i < n; ++i)
            if (copper.shapes[i].flash && std::hypot(copper.shapes[i].a.x() - p.xMM, copper.shapes[i].a.y() - p.yMM) < 1e-6) at = i;
        if (at == n) {
            ADD_FAILURE() << name << ": no flash for pad " << p.refDes.toStdString() << "." << p.name.toStdString();
            continue;
        }
        const std::size_t piece = find(at);
        const auto known = netOfPiece.find(piece);
        // A piece already claimed by another net means copper joins two nets.
        if (known != netOfPiece.end() && known->second != p.net)
            ADD_FAILURE() << name << ": nets " << known->second.toStdString() << " and " << p.net.toStdString()
                          << " share copper at " << p.refDes.toStdString() << "." << p.name.toStdString();
        netOfPiece[piece] = p.net;
        piecesOfNet[p.net].insert(piece);
    }
    int open = 0;
    // A net with its pads on 3 separate pieces needs 2 more connections; a fully joined net adds
    // 0.
    for (const auto& [net, pieces] : piecesOfNet) open += int(pieces.size()) - 1;
    return open;
}


// gerbv's picture of a copper file with millimetres mapped exactly to pixels:
// `pxPerMM` pixels a millimetre, the lower left corner `roomMM` beyond the
// board's (0, 0). Gerber y grows upwards, the picture's rows downwards.
struct GerbvPicture {
    // pxPerMM is 500/25.4, about 19.69, and roomMM is 1.27. pixelOf turns a board point into the
    // pixel that holds it, flipping y because image rows grow downward. For example, x 1 mm gives
    // column floor((1 + 1.27) × 19.69) = 44.
    QImage image;
    double pxPerMM = 0, roomMM = 0;
    QString error;
    QPoint pixelOf(QPointF mm) const {
        return QPoint(int(std::floor((mm.x() + roomMM) * pxPerMM)),
                      image.height() - 1 - int(std::floor((mm.y() + roomMM) * pxPerMM)));
    }
    // The centre of pixel (i, j) in board millimetres.
    QPointF mmOf(int i, int j) const {
        // Adding 0.5 picks the pixel's centre, and the same flip and offset undo those of pixelOf.
        return QPointF((i + 0.5) / pxPerMM - roomMM, (image.height() - j - 0.5) / pxPerMM - roomMM);
    }
    // Lit means a gray value above 127, so the white foreground counts and the black background
    // does not.
    bool lit(int i, int j) const { return qGray(image.pixel(i, j)) > 127; }
};

GerbvPicture renderWithGerbv(const QString& gerbv, const QString& gtl, const QString& png, double widthMM, double heightMM) {
    // Sizes the picture to the board plus the room on each side at 500 dpi; a 12 mm wide board
    // gives ceil((12 + 2.54) × 19.69) = 287 columns. Failures are collected in error, which stays
    // empty only when gerbv finished and the PNG has the expected size.
    GerbvPicture out;
    // 500 dpi and a room of 0.05 inch, short numbers gerbv reads exactly; no
    // border, which would scale the picture down.
    const double dpi = 500, roomInch = 0.05;
    out.pxPerMM = dpi / 25.4;
    out.roomMM = roomInch * 25.4;
    const int w = int(std::ceil((widthMM + 2 * out.roomMM) * out.pxPerMM));
    const int h = int(std::ceil((heightMM + 2 * out.roomMM) * out.pxPerMM));
    // Without this, a picture left from an earlier run would be read as this run's result.
    QFile::remove(png);
    QProcess p;
    // --origin starts the view 0.05 inch below and left of the board's (0, 0), the same room as
    // roomMM, so pixelOf's offset matches what gerbv draws.
    p.start(gerbv, {QStringLiteral("--export=png"), QStringLiteral("--output=") + png, QStringLiteral("--dpi=500"),
                    QStringLiteral("--origin=-0.05x-0.05"), QStringLiteral("--border=0"), QStringLiteral("--window=%1x%2").arg(w).arg(h),
                    QStringLiteral("--background=#000000"), QStringLiteral("--foreground=#ffffffff"), gtl});
    // A run longer than 60 seconds or a nonzero exit code records gerbv's error output. The image
    // is still loaded afterwards, so a missing picture adds to that message.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) out.error = QString::fromUtf8(p.readAllStandardError());
    out.image = QImage(png).convertToFormat(QImage::Format_RGB32);
    if (out.image.isNull()) out.error += QStringLiteral(" no picture");
    else if (out.image.size() != QSize(w, h)) out.error += QStringLiteral(" picture of another size");
    return out;
}

// Pieces of lit copper in the picture (4-connected), one label per pixel, -1 dark.
std::vector<int> copperPieces(const GerbvPicture& pic) {
    // Flood fill with an explicit stack. Scanning row by row, each unlabelled lit pixel starts a
    // new label, which spreads to lit neighbours left, right, up and down. Pixels that touch only
    // at a corner end up with different labels.
    const int w = pic.image.width(), h = pic.image.height();
    std::vector<int> label(std::size_t(w * h), -1);
    int next = 0;
    std::vector<QPoint> stack;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!pic.lit(i, j) || label[std::size_t(j * w + i)] >= 0) continue;
            label[std::size_t(j * w + i)] = next;
            stack.push_back({i, j});
            while (!stack.empty()) {
                const QPoint q = stack.back();
                stack.pop_back();
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint r = q + d;
                    if (r.x() < 0 || r.y() < 0 || r.x() >= w || r.y() >= h) continue;
                    int& l = label[std::size_t(r.y() * w + r.x())];
                    if (l >= 0 || !pic.lit(r.x(), r.y())) continue;
                    l = next;
                    stack.push_back(r);
                }
            }
            ++next;
        }
    return label;
}

// What the picture says: copper outside the outline less the clearance (a
// pixel of rasterising allowed), pads of two nets on one piece of copper,
// and the connections open (per net, the pieces its pads lie on, less one).
struct PictureCheck {
    // litOutside counts lit pixels too near the outline. shorts names each pad found on a piece
    // another net already holds. padsUnlit counts pads whose centre pixel is dark or off the
    // picture.
    int litOutside = 0;
    QStringList shorts;
    int open = 0;
    int padsUnlit = 0;
};

PictureCheck checkPicture(const GerbvPicture& pic, const PCBBoard& b, double c) {
    // Each lit pixel's centre is compared with the outline less the clearance c, widened by one
    // pixel px to allow for rasterising.
    PictureCheck out;
    const int w = pic.image.width(), h = pic.image.height();
    const double px = 1 / pic.pxPerMM;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!pic.lit(i, j)) continue;
            const QPointF at = pic.mmOf(i, j);
            if (at.x() < c - px || at.y() < c - px || at.x() > b.widthMM - c + px || at.y() > b.heightMM - c + px)
                ++out.litOutside;
        }
    const std::vector<int> label = copperPieces(pic);
    std::map<int, QString> netOfPiece;
    std::map<QString, std::set<int>> piecesOfNet;
    for (const PCBPad& p : b.pads) {
        // A pad is looked up by the single pixel holding its centre. If that pixel is dark, the
        // pad counts as unlit and takes no part in the shorts or open checks.
        const QPoint q = pic.pixelOf(QPointF(p.xMM, p.yMM));
        const int piece = (q.x() >= 0 && q.y() >= 0 && q.x() < w && q.y() < h) ? label[std::size_t(q.y() * w + q.x())] : -1;
        if (piece < 0) {
            ++out.padsUnlit;
            continue;
        }
        const auto known = netOfPiece.find(piece);
        if (known != netOfPiece.end() && known->second != p.net)
            out.shorts << known->second + QStringLiteral("/") + p.net + QStringLiteral(" at ") + p.refDes + QLatin1Char('.') + p.name;
        netOfPiece[piece] = p.net;
        piecesOfNet[p.net].insert(piece);
    }
    for (const auto& [net, pieces] : piecesOfNet) out.open += int(pieces.size()) - 1;
    return out;
}

// gerbv's picture of the written copper (pcb-<name>-gerbv.png in the build
// folder) says what the builder says: nothing within the clearance of the
// outline, no two nets on one piece of copper, and as many connections open
// as the builder counted.
void expectGerbvSeesTheBoard(const QString& gerbv, const CircuitPCBBuilder::CompactBoard& built, const char* name, double c) {
    const PCBBoard& b = built.board;
    // The copper is written to a temporary folder, and gerbv's picture goes to the build folder
    // under the board's name with spaces turned into dashes.
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("pcb-five"));
    const QString file = QDir(folder).filePath(QStringLiteral("board.gtl"));
    PcbWriters::writeGerberCopper(b, file);
    const QString png = TestPaths::buildDir() + QStringLiteral("/pcb-%1-gerbv.png").arg(QString::fromLatin1(name).replace(' ', '-'));
    const GerbvPicture pic = renderWithGerbv(gerbv, file, png, b.widthMM, b.heightMM);
    ASSERT_TRUE(pic.error.isEmpty()) << pic.error.toStdString();
    // The mapping holds: the lit copper spans the copper's box to a pixel.
    QRect litBox;
    for (int j = 0; j < pic.image.height(); ++j)
        for (int i = 0; i < pic.image.width(); ++i)
            if (pic.lit(i, j)) litBox |= QRect(i, j, 1, 1);
    QRectF copperBox;
    // The bounding box of every parsed flash and stroke.
    for (const auto& s : readGerber(QString::fromUtf8(PcbWriters::gerberCopper(b))).shapes) copperBox |= s.box;
    // The copper box's top-left has the smallest y, which gerbv draws at the bottom of the
    // picture, so it is compared with the lit box's bottom-left.
    const QPoint lowLeft = pic.pixelOf(copperBox.topLeft()), upRight = pic.pixelOf(copperBox.bottomRight());
    EXPECT_NEAR(litBox.left(), lowLeft.x(), 1);
    EXPECT_NEAR(litBox.bottom(), lowLeft.y(), 1);
    EXPECT_NEAR(litBox.right(), upRight.x(), 1);
    EXPECT_NEAR(litBox.top(), upRight.y(), 1);
    const PictureCheck seen = checkPicture(pic, b, c);
    EXPECT_EQ(seen.padsUnlit, 0);
    EXPECT_EQ(seen.litOutside, 0) << "copper within the clearance of the outline";
    EXPECT_TRUE(seen.shorts.isEmpty()) << seen.shorts.join(QStringLiteral(", ")).toStdString();
    // The picture's open count must match the builder's unrouted count exactly, not merely be
    // zero.
    EXPECT_EQ(seen.open, built.unrouted);
}
}  // namespace

TEST(CompactPcb, FiveBoardsAHouseCanMake) {
    // An empty path means gerbv was not found; each board is then checked without its picture.
    const QString gerbv = QStandardPaths::findExecutable(QStringLiteral("gerbv"));
    const double c = 0.25;
    for (const NamedBoard& nb : fiveBoards()) {
        SCOPED_TRACE(nb.name);
        const auto built = CircuitPCBBuilder::buildCompactBoard(nb.objects, c);
        const PCBBoard& b = built.board;
        // There must be one listed open connection for each unrouted one.
        EXPECT_EQ(built.open.size(), built.unrouted);
        // Ordinary small circuits: every connection is routed.
        EXPECT_EQ(built.unrouted, 0) << built.open.join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(smallestGapBetweenNets(b), c - 1e-9);

        // The written copper: inside the outline by the clearance on every side,
        // no two nets joined, and open exactly where the builder says.
        const QByteArray gtl = PcbWriters::gerberCopper(b);
        const GerberCopper copper = readGerber(QString::fromUtf8(gtl));
        ASSERT_FALSE(copper.shapes.empty());
        for (const auto& s : copper.shapes) {
            // Every flash and stroke, full width included, stays inside the outline less c on all
            // four sides, within 1e-6 for the six-decimal coordinates.
            EXPECT_GE(s.box.left(), c - 1e-6);
            EXPECT_GE(s.box.top(), c - 1e-6);
            EXPECT_LE(s.box.right(), b.widthMM - c + 1e-6);
            EXPECT_LE(s.box.bottom(), b.heightMM - c + 1e-6);
        }
        EXPECT_EQ(openConnectionsInCopper(b, copper, nb.name), built.unrouted);

        // The SVG's box holds every pad.
        const QString svg = QString::fromUtf8(PcbWriters::svg(b));
        // Static, so the pattern compiles once across boards. Each rectangle's corner and far
        // edges must lie within the board, with 1e-4 allowed for the four-decimal output.
        static const QRegularExpression rect(QStringLiteral("<rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
        for (auto it = rect.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            EXPECT_GE(m.captured(1).toDouble(), 0);
            EXPECT_GE(m.captured(2).toDouble(), 0);
            EXPECT_LE(m.captured(1).toDouble() + m.captured(3).toDouble(), b.widthMM + 1e-4);
            EXPECT_LE(m.captured(2).toDouble() + m.captured(4).toDouble(), b.heightMM + 1e-4);
        }

        if (!gerbv.isEmpty()) expectGerbvSeesTheBoard(gerbv, built, nb.name, c);
    }
}

// What a house places: every part's pads and body, as the copper file puts
// its pads, keep the clearance from every other part's.
TEST(CompactPcb, NoTwoPartsComeCloserThanTheClearance) {
    // Each part is compared as a list of rectangles: the Gerber flashes of its pads plus one body
    // rectangle.
    const double c = 0.25;
    const auto gap = [](const QRectF& r, const QRectF& s) {
        const double dx = std::max({s.left() - r.right(), r.left() - s.right(), 0.0});
        const double dy = std::max({s.top() - r.bottom(), r.top() - s.bottom(), 0.0});
        // Rectangles that overlap or touch give -1, so they fail the clearance check rather than
        // pass at 0.
        return dx > 0 || dy > 0 ? std::hypot(dx, dy) : -1.0;
    };
    for (const NamedBoard& nb : fiveBoards()) {
        SCOPED_TRACE(nb.name);
        const auto built = CircuitPCBBuilder::buildCompactBoard(nb.objects, c);
        const GerberCopper copper = readGerber(QString::fromUtf8(PcbWriters::gerberCopper(built.board)));
        QHash<QString, CircuitKind> kinds;
        // Each part's kind is taken from the circuit graph of the page, keyed by reference.
        for (const auto& comp : CircuitSimulator::buildGraph(nb.objects).components) kinds.insert(comp.refDes, comp.kind);
        // Each flash belongs to the part whose pad has its centre; a part's
        // body lies where its first pin puts its footprint.
        std::map<QString, std::vector<QRectF>> parts;
        for (const auto& shape : copper.shapes) {
            if (!shape.flash) continue;
            const PCBPad* owner = nullptr;
            // A flash belongs to the pad centred on it within 1e-5 mm; a flash with no pad stops
            // this board's checks.
            for (const PCBPad& p : built.board.pads)
                if (std::abs(p.xMM - shape.a.x()) < 1e-5 && std::abs(p.yMM - shape.a.y()) < 1e-5) owner = &p;
            ASSERT_NE(owner, nullptr);
            parts[owner->refDes].push_back(shape.box);
        }
        for (auto& [ref, rects] : parts) {
            const CircuitKind kind = kinds.value(ref);
            const auto first = CircuitPCBBuilder::defaultPortNorms(kind).front();
            const PCBPad& p = pad(built.board, ref, first.name);
            const QSizeF f = footprintMM(kind);
            // The first pin's nx and ny give its pad's place as a fraction of the footprint, so
            // the body's corner is the pad position less those fractions of the size. A 4 mm wide
            // footprint with nx 0.25 and the pad at x 3 puts the body from 2 to 6.
            rects.push_back(QRectF(p.xMM - f.width() * first.nx, p.yMM - f.height() * first.ny, f.width(), f.height()));
        }
        ASSERT_GE(parts.size(), 2u);
        // Only rectangles of two different parts are compared; a part's own pads and body may
        // touch each other.
        for (auto a = parts.begin(); a != parts.end(); ++a)
            for (auto b = std::next(a); b != parts.end(); ++b)
                for (const QRectF& r : a->second)
                    for (const QRectF& s : b->second)
                        EXPECT_GE(gap(r, s), c - 1e-6) << a->first.toStdString() << " and " << b->first.toStdString();
    }
}

namespace {

// Thirty parts of every kind in a ring, with ground and cross links: more
// than one layer holds.
Page thirtyParts() {
    // Kinds cycle every ten parts, so P10, P20 and P30 are ICs and P1, P11 and P21 are resistors.
    Page page;
    const CircuitKind kinds[] = {CircuitKind::resistor, CircuitKind::capacitor, CircuitKind::diode, CircuitKind::led,
                                 CircuitKind::npn,      CircuitKind::potentiometer, CircuitKind::inductor,
                                 CircuitKind::switchKey, CircuitKind::voltageSource, CircuitKind::ic};
    std::vector<VectorObject> parts;
    for (int i = 0; i < 30; ++i) parts.push_back(page.add(kinds[i % 10], QStringLiteral("P%1").arg(i + 1)));
    const VectorObject gnd = page.add(CircuitKind::ground, QStringLiteral("GND"));
    // The three ICs (P10, P20, P30) share four nets on their free pins: each IC
    // a body no track passes through, its pins in a fixed order round it, so
    // four nets each reaching all three cannot all be drawn without crossing.
    for (int k = 2; k < 6; ++k) {
        page.wire(parts[9], k, parts[19], k);
        page.wire(parts[19], k, parts[29], k);
    }
    // Ring: port 1 of each part joins port 0 of the next, and P30 wraps back to P1. Port 0 of P1,
    // P5 and every fourth part up to P29 goes to ground. Parts at i = 0, 7, 14, 21 and 28 are
    // cross-linked to P12, P19, P26, P3 and P10.
    for (int i = 0; i < 30; ++i) {
        page.wire(parts[std::size_t(i)], 1, parts[std::size_t((i + 1) % 30)], 0);
        if (i % 4 == 0) page.wire(parts[std::size_t(i)], 0, gnd, 0);
        if (i % 7 == 0) page.wire(parts[std::size_t(i)], 0, parts[std::size_t((i + 11) % 30)], 1);

    }
    return page;
}

}  // namespace

TEST(CompactPcb, ThirtyPartsShortNoTwoNets) {
    const Page page = thirtyParts();
    const auto built = CircuitPCBBuilder::buildCompactBoard(page.objects, 0.25);
    // More than two pads per part on average and over ten traces confirm that the whole ring was
    // placed and largely routed.
    EXPECT_GT(built.board.pads.size(), 60u);
    EXPECT_GT(built.board.traces.size(), 10u);
    EXPECT_GE(smallestGapBetweenNets(built.board), 0.25 - 1e-9);
    // The board grows a little where it needs room to route.
    EXPECT_LE(built.board.widthMM, 45.0);

    // More than a single layer holds: the connections left open are counted
    // as gerbv sees them.
    EXPECT_GT(built.unrouted, 0);
    EXPECT_EQ(built.open.size(), built.unrouted);
    const QString gerbv = QStandardPaths::findExecutable(QStringLiteral("gerbv"));
    // The checks above have already run; the skip only leaves out the picture.
    if (gerbv.isEmpty()) GTEST_SKIP() << "gerbv not installed";
    expectGerbvSeesTheBoard(gerbv, built, "thirty", 0.25);
}

// As a job the build reports each routing pass and stops at the first one
// after a Cancel; what it builds is the board built without a job.
TEST(CompactPcb, AJobBuildReportsItsPassesAndStopsWhenCancelled) {
    // Two resistors joined by one wire, a board small enough to route in a single pass.
    Page page;
    const VectorObject r1 = page.add(CircuitKind::resistor, QStringLiteral("R1"));
    const VectorObject r2 = page.add(CircuitKind::resistor, QStringLiteral("R2"));
    page.wire(r1, 1, r2, 0);

    JobProgress progress;
    const auto built = CircuitPCBBuilder::buildCompactBoard(page.objects, 0.25, &progress);
    // After the build the progress stands strictly between 0 and 1, and its text still names
    // routing pass 1.
    EXPECT_GT(progress.fraction(), 0.0);
    EXPECT_LT(progress.fraction(), 1.0);
    EXPECT_EQ(progress.text(), QStringLiteral("Building PCB\u2026 routing pass 1"));
    // Reporting progress must not change the result: every trace's points must match those of the
    // build without a job.
    const auto plain = CircuitPCBBuilder::buildCompactBoard(page.objects, 0.25);
    ASSERT_EQ(built.board.traces.size(), plain.board.traces.size());
    for (std::size_t i = 0; i < plain.board.traces.size(); ++i)
        EXPECT_EQ(built.board.traces[i].pointsMM, plain.board.traces[i].pointsMM);

    JobProgress cancelled;
    // When cancelled before the build starts, the build throws JobCancelled instead of returning a
    // board.
    cancelled.cancel();
    EXPECT_THROW(CircuitPCBBuilder::buildCompactBoard(page.objects, 0.25, &cancelled), JobCancelled);
}

TEST(CompactPcb, AnOpenBoardSaysHowManyOnItsLineItsStatusAndBesideItsFiles) {
    // The manual executor holds queued work until finishAll runs it. The previous standard
    // executor is restored afterwards so that later code uses it again.
    ManualWorkExecutor work;
    WorkExecutor* previous = &WorkExecutor::standard();
    WorkExecutor::setStandard(&work);
    DesignViewModel d;
    const Page page = thirtyParts();
    // The thirty-part ring is placed straight into the document, and building it leaves
    // connections unrouted.
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects = page.objects; });
    DesignInspector inspector(d, {});
    d.buildCompactPCBFromCircuit();
    QCoreApplication::processEvents();  // the board line follows on the next turn of the loop
    const int open = d.lastPCBUnrouted();
    ASSERT_GT(open, 0);
    // Both the status text and the inspector's board line must end with "· N unrouted".
    const QString count = QStringLiteral("\u00B7 %1 unrouted").arg(open);
    EXPECT_TRUE(d.statusText().endsWith(count)) << d.statusText().toStdString();
    EXPECT_TRUE(inspector.workbench()->boardLine()->text().endsWith(count))
        << inspector.workbench()->boardLine()->text().toStdString();

    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("pcb-open"));
    // The export queues its writing on the manual executor; finishAll runs that work before the
    // executor is restored and the files are read.
    d.exportPCBAutoCAD(QDir(folder).filePath(QStringLiteral("ring.dxf")));
    work.finishAll();
    WorkExecutor::setStandard(previous);
    // The status then names a note beside the DXF, named after the DXF's base name plus
    // "-unrouted.txt".
    EXPECT_TRUE(d.statusText().endsWith(QStringLiteral("\u00B7 %1 connection(s) unrouted, listed in ring-unrouted.txt").arg(open)))
        << d.statusText().toStdString();
    QFile note(QDir(folder).filePath(QStringLiteral("ring-unrouted.txt")));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("%1 connection(s)").arg(open))) << lines.front().toStdString();
    // The note holds a header line, then exactly one line per open connection.
    EXPECT_EQ(lines.size() - 1, open);
    // Each open pin as the page names it, with a pin of the net it misses.
    static const QRegularExpression openLine(QStringLiteral("^P\\d+\\.\\S+ not joined to P\\d+\\.\\S+$"));
    for (qsizetype i = 1; i < lines.size(); ++i) EXPECT_TRUE(openLine.match(lines[i]).hasMatch()) << lines[i].toStdString();
    // P1, P11 and P21 are resistors, so a line for one of them must name its pin as the page does,
    // A or B.
    for (const QString& line : lines.mid(1))
        for (const char* resistor : {"P1.", "P11.", "P21."})  // pads 1 and 2, pins A and B on the page
            if (line.startsWith(QLatin1String(resistor)))
                EXPECT_TRUE(line.startsWith(QString::fromLatin1(resistor) + 'A') ||
                            line.startsWith(QString::fromLatin1(resistor) + 'B'))
                    << line.toStdString();

    // And the written copper, as gerbv draws it, has that many open.
    const QString gerbv = QStandardPaths::findExecutable(QStringLiteral("gerbv"));
    if (gerbv.isEmpty()) GTEST_SKIP() << "gerbv not installed";
    // Uses the view model's last built board, drawn by gerbv from ring.gtl in the export folder.
    const PCBBoard& b = *d.lastPCBBoard.get();
    const GerbvPicture pic = renderWithGerbv(gerbv, QDir(folder).filePath(QStringLiteral("ring.gtl")),
                                             TestPaths::buildDir() + QStringLiteral("/pcb-ring-gerbv.png"), b.widthMM, b.heightMM);
    ASSERT_TRUE(pic.error.isEmpty()) << pic.error.toStdString();
    const PictureCheck seen = checkPicture(pic, b, 0.25);
    EXPECT_TRUE(seen.shorts.isEmpty());
    // The rendered copper must join no two nets and leave exactly as many connections open as the
    // status reported.
    EXPECT_EQ(seen.open, open);
}
