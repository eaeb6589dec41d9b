#include "app/design/export/CompactPcbBuilder.h"
#include "app/design/export/PcbWriters.h"

#include "TestPaths.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPt = 72.0 / 25.4;

struct Page {
    std::vector<VectorObject> objects;

    VectorObject& add(CircuitKind kind, const QString& ref, double x = 0, double y = 0) {
        const QSizeF mm = defaultSizeMM(kind);
        VectorObject o(VectorShapeKind::circuit, x, y, mm.width() * kPt, mm.height() * kPt);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 8);
        o.refDes = ref;
        objects.push_back(o);
        return objects.back();
    }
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

const PCBPad& pad(const PCBBoard& b, const QString& ref, const QString& name) {
    for (const PCBPad& p : b.pads)
        if (p.refDes == ref && p.name == name) return p;
    static PCBPad none;
    ADD_FAILURE() << "no pad " << ref.toStdString() << " " << name.toStdString();
    return none;
}

// --- copper geometry for the design-rule check
double pointSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    const double t = len2 > 0 ? std::clamp(((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d) {
    auto cross = [](QPointF o, QPointF p, QPointF q) {
        return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}
double segmentSegment(QPointF a, QPointF b, QPointF c, QPointF d) {
    if (segmentsCross(a, b, c, d)) return 0;
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}
double segmentRect(QPointF a, QPointF b, const QRectF& r) {
    if (r.contains(a) || r.contains(b)) return 0;
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double best = 1e300;
    for (int i = 0; i < 4; ++i) best = std::min(best, segmentSegment(a, b, c[i], c[(i + 1) % 4]));
    return best;
}
QRectF rectOf(const PCBPad& p) { return QRectF(p.xMM - p.wMM / 2, p.yMM - p.hMM / 2, p.wMM, p.hMM); }

// The smallest gap between copper of two different nets (negative or 0: touching).
double smallestGapBetweenNets(const PCBBoard& b) {
    double gap = 1e300;
    for (std::size_t i = 0; i < b.pads.size(); ++i)
        for (std::size_t j = i + 1; j < b.pads.size(); ++j) {
            if (b.pads[i].net == b.pads[j].net) continue;
            const QRectF r = rectOf(b.pads[i]), s = rectOf(b.pads[j]);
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
    Page page;
    VectorObject& gnd = page.add(CircuitKind::ground, QStringLiteral("GND1"));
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
    EXPECT_DOUBLE_EQ(b.widthMM, 12);
    EXPECT_DOUBLE_EQ(b.heightMM, 5.25);
    struct Row {
        const char *ref, *pin;
        double x, y;
    };
    for (const Row& r : {Row{"V1", "+", 1.5, 2.75}, Row{"V1", "-", 1.5, 0.25}, Row{"R1", "1", 3.0, 1.05},
                         Row{"R1", "2", 6.2, 1.05}, Row{"C1", "+", 7.45, 1.5}, Row{"C1", "-", 7.45, 0.25}}) {
        const PCBPad& p = pad(b, QLatin1String(r.ref), QLatin1String(r.pin));
        EXPECT_NEAR(p.xMM, r.x, 1e-9) << r.ref << r.pin;
        EXPECT_NEAR(p.yMM, r.y, 1e-9) << r.ref << r.pin;
        EXPECT_EQ(p.wMM, 1.0);
    }
    ASSERT_EQ(b.silk.size(), 3u);
    EXPECT_EQ(b.silk[0].refDes, QStringLiteral("V1"));
    EXPECT_NEAR(b.silk[0].xMM, 1.5, 1e-9);
    EXPECT_NEAR(b.silk[0].yMM, 3.55, 1e-9);
    EXPECT_NEAR(b.silk[1].xMM, 4.6, 1e-9);
    EXPECT_NEAR(b.silk[1].yMM, 2.65, 1e-9);
    EXPECT_NEAR(b.silk[2].xMM, 7.45, 1e-9);
    EXPECT_NEAR(b.silk[2].yMM, 2.3, 1e-9);
    EXPECT_EQ(b.pads.size(), 6u);
    // Ground (V1 −, C1 −) is routed like the other two nets.
    EXPECT_EQ(built.unrouted, 0);
    EXPECT_EQ(b.traces.size(), 3u);
    for (const PCBTrace& t : b.traces) {
        EXPECT_EQ(t.widthMM, 0.25);
        for (qsizetype k = 1; k + 2 < t.pointsMM.size(); ++k) {  // inner steps follow the 0.5 mm grid
            const QPointF d = t.pointsMM[k + 1] - t.pointsMM[k];
            EXPECT_NEAR(std::abs(d.x()) + std::abs(d.y()), 0.5, 1e-9);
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
    EXPECT_EQ(pad(built.board, QStringLiteral("U1"), QStringLiteral("L1")).xMM, 0.25);  // the ic first
    EXPECT_GE(smallestGapBetweenNets(built.board), 0.25 - 1e-9);
}

TEST(CompactPcb, ThirtyPartsShortNoTwoNets) {
    Page page;
    const CircuitKind kinds[] = {CircuitKind::resistor, CircuitKind::capacitor, CircuitKind::diode, CircuitKind::led,
                                 CircuitKind::npn,      CircuitKind::potentiometer, CircuitKind::inductor,
                                 CircuitKind::switchKey, CircuitKind::voltageSource, CircuitKind::ic};
    std::vector<VectorObject> parts;
    for (int i = 0; i < 30; ++i) parts.push_back(page.add(kinds[i % 10], QStringLiteral("P%1").arg(i + 1)));
    const VectorObject gnd = page.add(CircuitKind::ground, QStringLiteral("GND"));
    for (int i = 0; i < 30; ++i) {
        page.wire(parts[std::size_t(i)], 1, parts[std::size_t((i + 1) % 30)], 0);
        if (i % 4 == 0) page.wire(parts[std::size_t(i)], 0, gnd, 0);
        if (i % 7 == 0) page.wire(parts[std::size_t(i)], 0, parts[std::size_t((i + 11) % 30)], 1);
    }
    const auto built = CircuitPCBBuilder::buildCompactBoard(page.objects, 0.25);
    EXPECT_GT(built.board.pads.size(), 60u);
    EXPECT_GT(built.board.traces.size(), 10u);
    EXPECT_GE(smallestGapBetweenNets(built.board), 0.25 - 1e-9);
    EXPECT_LE(built.board.widthMM, 40.5);

    const QString gtl = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("thirty.gtl"));
    PcbWriters::writeGerberCopper(built.board, gtl);
    const QString gerbv = QStandardPaths::findExecutable(QStringLiteral("gerbv"));
    if (gerbv.isEmpty()) GTEST_SKIP() << "gerbv not installed";
    const QString png = TestPaths::buildDir() + QStringLiteral("/pcb-thirty-gerbv.png");
    QFile::remove(png);
    QProcess p;
    p.start(gerbv, {QStringLiteral("--export=png"), QStringLiteral("--output=") + png, QStringLiteral("--dpi=400"), gtl});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull()) << p.readAllStandardError().toStdString();
    EXPECT_GT(image.width(), 100);
}

TEST(PcbWriters, ByteLevelForms) {
    PCBBoard empty;
    empty.widthMM = 12;
    empty.heightMM = 2.75;
    const QStringList dxf = QString::fromUtf8(PcbWriters::dxf(empty)).split(QLatin1Char('\n'));
    EXPECT_EQ(dxf.last(), QStringLiteral("EOF"));
    const qsizetype at = dxf.indexOf(QStringLiteral("BOARD"));
    ASSERT_GT(at, 0);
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
    p.xMM = 0.25;
    p.yMM = 1.5;
    p.wMM = 0.6;
    p.hMM = 1.2;
    b.pads.push_back(p);
    PCBTrace t;
    t.pointsMM = {QPointF(0.0000005, 0), QPointF(2, 0)};
    t.widthMM = 0.25;
    b.traces.push_back(t);
    b.silk.push_back({QStringLiteral("R<&>1"), 1, 3});
    const QString svg = QString::fromUtf8(PcbWriters::svg(b));
    EXPECT_TRUE(svg.contains(QLatin1String("<rect x=\"0.5000\" y=\"7.5000\" width=\"1.0000\" height=\"1.0000\"")));
    EXPECT_TRUE(svg.contains(QLatin1String(">R&lt;&amp;&gt;1</text>")));
    const QString gerber = QString::fromUtf8(PcbWriters::gerberCopper(b));
    EXPECT_TRUE(gerber.startsWith(QLatin1String("%FSLAX36Y36*%\n%MOMM*%\n%ADD10R,1.000000X1.000000*%\n"
                                                 "%ADD12R,0.600000X1.200000*%\n%ADD11C,0.250000*%\nG01*\n")));
    EXPECT_TRUE(gerber.contains(QLatin1String("D12*\nX000250000Y001500000D03*\n")));
    EXPECT_TRUE(gerber.contains(QLatin1String("D11*\nX000000001Y000000000D02*\nX002000000Y000000000D01*\n")));
    EXPECT_TRUE(gerber.endsWith(QLatin1String("M02*\n")));
}
