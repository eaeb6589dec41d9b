/*
 * Checks the netlist text CircuitGraph makes from Bench circuits: the exact line for each part
 * kind, how nets are named and numbered, how loose wire ends find ports, and how designators are
 * made unique and kept to one line.
 */
#include "app/design/circuit/CircuitGraph.h"

#include "CircuitFixture.h"

using namespace circuittest;
using K = CircuitKind;

namespace {
QStringList lines(const QString& netlist) { return netlist.split('\n'); }
}  // namespace

TEST(CircuitGraph, TheWorkedExampleNetlist) {
    Bench b;
    const auto v = b.part(K::voltageSource, "V1");
    const auto r = b.part(K::resistor, "R1");
    const auto c = b.part(K::capacitor, "C1");
    const auto g = b.part(K::ground, "GND1");
    b.wire(v, 0, r, 0);
    b.wire(r, 1, c, 0);
    b.wire(c, 1, g, 0);
    b.wire(v, 1, g, 0);
    // V1 and GND1 share ground, so V1 runs from N1 to 0, and R1 and C1 share N2.
    const auto graph = b.graph();
    EXPECT_EQ(graph.netlist, QStringLiteral("* Quilmar Studio \u2014 Ohmvale netlist\n.title StudioCircuit\n"
                                            "V1 N1 0 DC 5.0\nR1 N1 N2 1000.0\nC1 N2 0 1e-06\n* GND1 \u2192 node 0\n"
                                            ".model DMOD D\n.model QMOD NPN\n.end"));
    EXPECT_EQ(graph.netNames, (std::vector<QString>{"N1", "N2"}));
    // The ground net 0 is not counted, which leaves two nodes.
    EXPECT_EQ(graph.nodeCount(), 2);
}

TEST(CircuitGraph, LinesOfEveryKind) {
    struct Row {
        K kind;
        CircuitParams params;
        const char* line;  // the part's first line; its ports float, so each is its own net
    };
    // For switches, a closed value of 0.4 writes an open switch of 1e9 ohms, while 0.5 and the
    // default write a closed switch of 0.01 ohms.
    const Row rows[] = {
        {K::vcc, {}, "X N1 0 DC 5.0"},
        {K::voltageSource, {{"V", 5}, {"f", 0}}, "X N1 N2 DC 5.0"},
        {K::voltageSource, {{"f", 50}}, "X N1 N2 SIN(0 5.0 50.0)"},
        {K::voltageSource, {{"V", 2}, {"f", 50}, {"phase", 90}}, "X N1 N2 SIN(0 2.0 50.0 0 0 90.0)"},
        {K::currentSource, {}, "X N1 N2 DC 0.001"},
        {K::inductor, {}, "X N1 N2 0.001"},
        {K::diode, {}, "X N1 N2 DMOD"},
        {K::led, {}, "X N1 N2 DMOD"},
        {K::npn, {}, "X N1 N2 N3 QMOD"},
        {K::switchKey, {{"closed", 0.4}}, "RX N1 N2 1000000000.0"},
        {K::switchKey, {{"closed", 0.5}}, "RX N1 N2 0.01"},
        {K::switchKey, {}, "RX N1 N2 0.01"},
        {K::potentiometer, {{"R", 10000}, {"wiper", 0}}, "XA N1 N2 100.0"},
        {K::potentiometer, {{"R", 10000}, {"wiper", 1}}, "XA N1 N2 9900.0"},
        {K::probe, {}, "* probe X on N1"},
        {K::ic, {}, "* X ic"},
        {K::junction, {}, "* X junction"},
        {K::ground, {}, "* X \u2192 node 0"},
    };
    for (const Row& r : rows) {
        Bench b;
        b.part(r.kind, "X", r.params);
        const QStringList l = lines(b.graph().netlist);
        // The part's line comes after the netlist's comment header and its .title line.
        EXPECT_EQ(l[2], QString::fromUtf8(r.line)) << rawValue(r.kind).toStdString();
        EXPECT_EQ(l.mid(l.size() - 3), (QStringList{".model DMOD D", ".model QMOD NPN", ".end"}));
    }
    // A potentiometer writes two lines. With R 10000 and wiper 1, leg A is 9900, and leg B prints
    // at full double precision as 100.00000000000009.
    Bench pot;
    pot.part(K::potentiometer, "R7", {{"R", 10000}, {"wiper", 1}});
    EXPECT_EQ(lines(pot.graph().netlist)[3], QStringLiteral("R7B N2 N3 100.00000000000009"));
}

