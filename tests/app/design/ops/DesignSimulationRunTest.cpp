// The workbench's Run Simulation as the view model does it: the demo
// circuit, the stop time shown, typed values, long runs as cancellable jobs.
#include "DesignOpsFixture.h"

#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include <cmath>

namespace {

// A source, then `sections` of 1 kΩ in series with 1 µF to ground.
std::vector<VectorObject> ladder(int sections) {
    // Parts are returned as indices, not references, because each push_back may reallocate
    // `objects`; the wire lambda looks its ends up by index at call time, so both parts must
    // already be added.
    std::vector<VectorObject> objects;
    // Builds a two-port circuit part at a fixed 10×10 frame, stores its parameters on the object
    // and returns its index in `objects`.
    const auto part = [&](CircuitKind kind, const QString& ref, CircuitParams params) {
        VectorObject o(VectorShapeKind::circuit, 0, 0, 10, 10);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 2);
        o.refDes = ref;
        setCircuitParams(o, params);
        objects.push_back(o);
        return objects.size() - 1;
    };
    // Joins port `pa` of object `a` to port `pb` of object `b` by copying their ids into a wire
    // object; the wire's own frame plays no part in the connection.
    const auto wire = [&](std::size_t a, std::size_t pa, std::size_t b, std::size_t pb) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = objects[a].id;
        w.wireFromPortID = objects[a].ports[pa].id;
        w.wireToObjectID = objects[b].id;
        w.wireToPortID = objects[b].ports[pb].id;
        objects.push_back(w);
    };
    const auto source = part(CircuitKind::voltageSource, QStringLiteral("V1"), {{QStringLiteral("V"), 5}});
    const auto ground = part(CircuitKind::ground, QStringLiteral("GND1"), {});
    // The source's port 1 goes to ground, so port 0 is the driven side that the first resistor
    // takes below.
    wire(source, 1, ground, 0);
    std::size_t previous = source;
    for (int i = 1; i <= sections; ++i) {
        const auto r = part(CircuitKind::resistor, QStringLiteral("R%1").arg(i), {{QStringLiteral("R"), 1000}});
        const auto c = part(CircuitKind::capacitor, QStringLiteral("C%1").arg(i), {{QStringLiteral("C"), 1e-6}});
        // The first resistor starts at the source's port 0, and every later one starts at the
        // previous resistor's port 1, so the resistors run in series with a capacitor from each
        // junction to ground. For `ladder(300)` that is 602 parts (2 + 300·2) and 901 wires (1 +
        // 300·3), 1503 objects in all.
        wire(previous, previous == source ? 0 : 1, r, 0);
        wire(r, 1, c, 0);
        wire(c, 1, ground, 0);
        previous = r;
    }
    return objects;
}

class DesignSimulationRun : public ::testing::Test {
protected:
    // The old standard executor is saved before `work` is installed so the destructor can restore
    // it; jobs started during the test then wait in `work` until it is drained.
    DesignSimulationRun() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    ~DesignSimulationRun() override { WorkExecutor::setStandard(previous_); }

    // Queued work runs only when the test calls `finishAll`, which lets a test look at the view
    // model while a job is still pending.
    ManualWorkExecutor work;
    DesignViewModel d;

private:
    WorkExecutor* previous_;
};

}  // namespace

// Each mode must succeed and report an action tag under "ohv:sim:" other than the failure tag; the
// node list holds three entries and only the last two are checked.
TEST_F(DesignSimulationRun, TheDemoCircuitSimulatesInBothModes) {
    d.placeDemoCircuit();
    for (CircuitSimMode mode : {CircuitSimMode::dc, CircuitSimMode::transient}) {
        d.tools().simMode = mode;
        d.runCircuitSimulation();
        ASSERT_TRUE(d.tools().lastSimResult());
        const CircuitSimResult& r = *d.tools().lastSimResult();
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(d.lastToolAction().startsWith("ohv:sim:")) << d.lastToolAction().toStdString();
        EXPECT_NE(d.lastToolAction(), "ohv:sim:fail");
        // The supply's net and the IC pin it feeds through R1 stand at 5 V; no current flows into the IC.
        ASSERT_EQ(r.nodes.size(), 3u);
        EXPECT_NEAR(r.nodes[1].voltage, 5, 1e-9);
        EXPECT_NEAR(r.nodes[2].voltage, 5, 1e-9);
    }
}

// The stop time is kept in milliseconds, but the scope's time axis is in seconds: 0.5 ms ends the
// last sample at x = 0.0005, and the message repeats the figure as "0.5 ms".
TEST_F(DesignSimulationRun, TheRunCoversTheStopTimeShown) {
    d.placeWorkbenchRCDemo(true);
    d.tools().simTStopMS = 0.5;
    d.runCircuitSimulation();
    ASSERT_TRUE(d.tools().lastSimResult() && d.tools().lastSimResult()->ok);
    const CircuitSimResult& r = *d.tools().lastSimResult();
    ASSERT_FALSE(r.scope.empty());
    EXPECT_NEAR(r.scope[0].samples.back().x(), 0.0005, 1e-12);
    EXPECT_TRUE(r.message.contains(QStringLiteral("0.5 ms"))) << r.message.toStdString();
}

