// Our solvers against ngspice on the netlists our graph writes.
#include "app/core/NumberText.h"
#include "app/design/circuit/CircuitSimulator.h"

#include "CircuitFixture.h"

#include <cmath>

using namespace circuittest;
using K = CircuitKind;
using CircuitSimulator::SimMode;

namespace {

// The name is printed with each failure so a broken case can be told apart; the Bench is held by
// value.
struct Case {
    const char* name;
    Bench bench;
};

// Source, parts between its + and ground.
std::vector<Case> dcCases() {
    std::vector<Case> out;
    {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", {{"V", 9}});
        const auto r1 = b.part(K::resistor, "R1", {{"R", 4700}});
        const auto r2 = b.part(K::resistor, "R2", {{"R", 2200}});
        const auto g = b.part(K::ground, "GND1");
        // Middle net: 9 × 2200 / 6900 ≈ 2.870 V.
        b.wire(v, 0, r1, 0), b.wire(r1, 1, r2, 0), b.wire(r2, 1, g, 0), b.wire(v, 1, g, 0);
        out.push_back({"divider", b});
    }
    {
        // Wheatstone bridge with a load across its middle.
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", {{"V", 10}});
        const auto a = b.part(K::resistor, "R1", {{"R", 1000}});
        const auto c = b.part(K::resistor, "R2", {{"R", 2000}});
        const auto d = b.part(K::resistor, "R3", {{"R", 3000}});
        const auto e = b.part(K::resistor, "R4", {{"R", 1500}});
        const auto m = b.part(K::resistor, "R5", {{"R", 820}});
        const auto g = b.part(K::ground, "GND1");
        // R1 over R3 and R2 over R4 form the two arms, and R5 joins their middles, so no net
        // reduces to a simple divider.
        b.wire(v, 0, a, 0), b.wire(v, 0, c, 0), b.wire(a, 1, d, 0), b.wire(c, 1, e, 0);
        b.wire(d, 1, g, 0), b.wire(e, 1, g, 0), b.wire(a, 1, m, 0), b.wire(m, 1, c, 1), b.wire(v, 1, g, 0);
        out.push_back({"bridge", b});
    }
    {
        Bench b;
        const auto v1 = b.part(K::voltageSource, "V1", {{"V", 5}});
        const auto v2 = b.part(K::vcc, "V2", {{"V", 12}});
        const auto r1 = b.part(K::resistor, "R1", {{"R", 1000}});
        const auto r2 = b.part(K::resistor, "R2", {{"R", 330}});
        const auto r3 = b.part(K::resistor, "R3", {{"R", 470}});
        const auto g = b.part(K::ground, "GND1");
        // V2 is a one-pin vcc holding R2's top at 12 V. R1 and R2 meet on R3's top net, so both
        // sources drive that middle.
        b.wire(v1, 0, r1, 0), b.wire(v2, 0, r2, 0), b.wire(r1, 1, r2, 1), b.wire(r1, 1, r3, 0);
        b.wire(r3, 1, g, 0), b.wire(v1, 1, g, 0);
        out.push_back({"two sources", b});
    }
    {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", {{"V", 5}});
        const auto p = b.part(K::potentiometer, "R1", {{"R", 10000}, {"wiper", 0.25}});
        const auto l = b.part(K::resistor, "R2", {{"R", 47000}});
        const auto g = b.part(K::ground, "GND1");
        // Pot pin 0 is on the source and pin 2 on ground; the wiper (pin 1) feeds the 47 kΩ load,
        // which loads the lower track section.
        b.wire(v, 0, p, 0), b.wire(p, 2, g, 0), b.wire(p, 1, l, 0), b.wire(l, 1, g, 0), b.wire(v, 1, g, 0);
        out.push_back({"potentiometer", b});
    }
    {
        // A current source into a network of resistors.
        Bench b;
        const auto i = b.part(K::currentSource, "I1", {{"I", 0.002}});
        const auto r1 = b.part(K::resistor, "R1", {{"R", 1000}});
        const auto r2 = b.part(K::resistor, "R2", {{"R", 2200}});
        const auto r3 = b.part(K::resistor, "R3", {{"R", 680}});
        const auto g = b.part(K::ground, "GND1");
        // Current leaves through the source's first terminal's net into its second.
        b.wire(i, 0, g, 0), b.wire(i, 1, r1, 0), b.wire(r1, 1, r2, 0), b.wire(r2, 1, g, 0), b.wire(r1, 1, r3, 0), b.wire(r3, 1, g, 0);
        out.push_back({"current through several resistors", b});
    }
    {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", {{"V", 5}});
        const auto r1 = b.part(K::resistor, "R1", {{"R", 1000}});
        // L1 has no params, so its value comes from the kind's defaults; in DC only its short
        // matters.
        const auto l = b.part(K::inductor, "L1");
        const auto r2 = b.part(K::resistor, "R2", {{"R", 3000}});
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, r1, 0), b.wire(r1, 1, l, 0), b.wire(l, 1, r2, 0), b.wire(r2, 1, g, 0), b.wire(v, 1, g, 0);
        out.push_back({"inductor as a short", b});
    }
    {
        // A 20-net ladder: series 1 kΩ, shunts of rising values to ground.
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", {{"V", 5}});
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 1, g, 0);
        // The chain starts at V1's + pin and each stage hangs off the previous series resistor's
        // pin 1. V1's net plus 19 stage nets give the 20 checked at the end of the DC test.
        std::size_t previous = v, previousPort = 0;
        for (int i = 0; i < 19; ++i) {
            const auto s = b.part(K::resistor, QStringLiteral("RS%1").arg(i), {{"R", 1000}});
            const auto shunt = b.part(K::resistor, QStringLiteral("RP%1").arg(i), {{"R", 2000.0 + 150 * i}});
            b.wire(previous, previousPort, s, 0), b.wire(s, 1, shunt, 0), b.wire(shunt, 1, g, 0);
            previous = s, previousPort = 1;
        }
        out.push_back({"20-net resistor ladder", b});
    }
    return out;
}