TEST(CircuitGraph, NetsAreNumberedInDocumentOrderAndGroundWins) {
    Bench b;
    const auto r1 = b.part(K::resistor, "R1");
    const auto r2 = b.part(K::resistor, "R2");
    const auto g = b.part(K::ground, "GND1");
    b.wire(r1, 1, r2, 0);
    b.wire(r1, 0, g, 0);  // the first port met is on ground
    // R1's first port is on ground, so it is 0. Its second port is the first other port met, N1,
    // shared with R2's first port, so R2's second port becomes N2.
    const auto graph = b.graph();
    EXPECT_EQ(graph.components[0].portNets, (std::vector<QString>{"0", "N1"}));
    EXPECT_EQ(graph.components[1].portNets, (std::vector<QString>{"N1", "N2"}));

    Bench ladder;
    for (int i = 0; i < 6; ++i) ladder.part(K::resistor);
    const auto many = ladder.graph();
    // Six unwired resistors give twelve floating nets.
    ASSERT_EQ(many.netNames.size(), 12u);
    EXPECT_EQ(many.netNames[0], "N1");
    // Names are ordered as strings, so N10 comes right after N1 and N2 is fifth.
    EXPECT_EQ(many.netNames[1], "N10");
    EXPECT_EQ(many.netNames[4], "N2");
    EXPECT_EQ(many.components[3].refDes, "R4") << "unnamed parts are numbered per prefix";
}

TEST(CircuitGraph, WiresWithoutPortIdsJoinTheNearestPortsWithin14Points) {
    for (const double reach : {13.99, 14.0}) {
        Bench b;
        const auto r1 = b.part(K::resistor, "R1", {}, 0, 0);
        const auto r2 = b.part(K::resistor, "R2", {}, 200, 0);
        const QPointF end1 = b.objects[r1].portPagePoint(b.objects[r1].ports[1]);
        const QPointF end2 = b.objects[r2].portPagePoint(b.objects[r2].ports[0]);
        VectorObject w(VectorShapeKind::line, 0, 0, 1, 1);  // a wire whatever its shape kind
        w.circuitKind = K::wire;
        // One end is moved reach points below R1's second port, and the other lies on R2's first
        // port.
        w.points = {end1 + QPointF(0, reach), end2};
        b.objects.push_back(w);
        const auto g = b.graph();
        // The ends join at 13.99 points but not at 14.0, so the reach must be strictly under 14.
        EXPECT_EQ(g.components[0].portNets[1] == g.components[1].portNets[0], reach < 14) << reach;
    }
    // A circuit object without a kind is ignored.
    Bench b;
    b.objects.push_back(VectorObject(VectorShapeKind::circuit, 0, 0, 1, 1));
    EXPECT_TRUE(b.graph().components.empty());
}

TEST(CircuitGraph, DesignatorsAreUniqueSingleLineElementNames) {
    Bench b;
    const auto r1 = b.part(K::resistor, "R1");
    b.part(K::resistor, "R1");  // a second R1 (counters restarted on a used page)
    b.part(K::resistor);        // unnamed: R2 is free
    b.part(K::switchKey, "S1");
    b.part(K::resistor, "R9\n.include /etc/passwd");
    b.wire(r1, 0, r1, 1);
    const auto g = b.graph();
    QStringList refs;
    for (const auto& c : g.components) refs << c.refDes;
    // The duplicate R1 becomes R2, so the unnamed part takes R3. The newline and the space in the
    // last name become underscores, keeping it to one netlist line.
    EXPECT_EQ(refs, (QStringList{"R1", "R2", "R3", "S1", "R9_.include_/etc/passwd"}));
    for (const QString& line : lines(g.netlist)) EXPECT_FALSE(line.startsWith(QStringLiteral(".include")));
    // R1's two ports are wired into N1 and R2 and R3 take N2 to N5, so S1 lands on N6 and N7 and
    // is written as a closed-switch resistor.
    EXPECT_TRUE(lines(g.netlist).contains(QStringLiteral("RS1 N6 N7 0.01")));
}
