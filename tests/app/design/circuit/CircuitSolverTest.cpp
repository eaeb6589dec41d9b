/*
 * Tests CircuitSimulator's DC and transient solves, the sentences it returns when a page cannot be
 * solved, the dense Matrix solver, the transient step cap and the memory-budget refusal. Most
 * tests place parts on a Bench, wire pins by index and call simulate. They then check net
 * voltages, the result message, probe rows and scope traces. The last test overrides the
 * process-wide MemoryBudget and must restore it before returning.
 */
#include "app/design/circuit/CircuitMatrix.h"
#include "app/design/circuit/CircuitSimulator.h"

#include "CircuitFixture.h"

#include "app/core/MemoryBudget.h"

#include <cmath>

using namespace circuittest;
using K = CircuitKind;
using CircuitSimulator::SimMode;

namespace {
// A source across two resistors in series to ground: N1 the top, N2 the middle.
Bench divider(const CircuitParams& r1 = {}, const CircuitParams& r2 = {}) {
    // Parts go in at fixed indices: 0 V1, 1 R1, 2 R2, 3 GND1. Later tests wire to those raw
    // indices, for example (1, 0) for the top net, (1, 1) or (2, 0) for the middle and 3 for
    // ground. With defaults, N1 reads 5 V and N2 2.5 V.
    Bench b;
    const auto v = b.part(K::voltageSource, "V1");
    const auto a = b.part(K::resistor, "R1", r1);
    const auto c = b.part(K::resistor, "R2", r2);
    const auto g = b.part(K::ground, "GND1");
    b.wire(v, 0, a, 0);
    b.wire(a, 1, c, 0);
    b.wire(c, 1, g, 0);
    b.wire(v, 1, g, 0);
    return b;
}

// DC mode is chosen by SimMode; the tStop and dt passed are the same values the transient runs
// use.
CircuitSimResult dc(const Bench& b) { return CircuitSimulator::simulate(b.objects, SimMode::dc, 0.02, 5e-5); }
}  // namespace

TEST(CircuitDC, DividerMessagesAndFixedElements) {
    const auto r = dc(divider());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.mode, "dc");
    EXPECT_NEAR(voltage(r, "N1"), 5, 1e-12);
    EXPECT_NEAR(voltage(r, "N2"), 2.5, 1e-12);
    // Three nodes are ground, N1 and N2. The five probes are the two net voltages and the three
    // part rows, whose order the meter test shows.
    EXPECT_EQ(r.message, QString::fromUtf8("DC OK \u00B7 3 nodes \u00B7 5 probes"));
    EXPECT_TRUE(r.scope.empty());
    EXPECT_EQ(r.nodes.front(), (CircuitNetNode{"0", "GND", 0}));

    // One reading has no singular form either: 1 mA into a diode's fixed 0.001 S.
    Bench one;
    const auto i = one.part(K::currentSource, "I1");
    const auto d = one.part(K::diode, "D1");
    const auto gnd = one.part(K::ground, "GND1");
    one.wire(i, 0, gnd, 0);
    one.wire(i, 1, d, 0);
    one.wire(d, 1, gnd, 0);
    const auto single = dc(one);
    EXPECT_EQ(single.message, QString::fromUtf8("DC OK \u00B7 2 nodes \u00B7 1 probes"));
    // 1 mA / 0.001 S = 1 V.
    EXPECT_NEAR(voltage(single, "N1"), 1, 1e-12);

    // The second resistor replaced by other parts: the middle voltage follows their fixed conductances.
    struct Row {
        K kind;
        CircuitParams params;
        double middle;
    };
    // Each expected middle is 5 × Rx / (1000 + Rx), with Rx the part's fixed DC resistance. For
    // example, the diode's 1000 Ω gives 5 × 1000 / 2000 = 2.5 V. The switch reads as 0.01 Ω when
    // closed at 1 and as 1e9 Ω when closed at 0.49.
    const Row rows[] = {
        {K::resistor, {{"R", 1e-9}}, 5 * 1e-6 / (1000 + 1e-6)},       // raised to 1e-6 Ω
        {K::switchKey, {{"closed", 1}}, 5 * 0.01 / 1000.01},
        {K::switchKey, {{"closed", 0.49}}, 5 * 1e9 / (1e9 + 1000)},
        {K::diode, {}, 5 * 1000.0 / 2000},                             // 0.001 S
        {K::inductor, {}, 5 * 1e-6 / (1000 + 1e-6)},                   // 1e6 S
        {K::capacitor, {}, 5 * 1e12 / (1e12 + 1000)},                  // 1e-12 S
    };
    for (const Row& row : rows) {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1");
        const auto a = b.part(K::resistor, "R1");
        const auto x = b.part(row.kind, "X1", row.params);
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, a, 0);
        b.wire(a, 1, x, 0);
        b.wire(x, 1, g, 0);
        b.wire(v, 1, g, 0);
        const auto res = dc(b);
        ASSERT_TRUE(res.ok) << rawValue(row.kind).toStdString();
        // The tolerance is 5e-9 V, one part in a billion of the source.
        EXPECT_NEAR(voltage(res, "N2"), row.middle, 1e-9 * 5) << rawValue(row.kind).toStdString();
    }
}