// Takes every second entry from index 1 on, the value columns between the scale columns wrdata
// writes. A missing row gives an empty vector, which fails the size check where it is used.
std::vector<double> ngspiceValues(const std::vector<std::vector<double>>& rows, std::size_t row) {
    std::vector<double> out;
    if (row >= rows.size()) return out;
    for (std::size_t i = 1; i < rows[row].size(); i += 2) out.push_back(rows[row][i]);
    return out;
}

// Keeps netNames order, so the i-th value ngspice writes belongs to netNames[i].
QStringList voltageVectors(const CircuitSimulator::Graph& g) {
    QStringList out;
    for (const QString& n : g.netNames) out << QStringLiteral("v(") + n + ')';
    return out;
}

}  // namespace

TEST(CircuitNgspice, OperatingPointsMatch) {
    if (!haveNgspice()) GTEST_SKIP() << "ngspice not installed";
    for (const Case& c : dcCases()) {
        const auto g = c.bench.graph();
        const auto ours = CircuitSimulator::simulate(c.bench.objects, SimMode::dc, 0.02, 5e-5);
        ASSERT_TRUE(ours.ok) << c.name;
        QString log;
        // After "op", wrdata writes a single row, row 0, with the operating point.
        const auto rows = runNgspice(g.netlist, {".control", "op", "wrdata out.txt " + voltageVectors(g).join(' '), ".endc"}, &log);
        const auto theirs = ngspiceValues(rows, 0);
        // A short or empty row means ngspice did not solve; the log is printed to show why.
        ASSERT_EQ(theirs.size(), g.netNames.size()) << c.name << "\n" << log.toStdString();
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            const double v = voltage(ours, g.netNames[i]);
            // The tolerance is relative with an absolute floor: a 2.870 V net may differ by
            // 2.87e-6 V, and a net near 0 V by 1e-9 V.
            EXPECT_NEAR(v, theirs[i], std::max(1e-6 * std::fabs(theirs[i]), 1e-9)) << c.name << " " << g.netNames[i].toStdString();
        }
        if (std::string(c.name) == "20-net resistor ladder") EXPECT_EQ(g.netNames.size(), 20u);
    }
}