// The table fixes the suffix rules. "M" alone is milli (1e-3) while "meg" in any case is 1e6, "F"
// is femto, and trailing unit letters after a suffix ("uF", "kohm") are accepted. "mil" is 25.4 µm
// and "°" is dropped. Outer spaces are trimmed, but a space inside the number is refused, as are
// an overflow like 1e999, a bare suffix and "%".
TEST_F(DesignSimulationRun, ValuesTakeNgspiceSuffixesOrAreRefusedWithWhatIsExpected) {
    struct Row {
        const char* typed;
        double value;  // NaN: refused
    };
    const Row rows[] = {
        {"4.7k", 4700},   {"4.7K", 4700},  {"100n", 100e-9}, {"1meg", 1e6},     {"1MEG", 1e6},   {"1M", 1e-3},
        {"2.2uF", 2.2e-6}, {"10\u00B5", 10e-6}, {"3p", 3e-12}, {"1F", 1e-15},   {"2G", 2e9},     {"1t", 1e12},
        {"10kohm", 1e4},  {"1e3", 1000},   {" 5 ", 5},       {"-2.5m", -2.5e-3}, {"90\u00B0", 90}, {"1mil", 25.4e-6},
        {"abc", NAN},     {"", NAN},       {"k", NAN},       {"4.7 k", NAN},    {"1e999", NAN},  {"5%", NAN},
    };
    for (const Row& row : rows) {
        const std::optional<double> v = parseCircuitValue(QString::fromUtf8(row.typed), QLocale::c());
        if (std::isnan(row.value)) {
            EXPECT_FALSE(v) << row.typed;
            continue;
        }
        ASSERT_TRUE(v) << row.typed;
        // The tolerance is relative: 1e-12 of the expected magnitude, so 4700 allows about 4.7e-9
        // of error.
        EXPECT_NEAR(*v, row.value, std::fabs(row.value) * 1e-12) << row.typed;
    }
    // The locale decides the decimal mark: in German "4,7k" reads as 4.7 thousand.
    EXPECT_EQ(parseCircuitValue(QStringLiteral("4,7k"), QLocale(QLocale::German)), 4700.0);

    // Placing the resistor makes it object 0 with reference R1, and the parameter setter below
    // edits it through the selection.
    const VectorObject r = d.placeCircuitComponent(CircuitKind::resistor, {100, 100});
    d.setSelectedCircuitParamText(QStringLiteral("R"), QStringLiteral("4.7k"));
    EXPECT_EQ(circuitParams(designtest::at(d, 0)).at(QStringLiteral("R")), 4700);
    EXPECT_EQ(d.lastToolAction(), "ohv:param");
    // A refused text keeps the stored value and puts the reference, the parameter and the typed
    // text into the status, with the accepted suffixes.
    d.setSelectedCircuitParamText(QStringLiteral("R"), QStringLiteral("lots"));
    EXPECT_EQ(circuitParams(designtest::at(d, 0)).at(QStringLiteral("R")), 4700) << "a refused text changes nothing";
    EXPECT_EQ(d.statusText(), QStringLiteral("R1 R: \u201Clots\u201D is not a value \u2014 type a number, optionally with "
                                             "f p n u \u00B5 m k meg g t (4.7k, 100n, 1meg)"));
    (void)r;
}

// A 300-section ladder run for 20 ms goes to a job instead of being solved at once. The job's
// answer must match a direct `simulate` call with a stop of 0.02 s and a step of 0.02/400 = 50 µs,
// in its message, node values and every scope sample.
TEST_F(DesignSimulationRun, ABigPageRunsAsAJobWithTheSameAnswerAndCancels) {
    const std::vector<VectorObject> page = ladder(300);
    designtest::add(d, page);
    d.tools().simMode = CircuitSimMode::transient;
    d.tools().simTStopMS = 20;
    d.runCircuitSimulation();
    // Right after the call exactly one job is queued and no result is set yet; `finishAll` runs it
    // and publishes the result.
    EXPECT_FALSE(d.tools().lastSimResult()) << "not solved while the window waits";
    EXPECT_TRUE(d.simJobs().isBusy());
    EXPECT_EQ(work.pendingCount(), 1);
    work.finishAll();
    ASSERT_TRUE(d.tools().lastSimResult());
    const CircuitSimResult& job = *d.tools().lastSimResult();
    const CircuitSimResult direct = CircuitSimulator::simulate(page, CircuitSimMode::transient, 0.02, 0.02 / 400);
    ASSERT_TRUE(job.ok) << job.message.toStdString();
    EXPECT_EQ(job.message, direct.message);
    EXPECT_EQ(job.nodes, direct.nodes);
    ASSERT_EQ(job.scope.size(), direct.scope.size());
    for (std::size_t i = 0; i < job.scope.size(); ++i) EXPECT_EQ(job.scope[i].samples, direct.scope[i].samples);
    EXPECT_EQ(d.statusText(), job.message);
    EXPECT_EQ(d.lastToolAction(), "ohv:sim:transient");

    // A second run, cancelled before it finishes: the first result stays.
    d.tools().simTStopMS = 10;
    // The second run, at 10 ms, is cancelled while still queued. Draining the queue afterwards
    // leaves nothing busy, sets the status to "Cancelled" and keeps the 20 ms result.
    d.runCircuitSimulation();
    EXPECT_TRUE(d.simJobs().isBusy());
    d.simJobs().cancel();
    work.finishAll();
    EXPECT_FALSE(d.simJobs().isBusy());
    EXPECT_EQ(d.statusText(), "Cancelled");
    EXPECT_EQ(d.tools().lastSimResult()->message, direct.message);
}