TEST(CircuitDC, PotentiometerSineInDcAndTransistor) {
    Bench b;
    const auto v = b.part(K::voltageSource, "V1", {{"V", 5}, {"f", 1000}});
    const auto p = b.part(K::potentiometer, "R1", {{"R", 10000}, {"wiper", 0.25}});
    const auto g = b.part(K::ground, "GND1");
    b.wire(v, 0, p, 0);
    // Pin 1, the wiper, is left unwired. A wiper of 0.25 puts 2500 Ω above it and 7500 Ω below, so
    // it reads 5 × 7500 / 10000 = 3.75 V.
    b.wire(p, 2, g, 0);
    b.wire(v, 1, g, 0);
    // The wiper alone is a net through the two track halves.
    const auto r = dc(b);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(voltage(r, "N1"), 5, 1e-12) << "a sine source stands at its amplitude";
    EXPECT_NEAR(voltage(r, "N2"), 3.75, 1e-12);

    // Collector through 1 kΩ to 5 V, base straight on 5 V, emitter grounded: Bf 0.5 acts as 1.
    Bench q;
    const auto s = q.part(K::voltageSource, "V1");
    const auto rc = q.part(K::resistor, "R1");
    const auto t = q.part(K::npn, "Q1", {{"Bf", 0.5}});
    const auto gnd = q.part(K::ground, "GND1");
    q.wire(s, 0, rc, 0);
    q.wire(rc, 1, t, 0);
    q.wire(s, 0, t, 1);
    q.wire(t, 2, gnd, 0);
    q.wire(s, 1, gnd, 0);
    const auto rq = dc(q);
    ASSERT_TRUE(rq.ok);
    // The collector-emitter path acts as 10 kΩ, so N2 = 5 × 1e-3 / (1e-3 + 1e-4) ≈ 4.545 V.
    const double gce = 1.0 / 10000;  // 1 / (10000 / 1)
    EXPECT_NEAR(voltage(rq, "N2"), 5 * (1.0 / 1000) / (1.0 / 1000 + gce), 1e-12);
}