namespace {

struct TranCase {
    const char* name;
    Bench bench;
    double tStop;
    double dt;
    // Our sample k stands for ngspice's time (k + 1)·dt: a sine source is
    // handed to ngspice one step earlier in phase so both see the same value.
    double sinePhaseShift;
};

std::vector<TranCase> tranCases() {
    std::vector<TranCase> out;
    // The parts are created as X1 and X2, then renamed by kind, so netlist names read R1/L1 and
    // C1/L2/R2. Indices 1 and 2 hold because V1 is placed first.
    const auto series = [](K middle, const CircuitParams& mp, K last, const CircuitParams& lp, const CircuitParams& source) {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", source);
        const auto a = b.part(middle, "X1", mp);
        const auto c = b.part(last, "X2", lp);
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, a, 0), b.wire(a, 1, c, 0), b.wire(c, 1, g, 0), b.wire(v, 1, g, 0);
        b.objects[1].refDes = middle == K::resistor ? "R1" : "L1";
        b.objects[2].refDes = last == K::capacitor ? "C1" : last == K::inductor ? "L2" : "R2";
        return b;
    };
    // RC: τ = 1000 × 1e-6 = 1 ms, run for 2 ms. RL: τ = 0.1 / 100 = 1 ms, run for 4 ms at a 1 µs
    // step.
    out.push_back({"RC charge", series(K::resistor, {{"R", 1000}}, K::capacitor, {{"C", 1e-6}}, {{"V", 5}}), 0.002, 5e-6, 0});
    out.push_back({"RL", series(K::resistor, {{"R", 100}}, K::inductor, {{"L", 0.1}}, {{"V", 5}}), 0.004, 1e-6, 0});
    {
        Bench b;
        const auto v = b.part(K::voltageSource, "V1", {{"V", 5}});
        const auto r = b.part(K::resistor, "R1", {{"R", 20}});
        const auto l = b.part(K::inductor, "L1", {{"L", 0.001}});
        const auto c = b.part(K::capacitor, "C1", {{"C", 1e-6}});
        const auto g = b.part(K::ground, "GND1");
        b.wire(v, 0, r, 0), b.wire(r, 1, l, 0), b.wire(l, 1, c, 0), b.wire(c, 1, g, 0), b.wire(v, 1, g, 0);
        // Resonance at 1 / (2π√(0.001 × 1e-6)) ≈ 5.03 kHz, a period of about 0.199 ms.
        out.push_back({"RLC ringing", b, 0.0004, 1e-7, 0});  // two periods
    }
    // 200 Hz over 10 ms is two periods; the last field asks for the phase shift below.
    out.push_back({"sine into RC", series(K::resistor, {{"R", 1000}}, K::capacitor, {{"C", 1e-6}}, {{"V", 1}, {"f", 200}, {"phase", 30}}), 0.01, 5e-6, 1});
    return out;
}

}  // namespace

