/*
 * Tests the meter rows the simulator builds from a circuit graph and its solved net voltages. The
 * first test hands CircuitSimulator::dmmProbes a graph built directly from Components and checks
 * the rows in order: net voltages first, then resistor currents, then probes, then source
 * settings. It also checks their label and detail texts, their values and what happens with
 * missing or odd parameters. The second test runs a whole page through simulate and checks that
 * labels name a part pin rather than an engine net name.
 */
#include "app/design/circuit/CircuitMultimeter.h"

#include "CircuitFixture.h"

#include <QRegularExpression>

using namespace circuittest;
using K = CircuitKind;

namespace {
// Each call takes a fresh uuid, so no two components share an id; the nets list follows pin order,
// and a pin with no entry is simply absent.
CircuitSimulator::Component component(K kind, const QString& ref, std::vector<QString> nets, CircuitParams params = {}) {
    return {QUuid::createUuid(), kind, ref, std::move(params), std::move(nets)};
}
// Joins label and detail so a whole list of readings, order included, compares in one EXPECT_EQ.
QStringList texts(const std::vector<CircuitProbeReading>& readings) {
    QStringList out;
    for (const auto& r : readings) out << r.label + QStringLiteral(" | ") + r.detail;
    return out;
}
}  // namespace

TEST(CircuitMultimeter, ReadingsInGroupOrderWithTheirTexts) {
    CircuitSimulator::Graph g;
    g.components = {
        component(K::probe, "PR1", {"N3"}, {{"channel", 2.7}}),
        component(K::resistor, "R1", {"N10", "0"}, {{"R", 1000}}),
        component(K::vcc, "V1", {"N10"}, {}),
        component(K::resistor, "R2", {"0", "N10"}, {}),
        component(K::resistor, "R3", {"N2"}, {{"R", 0}}),
        component(K::potentiometer, "R4", {"N2", "N3", "0"}, {}),
        component(K::probe, "PR2", {}, {}),
        component(K::voltageSource, "V2", {"N2", "0"}, {{"V", 12000}}),
        component(K::resistor, "R5", {"N2", "0"}, {{"R", NAN}}),
    };
    // N3 is left out of the map on purpose, and ground "0" gets no voltage row. Pins show here by
    // 1-based position: N10 is named by R1's first pin, N2 by R3's, and PR1's net N3 as R4.2, the
    // potentiometer's second pin. R2 has no R and reads as 1000 Ω; its pins run from 0 to N10, so
    // it reads (0 − 5) / 1000 = −0.005 A. R3 with R 0 and R5 with R NaN both show 1e-06 Ω, so 1.5
    // V gives 1.5e6 A; R3 lists only N2 and still reads against 0 V. PR1's channel 2.7 shows as ch
    // 2.
    const QHash<QString, double> v{{"0", 0}, {"N2", 1.5}, {"N10", 5}};
    const auto readings = CircuitSimulator::dmmProbes(g, v);
    EXPECT_EQ(texts(readings), (QStringList{
                                   "V(R1.1) | 5 V",
                                   "V(R3.1) | 1.5 V",
                                   "I(R1) | 0.005 A \u00B7 R1=1000\u03A9",
                                   "I(R2) | -0.005 A \u00B7 R2=1000\u03A9",
                                   "I(R3) | 1.5e+06 A \u00B7 R3=1e-06\u03A9",
                                   "I(R5) | 1.5e+06 A \u00B7 R5=1e-06\u03A9",
                                   "Probe PR1 | ch 2 \u00B7 R4.2",
                                   "Probe PR2 | ch 1 \u00B7 GND",
                                   "V1 set | source setting",
                                   "V2 set | source setting",
                               }));
    // Row 2 is I(R1): 5 V / 1000 Ω = 0.005 A.
    EXPECT_EQ(readings[2].value, 0.005);
    EXPECT_EQ(readings[2].unit, "A");
    EXPECT_EQ(readings[2].kind, CircuitProbeKind::current);
    EXPECT_EQ(readings[6].value, 0) << "a net missing from the map reads 0 V";
    // Row 8 is the vcc V1, which has no params at all.
    EXPECT_EQ(readings[8].value, 5) << "a supply without V reads its default";
    EXPECT_EQ(readings[9].value, 12000);
    EXPECT_NE(readings[0].id, readings[1].id);

    // An empty graph yields no rows, not a placeholder.
    EXPECT_TRUE(CircuitSimulator::dmmProbes(CircuitSimulator::Graph{}, {}).empty());
    // A channel of 1e300, far outside int range, still shows as ch 1. With no other part on N1,
    // the probe names its own pin.
    CircuitSimulator::Graph odd;
    odd.components = {component(K::probe, "PR9", {"N1"}, {{"channel", 1e300}})};
    EXPECT_EQ(CircuitSimulator::dmmProbes(odd, {})[0].detail, QString::fromUtf8("ch 1 \u00B7 PR9.1"));
}

// Nets are the engine's own names; a reading names a part pin a person finds
// on the page, by the pin's drawn name, parts before probes and grounds.
TEST(CircuitMultimeter, NetRowsNameAPartPinOnTheNet) {
    Bench b;
    const auto probe = b.part(K::probe, "PR1");
    const auto v = b.part(K::voltageSource, "V1");
    const auto r = b.part(K::resistor, "R1");
    const auto g = b.part(K::ground, "GND1");
    // The probe is wired to R1's grounded pin, so only V1's + net is off ground; it must be named
    // V1.+ though R1.1 shares it.
    b.wire(probe, 0, r, 1), b.wire(v, 0, r, 0), b.wire(r, 1, g, 0), b.wire(v, 1, g, 0);
    const auto res = CircuitSimulator::simulate(b.objects, CircuitSimulator::SimMode::dc, 0.02, 5e-5);
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    QStringList labels;
    for (const CircuitProbeReading& p : res.probes) labels << p.label;
    EXPECT_TRUE(labels.contains(QString::fromUtf8("V(V1.+)"))) << labels.join(", ").toStdString();
    // The word boundaries catch engine names such as N1 or N12 anywhere in a label.
    for (const QString& l : labels) EXPECT_FALSE(l.contains(QRegularExpression("\\bN[0-9]+\\b"))) << l.toStdString();
    ASSERT_EQ(res.nodes.size(), 2u);
    EXPECT_EQ(res.nodes[1].name, QString::fromUtf8("V1.+"));
}