TEST(CircuitDC, IllPosedCircuitsAreRefusedWithASentence) {
    // A null sentence marks a mode in which the page must solve. Several rows solve in transient
    // but not in DC.
    struct Row {
        const char* what;
        Bench bench;
        const char* dc;         // the DC refusal; null: solved
        const char* transient;  // the transient refusal; null: solved
    };
    std::vector<Row> rows;
    const char* const noParts = "No simulatable components \u2014 place R/C/V/GND and wire ports";
    rows.push_back({"empty page", Bench{}, noParts, noParts});
    Bench probes;
    probes.part(K::probe);
    rows.push_back({"probes only", probes, noParts, noParts});
    Bench ground;
    ground.part(K::ground);
    rows.push_back({"ground only", ground, "No nets \u2014 wire component ports together", "No nets \u2014 wire component ports together"});
    {
        // A current source into a lone capacitor: in time a ramp, in DC no answer.
        Bench b;
        const auto i = b.part(K::currentSource, "I1");
        const auto c = b.part(K::capacitor, "C1");
        const auto g = b.part(K::ground, "GND1");
        b.wire(i, 0, g, 0), b.wire(i, 1, c, 0), b.wire(c, 1, g, 0);
        rows.push_back({"current into a capacitor", b, "C1 charges without limit: no DC path to ground", nullptr});
    }
    for (double r : {0.0, -47.0}) {
        Bench b = divider();
        // R1 is renamed R3 so the sentence is shown to use the refDes. Both 0 and −47 Ω are
        // refused.
        b.objects[1].refDes = "R3";
        setCircuitParams(b.objects[1], {{"R", r}});
        rows.push_back({"no resistance", b, "R3: resistance must be above 0 \u03A9", "R3: resistance must be above 0 \u03A9"});
    }
    {
        Bench b = divider();
        // Only the kind changes, so the capacitor keeps the name R2 in the message.
        b.objects[2].circuitKind = K::capacitor;
        setCircuitParams(b.objects[2], {{"C", -1e-6}});
        rows.push_back({"negative capacitance", b, "R2: capacitance must be above 0 F", "R2: capacitance must be above 0 F"});
    }
    {
        // Two resistors wired in a ring of their own, beside a working divider.
        Bench b = divider();
        const auto x = b.part(K::resistor, "R8"), y = b.part(K::resistor, "R9");
        b.wire(x, 0, y, 0), b.wire(x, 1, y, 1);
        const char* floats = "R8 and R9 float: nothing connects them to ground";
        rows.push_back({"floating pair", b, floats, floats});
    }
    {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1");
        const auto r = b.part(K::resistor, "R1");
        b.wire(v, 0, r, 0), b.wire(r, 1, v, 1);
        rows.push_back({"no ground", b, "No ground \u2014 wire a GND part to the circuit", "No ground \u2014 wire a GND part to the circuit"});
    }
    {
        Bench b;
        const auto a = b.part(K::vcc, "V1");
        const auto c = b.part(K::vcc, "V2", {{"V", 3}});
        const auto r = b.part(K::resistor, "R1");
        const auto g = b.part(K::ground, "GND1");
        b.wire(a, 0, c, 0), b.wire(a, 0, r, 0), b.wire(r, 1, g, 0);
        const char* loop = "V2 closes a loop of voltage sources (in parallel or in a ring)";
        rows.push_back({"two supplies on one net", b, loop, loop});
    }
    {
        Bench b = divider();
        const auto v = b.part(K::voltageSource, "V7");
        b.wire(v, 0, v, 1);
        // V7 is also tied to the divider's middle (R1 pin 1), so the short sits on a live net
        // rather than off on its own.
        b.wire(v, 0, 1, 1);
        const char* shorted = "V7 is shorted: its two pins are wired together";
        rows.push_back({"shorted source", b, shorted, shorted});
    }
    {
        Bench b = divider();
        const auto i = b.part(K::currentSource, "I4");
        b.wire(i, 1, 3, 0);  // its + pin left unwired
        const char* open = "I4: its current has nowhere to flow (a pin is not connected)";
        rows.push_back({"current source with an open pin", b, open, open});
    }
    {
        // DC takes an inductor as a short: across a source, or beside another.
        Bench b;
        const auto v = b.part(K::voltageSource, "V1");
        const auto r = b.part(K::resistor, "R1");
        const auto l = b.part(K::inductor, "L1");
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, r, 0), b.wire(v, 0, l, 0), b.wire(l, 1, g, 0), b.wire(r, 1, g, 0), b.wire(v, 1, g, 0);
        rows.push_back({"source across an inductor", b,
                        "L1 and V1 form a loop of voltage sources and inductors: DC takes an inductor as a short", nullptr});
        Bench pair = divider();
        const auto l1 = pair.part(K::inductor, "L1"), l2 = pair.part(K::inductor, "L2");
        // L1 and L2 both sit across R2, from the middle to ground; the message names L2 first.
        pair.wire(l1, 0, 2, 0), pair.wire(l1, 1, 3, 0), pair.wire(l2, 0, 2, 0), pair.wire(l2, 1, 3, 0);
        rows.push_back({"inductors in parallel", pair,
                        "L2 and L1 form a loop of voltage sources and inductors: DC takes an inductor as a short", nullptr});
    }
    {
        // Ground → I1 → middle → I2 → R1 → ground: only the two sources meet in the middle.
        Bench b;
        const auto i1 = b.part(K::currentSource, "I1", {{"I", 0.001}});
        const auto i2 = b.part(K::currentSource, "I2", {{"I", 0.002}});
        const auto r = b.part(K::resistor, "R1");
        const auto g = b.part(K::ground, "GND1");
        b.wire(i1, 1, g, 0), b.wire(i1, 0, i2, 1), b.wire(i2, 0, r, 0), b.wire(r, 1, g, 0);
        const char* disagree = "I1 and I2 are in series with currents that disagree (0.001 A, 0.002 A): nothing else "
                               "on the net between them carries the difference";
        rows.push_back({"current sources in series", b, disagree, disagree});
    }
    for (K kind : {K::voltageSource, K::currentSource}) {
        Bench b;
        const auto v = b.part(kind, kind == K::voltageSource ? "V1" : "I1");
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, g, 0), b.wire(v, 1, g, 0);
        const char* lone = kind == K::voltageSource ? "V1 is shorted: both its pins are on ground"
                                                     : "I1 is shorted: both its pins are on ground";
        rows.push_back({"a source alone on ground", b, lone, lone});
    }
    {
        // Two capacitors in series across the source: in DC the middle has no path to ground.
        Bench b;
        const auto v = b.part(K::voltageSource, "V1");
        const auto c1 = b.part(K::capacitor, "C1"), c2 = b.part(K::capacitor, "C2");
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, c1, 0), b.wire(c1, 1, c2, 0), b.wire(c2, 1, g, 0), b.wire(v, 1, g, 0);
        rows.push_back({"capacitors in series", b,
                        "C1 and C2 leave C1.\u2212 with no DC path to ground: in DC a capacitor is open", nullptr});
        // One capacitor into a net nothing else carries current from.
        Bench one;
        const auto s = one.part(K::voltageSource, "V1"), c = one.part(K::capacitor, "C1"), u = one.part(K::ic, "U1");
        const auto gnd = one.part(K::ground, "GND1");
        // U1 takes C1's second pin and nothing else on that net carries current. The sentence
        // names the net by the pin C1.−.
        one.wire(s, 0, c, 0), one.wire(c, 1, u, 0), one.wire(s, 1, gnd, 0);
        rows.push_back({"capacitor into an IC pin", one,
                        "C1 leaves C1.\u2212 with no DC path to ground: in DC a capacitor is open", nullptr});
    }
    {
        // Two equal current sources in a ring: the current goes round, nothing sets a voltage.
        const char* ring = "I1 and I2 form a ring of current sources with nothing else on it: the voltages round it have no answer";
        Bench b;
        const auto i1 = b.part(K::currentSource, "I1"), i2 = b.part(K::currentSource, "I2");
        b.wire(i1, 0, i2, 1), b.wire(i2, 0, i1, 1);
        rows.push_back({"a ring of two current sources", b, ring, ring});
        // The same ring through ground, beside a working divider.
        Bench grounded = divider();
        const auto j1 = grounded.part(K::currentSource, "I1"), j2 = grounded.part(K::currentSource, "I2");
        // The second ring closes through ground (index 3) beside a divider that would solve on its
        // own.
        grounded.wire(j1, 0, j2, 1), grounded.wire(j2, 0, 3, 0), grounded.wire(j1, 1, 3, 0);
        rows.push_back({"a ring of two current sources through ground", grounded, ring, ring});
    }
    // R1 of 1e-300 Ω must still give an answer.
    Bench tiny = divider({{"R", 1e-300}});
    rows.push_back({"fine but tiny", tiny, nullptr, nullptr});
    for (const Row& row : rows) {
        for (SimMode mode : {SimMode::dc, SimMode::transient}) {
            const char* message = mode == SimMode::dc ? row.dc : row.transient;
            const auto res = CircuitSimulator::simulate(row.bench.objects, mode, 0.02, 5e-5);
            // When a refusal is expected, the result carries no nodes, probes or scope, yet keeps
            // the netlist for export.
            if (!message) {
                EXPECT_TRUE(res.ok) << row.what << ": " << res.message.toStdString();
                continue;
            }
            EXPECT_FALSE(res.ok) << row.what;
            EXPECT_EQ(res.message, QString::fromUtf8(message)) << row.what;
            EXPECT_EQ(res.mode, mode == SimMode::dc ? "dc" : "transient") << row.what;
            EXPECT_TRUE(res.nodes.empty() && res.probes.empty() && res.scope.empty()) << row.what;
            EXPECT_EQ(res.spiceNetlist, row.bench.graph().netlist) << row.what;
        }
    }
    // solveDC on an empty graph has a sentence of its own, different from simulate's "No
    // simulatable components".
    EXPECT_EQ(CircuitSimulator::solveDC(CircuitSimulator::Graph{}).message,
              QString::fromUtf8("Nothing to solve \u2014 no part is wired into a circuit"));
}