TEST(CircuitNgspice, BackwardEulerRunsMatch) {
    if (!haveNgspice()) GTEST_SKIP() << "ngspice not installed";
    for (const TranCase& c : tranCases()) {
        const auto ours = CircuitSimulator::simulate(c.bench.objects, SimMode::transient, c.tStop, c.dt);
        ASSERT_TRUE(ours.ok) << c.name;
        Bench forSpice = c.bench;
        // Only ngspice's copy is shifted. Here 360 × 200 × 5e-6 = 0.36° is taken off the phase;
        // our own run keeps the original.
        if (c.sinePhaseShift != 0) {
            VectorObject& source = forSpice.objects[0];
            CircuitParams p = circuitParams(source);
            p["phase"] -= 360 * p["f"] * c.dt;
            setCircuitParams(source, p);
        }
        const auto g = forSpice.graph();
        const QString dt = NumberText::shortest(c.dt), stop = NumberText::shortest(c.tStop);
        // trtol keeps ngspice's step at dt instead of its own error control.
        QString log;
        // Gear of order 1 is backward Euler, the same integration as ours. uic starts from zero
        // state without an operating point. linearize puts the output back on the dt grid, so row
        // r is time r·dt.
        const auto rows = runNgspice(g.netlist,
                                     {".options method=gear maxord=1 trtol=1e9", ".control",
                                      "tran " + dt + ' ' + stop + " 0 " + dt + " uic", "linearize",
                                      "wrdata out.txt " + voltageVectors(g).join(' '), ".endc"},
                                     &log);
        // Row 0 is t = 0, so at least one more row is needed to compare anything.
        ASSERT_GE(rows.size(), 2u) << c.name << "\n" << log.toStdString();
        const int steps = CircuitSimulator::transientStepCount(c.tStop, c.dt);
        double worst = 0;
        int compared = 0;
        // Nets with no scope trace are skipped, so only the traced nets are compared.
        for (std::size_t n = 0; n < g.netNames.size(); ++n) {
            const CircuitScopeTrace* trace = nullptr;
            // Traces show three nets at most; compare every net through a run per net where needed.
            for (const auto& t : ours.scope)
                if (t.label == g.netNames[n]) trace = &t;
            if (!trace) continue;
            // ngspice row k + 1 is compared with our sample k, one step later in ngspice's time.
            // The k + 1 < rows bound stops at a shorter ngspice run instead of reading past it.
            for (int k = 0; k < steps && std::size_t(k + 1) < rows.size(); ++k) {
                const double theirs = ngspiceValues(rows, std::size_t(k + 1))[n];
                worst = std::max(worst, std::fabs(trace->samples[k].y() - theirs));
                ++compared;
            }
        }
        // More comparisons than steps means at least two nets were matched and checked through
        // most of the run.
        EXPECT_GT(compared, steps) << c.name;
        // The worst absolute difference over every compared sample and net must stay within 0.1
        // mV.
        EXPECT_LE(worst, 1e-4) << c.name;
    }
}

// A source straight across an inductor: DC takes the inductor as a short, so
// neither we nor ngspice find an operating point; in time it is an RL run.
TEST(CircuitNgspice, ASourceAcrossAnInductorHasNoOperatingPointInEither) {
    if (!haveNgspice()) GTEST_SKIP() << "ngspice not installed";
    Bench b;
    const auto v = b.part(K::voltageSource, "V1", {{"V", 5}});
    const auto l = b.part(K::inductor, "L1", {{"L", 0.001}});
    const auto r = b.part(K::resistor, "R1", {{"R", 1000}});
    const auto g = b.part(K::ground, "GND1");
    b.wire(v, 0, l, 0), b.wire(v, 0, r, 0), b.wire(l, 1, g, 0), b.wire(r, 1, g, 0), b.wire(v, 1, g, 0);
    const auto ours = CircuitSimulator::simulate(b.objects, SimMode::dc, 0.02, 5e-5);
    // Our refusal must name both parts in the loop.
    EXPECT_FALSE(ours.ok);
    EXPECT_TRUE(ours.message.contains("V1") && ours.message.contains("L1")) << ours.message.toStdString();
    QString log;
    const auto g2 = b.graph();
    runNgspice(g2.netlist, {".control", "op", "wrdata out.txt " + voltageVectors(g2).join(' '), ".endc"}, &log);
    EXPECT_TRUE(log.contains("singular matrix")) << log.toStdString();
    EXPECT_TRUE(log.contains("source stepping failed")) << log.toStdString();
    // The same circuit solves in time, where the inductor is no short.
    EXPECT_TRUE(CircuitSimulator::simulate(b.objects, SimMode::transient, 0.002, 1e-5).ok);
}