TEST(CircuitDC, UnconnectedPinsAreLeftOutWithNoCurrent) {
    // A divider, an unwired probe, an unwired capacitor, a resistor hanging
    // from the top by one pin and an IC with one pin on the middle net.
    Bench b = divider();
    const auto probe = b.part(K::probe, "PR1");
    b.part(K::capacitor, "C5");
    const auto hanging = b.part(K::resistor, "R6");
    // R6's first pin joins the top net (R1 pin 0), and U1's first pin joins the middle (R1 pin 1).
    b.wire(hanging, 0, 1, 0);
    const auto ic = b.part(K::ic, "U1");
    b.wire(ic, 0, 1, 1);
    (void)probe;
    for (SimMode mode : {SimMode::dc, SimMode::transient}) {
        const auto r = CircuitSimulator::simulate(b.objects, mode, 0.02, 5e-5);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_NEAR(voltage(r, "N1"), 5, 1e-9);
        EXPECT_NEAR(voltage(r, "N2"), 2.5, 1e-9);
        EXPECT_EQ(r.nodes.size(), 3u) << "only the connected nets are solved";
        for (const CircuitProbeReading& p : r.probes) {
            if (p.label == "I(R6)") {
                // R6 has one pin open, so it reads exactly 0 A, not a tiny leak.
                EXPECT_EQ(p.value, 0) << "a part with an open pin carries no current";
            }
            if (p.label == "Probe PR1") {
                EXPECT_TRUE(p.detail.endsWith(QStringLiteral("\u00B7 not connected"))) << p.detail.toStdString();
            }
        }
        if (mode == SimMode::transient) {
            // PR1 is unwired, so with a probe present no default traces are drawn either.
            ASSERT_EQ(r.scope.size(), 0u) << "the only probe is on a net left out";
        }
    }
}

TEST(CircuitDC, PartsNoWireReachesAreNamedInTheVerdict) {
    struct Row {
        const char* what;
        std::vector<K> unwired;
        const char* note;
    };
    // Unwired parts are listed after the verdict. An unwired ground is not listed, since grounds
    // join one another without wires.
    const Row rows[] = {
        {"none", {}, ""},
        {"a capacitor", {K::capacitor}, " \u00B7 C2 is not connected: left out"},
        {"a capacitor and a pin header", {K::capacitor, K::pinHeader}, " \u00B7 C2 and J1 are not connected: left out"},
        {"a ground", {K::ground}, ""},  // ground parts join without wires
    };
    for (const Row& row : rows) {
        Bench b = divider();
        for (K kind : row.unwired)
            b.part(kind, kind == K::capacitor ? "C2" : kind == K::pinHeader ? "J1" : "GND2");
        for (SimMode mode : {SimMode::dc, SimMode::transient}) {
            const auto r = CircuitSimulator::simulate(b.objects, mode, 0.02, 5e-5);
            ASSERT_TRUE(r.ok) << row.what << ": " << r.message.toStdString();
            // 0.02 / 5e-5 = 400 steps, plus the t = 0 sample, gives 401 samples.
            const QString verdict = mode == SimMode::dc ? QStringLiteral("DC OK \u00B7 3 nodes \u00B7 5 probes")
                                                        : QStringLiteral("TRAN OK \u00B7 20.0 ms \u00B7 401 samples \u00B7 2 channels");
            EXPECT_EQ(r.message, verdict + QString::fromUtf8(row.note)) << row.what;
        }
    }
    // A part with one pin wired is connected, even if no current can flow through it.
    Bench hanging = divider();
    hanging.wire(hanging.part(K::resistor, "R6"), 0, 1, 0);
    // The hanging R6 counts as connected: its current row makes 6 probes, with no "left out" note.
    EXPECT_EQ(dc(hanging).message, QStringLiteral("DC OK \u00B7 3 nodes \u00B7 6 probes"));
}

TEST(CircuitMatrix, PivotsSingularityAndNonFiniteEntries) {
    CircuitSimulator::Matrix m(2);
    // Row-major: 0x + 2y = 2 and 4x + 0y = 8, so x = 2 and y = 1. The zero at the top left forces
    // a row swap.
    m.a = {0, 2, 4, 0};
    const auto x = m.solve({2, 8});
    ASSERT_TRUE(x);
    EXPECT_EQ(*x, (std::vector<double>{2, 1}));
    EXPECT_EQ(std::vector<double>(m.a.begin(), m.a.end()), (std::vector<double>{0, 2, 4, 0})) << "the matrix is not changed";
    // A right-hand side whose size does not match the matrix is refused.
    EXPECT_FALSE(m.solve({1}));
    m.a = {1, 1, 1, 1};
    EXPECT_FALSE(m.solve({1, 2}));
    m.a = {1e308, 0, 0, 1};
    EXPECT_TRUE(m.solve({1, 1}));
    m.a = {INFINITY, 0, 0, 1};
    EXPECT_FALSE(m.solve({1, 1}));
    m.a = {1, 0, 0, 1};
    EXPECT_FALSE(m.solve({NAN, 1}));
    m.a = {1e-300, 0, 0, 1};
    // 1e300 / 1e-300 would be 1e600, beyond double range, so no answer is returned.
    EXPECT_FALSE(m.solve({1e300, 1})) << "an overflowing answer is no answer";
    // A 0 × 0 system is refused rather than given an empty answer.
    EXPECT_FALSE(CircuitSimulator::Matrix(0).solve({}));
}

TEST(CircuitTransient, RCFollowsTheBackwardEulerRecurrence) {
    Bench b = divider();
    // With no params, the capacitor takes a 1 µF default, the C used below.
    b.objects[2].circuitKind = K::capacitor;  // R2 becomes a 1 µF capacitor
    const double tStop = 0.02, dt = 5e-5, C = 1e-6, R = 1000;
    const auto r = CircuitSimulator::simulate(b.objects, SimMode::transient, tStop, dt);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.mode, "transient");
    EXPECT_EQ(r.message, QString::fromUtf8("TRAN OK \u00B7 20.0 ms \u00B7 401 samples \u00B7 2 channels"));
    ASSERT_EQ(r.scope.size(), 2u) << "no probe: the first nets";
    const auto& samples = r.scope[1].samples;
    ASSERT_EQ(samples.size(), 401);
    double v = 0;
    for (int k = 0; k <= 400; ++k) {
        // Backward Euler at the capacitor node: (C/dt)(v − v_prev) + (v − 5)/R = 0. Here C/dt =
        // 0.02 and 1/R = 0.001, so the first value is 0.005 / 0.021 ≈ 0.238 V.
        v = (v * C / dt + 5 / R) / (C / dt + 1 / R);
        // Sample k is at time k·dt but already holds the value after k + 1 steps, hence the
        // positive first sample.
        EXPECT_DOUBLE_EQ(samples[k].x(), dt * k);
        EXPECT_NEAR(samples[k].y(), v, 1e-12) << k;
    }
    EXPECT_GT(samples[0].y(), 0);
    EXPECT_EQ(r.scope[0].label, "N1");
    EXPECT_EQ(r.scope[1].channel, 2);
    EXPECT_EQ(r.scope[1].colorR, 0.95);
    EXPECT_NEAR(voltage(r, "N2"), v, 1e-12) << "the nodes are the last step's";
}

TEST(CircuitTransient, StepCountsAndFallbacks) {
    // 0.02 / 5e-5 is exactly 400 steps. A quotient of 400 plus a hair rounds up to 401.
    EXPECT_EQ(CircuitSimulator::transientStepCount(0.02, 0.02 / 400), 400);
    EXPECT_EQ(CircuitSimulator::transientStepCount(0.02 * (1 + 1e-12), 0.02 / 400), 401);
    // 10 / 1e-6 = 1e7 steps, capped at 4000.
    EXPECT_EQ(CircuitSimulator::transientStepCount(10, 1e-6), 4000);
    EXPECT_EQ(CircuitSimulator::transientStepCount(1e300, 1e-300), 4000) << "a huge quotient is capped, not converted";
    EXPECT_EQ(CircuitSimulator::transientStepCount(INFINITY, 1), 4000);

    const Bench b = divider();
    const auto capped = CircuitSimulator::simulate(b.objects, SimMode::transient, 10, 1e-6);
    // The cap is said, with the time the run covered.
    EXPECT_EQ(capped.message,
              QString::fromUtf8("TRAN OK \u00B7 4.0 ms of 10000.0 ms asked (4000-step cap) \u00B7 4001 samples \u00B7 2 channels"));
    // 4000 × 1e-6 s = 4 ms, the time the run actually covered.
    EXPECT_DOUBLE_EQ(capped.scope[0].samples.back().x(), 0.004);
    // A dt equal to tStop, a zero dt or a NaN in either value runs as DC instead of failing.
    for (const auto& [tStop, dt] : std::vector<std::pair<double, double>>{{0.01, 0.01}, {0.01, 0}, {NAN, 1e-5}, {0.01, NAN}}) {
        const auto r = CircuitSimulator::simulate(b.objects, SimMode::transient, tStop, dt);
        EXPECT_EQ(r.mode, "dc") << tStop << " " << dt;
        EXPECT_TRUE(r.ok);
    }
}

TEST(CircuitTransient, SineSourcesProbesAndChannels) {
    Bench b;
    const auto v = b.part(K::voltageSource, "V1", {{"V", 2}, {"f", 50}, {"phase", 90}});
    const auto r = b.part(K::resistor, "R1");
    const auto g = b.part(K::ground, "GND1");
    b.wire(v, 0, r, 0);
    b.wire(r, 1, g, 0);
    b.wire(v, 1, g, 0);
    // PR1's pin is on ground (index 2 here), so it draws no trace and uses no channel.
    b.wire(b.part(K::probe, "PR1"), 0, g, 0);  // on ground: no trace, no channel used
    for (int i = 0; i < 5; ++i) b.wire(b.part(K::probe, QStringLiteral("PX%1").arg(i)), 0, v, 0);
    const auto res = CircuitSimulator::simulate(b.objects, SimMode::transient, 0.02, 5e-5);
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    ASSERT_EQ(res.scope.size(), 5u);
    EXPECT_EQ(res.scope[0].channel, 1);
    EXPECT_NEAR(res.scope[0].samples[0].y(), 2, 1e-12) << "sin(π/2) at t = 0";
    // At t = 100 × 5e-5 = 5 ms, 2 sin(2π·50·0.005 + π/2) = 2 sin(π) ≈ 0.
    EXPECT_NEAR(res.scope[0].samples[100].y(), 2 * std::sin(100 * 5e-5 * 100 * M_PI + M_PI / 2), 1e-12);
    // Five probes on N1 give channels 1 to 5; colours repeat after four.
    EXPECT_EQ(res.scope[4].colorR, res.scope[0].colorR) << "the fifth channel takes the first colour";
    EXPECT_EQ(res.scope[4].channel, 5);
    EXPECT_EQ(res.scope[4].label, "N1");
}

TEST(CircuitTransient, ARunWithNoSolvedStepIsAFailure) {
    // Every step singular: two supplies fighting over one net.
    Bench b;
    const auto a = b.part(K::vcc, "V1");
    const auto c = b.part(K::vcc, "V2");
    const auto r = b.part(K::resistor, "R1");
    const auto g = b.part(K::ground, "GND1");
    b.wire(a, 0, c, 0);
    b.wire(a, 0, r, 0);
    b.wire(r, 1, g, 0);
    const auto res = CircuitSimulator::simulate(b.objects, SimMode::transient, 0.02, 5e-5);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.mode, "transient");
    // The refusal comes before any step is taken, so the transient result carries the same
    // sentence as DC.
    EXPECT_EQ(res.message, QString::fromUtf8("V2 closes a loop of voltage sources (in parallel or in a ring)"));
    EXPECT_TRUE(res.scope.empty());

    // A capacitance so large that C / dt overflows counts as singular, not as a drawn result.
    Bench big = divider();
    big.objects[2].circuitKind = K::capacitor;
    // 1e308 / 5e-5 exceeds double range.
    setCircuitParams(big.objects[2], {{"C", 1e308}});
    const auto huge = CircuitSimulator::simulate(big.objects, SimMode::transient, 0.02, 5e-5);
    EXPECT_FALSE(huge.ok);
}

TEST(CircuitDC, CurrentSourcesInSeriesThatAgreeDriveWhatLiesBeyond) {
    Bench b;
    const auto i1 = b.part(K::currentSource, "I1", {{"I", 0.002}});
    const auto i2 = b.part(K::currentSource, "I2", {{"I", 0.002}});
    const auto r = b.part(K::resistor, "R1", {{"R", 1000}});
    const auto g = b.part(K::ground, "GND1");
    // I1 pushes 2 mA from ground into the middle net, and I2 passes the same 2 mA on into R1. The
    // currents agree, so unlike the disagreeing pair the page solves.
    b.wire(i1, 1, g, 0), b.wire(i1, 0, i2, 1), b.wire(i2, 0, r, 0), b.wire(r, 1, g, 0);
    const CircuitSimResult res = dc(b);
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    // I2 drives 2 mA out of its + pin through R1: −2 V across it, as ngspice has it.
    EXPECT_NEAR(voltage(res, b.graph().components[2].portNets[0]), -2, 1e-9);
}

TEST(CircuitDC, ARunTooLargeForTheMemoryBudgetIsRefusedWithTheFigure) {
    // A source, then 400 resistors in a chain to ground: 400 nets.
    Bench b;
    const auto g = b.part(K::ground, "GND1");
    std::size_t previous = b.part(K::voltageSource, "V1"), pin = 0;
    b.wire(previous, 1, g, 0);
    for (int i = 0; i < 400; ++i) {
        const auto r = b.part(K::resistor);
        b.wire(previous, pin, r, 0);
        previous = r, pin = 1;
    }
    b.wire(previous, 1, g, 0);
    // The override is process-wide; it is undone at the end of this test with nullopt.
    MemoryBudget::setBytesForTesting(std::size_t(1) << 20);  // 1 MB: 401 × 401 doubles are more
    for (SimMode mode : {SimMode::dc, SimMode::transient}) {
        const CircuitSimResult res = CircuitSimulator::simulate(b.objects, mode, 0.02, 5e-5);
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.message.startsWith(QStringLiteral("Too large to simulate: 400 nets need about 2 MB to solve, "
                                                          "more than the memory allowed (1 MB)")))
            << res.message.toStdString();
    }
    // This line is reached even after failures, since every check above uses EXPECT, which does
    // not return early.
    MemoryBudget::setBytesForTesting(std::nullopt);
    // Under the real budget the same 400-net page solves.
    EXPECT_TRUE(dc(b).ok) << dc(b).message.toStdString();
}
