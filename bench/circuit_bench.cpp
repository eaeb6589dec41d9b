// The circuit workbench's solver beside ngspice on the same netlist: an RC
// ladder of 100 nets, 400 steps (the workbench's run) and the 4001-step cap.
// ngspice runs as `ngspice -b -r` (it keeps its results in a raw file where
// ours stay in memory), so its figure includes starting the process.
#include "BenchSupport.h"

#include "app/core/NumberText.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {

constexpr int kNets = 100;

// A 5 V source, then kNets − 1 sections of 1 kΩ in series with 1 µF to ground.
std::vector<VectorObject> ladder() {
    std::vector<VectorObject> objects;
    const auto part = [&](CircuitKind kind, const QString& ref, CircuitParams params) {
        VectorObject o(VectorShapeKind::circuit, 0, 0, 10, 10);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 2);
        o.refDes = ref;
        setCircuitParams(o, params);
        objects.push_back(o);
        return objects.size() - 1;
    };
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
    wire(source, 1, ground, 0);
    std::size_t previous = source;
    for (int i = 1; i < kNets; ++i) {
        const auto r = part(CircuitKind::resistor, QStringLiteral("R%1").arg(i), {{QStringLiteral("R"), 1000}});
        const auto c = part(CircuitKind::capacitor, QStringLiteral("C%1").arg(i), {{QStringLiteral("C"), 1e-6}});
        wire(previous, previous == source ? 0 : 1, r, 0);
        wire(r, 1, c, 0);
        wire(c, 1, ground, 0);
        previous = r;
    }
    return objects;
}

const std::vector<VectorObject>& page() {
    static const std::vector<VectorObject> objects = ladder();
    return objects;
}

void runOurs(benchmark::State& state, double tStop, double dt) {
    for (auto _ : state) {
        const CircuitSimResult r = CircuitSimulator::simulate(page(), CircuitSimulator::SimMode::transient, tStop, dt);
        if (!r.ok) state.SkipWithError("the ladder did not solve");
        benchmark::DoNotOptimize(r.scope.size());
    }
}

void runNgspice(benchmark::State& state, double tStop, double dt) {
    if (QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty()) {
        state.SkipWithError("ngspice not installed");
        return;
    }
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("circuit-bench-"));
    QString netlist = CircuitSimulator::buildGraph(page()).netlist;
    netlist.truncate(netlist.lastIndexOf(QStringLiteral("\n.end")));
    const QString step = NumberText::shortest(dt);
    netlist += QStringLiteral("\n.options method=gear maxord=1\n.tran ") + step + ' ' + NumberText::shortest(tStop) +
               QStringLiteral(" 0 ") + step + QStringLiteral(" uic\n.end\n");
    QFile file(folder + QStringLiteral("/ladder.cir"));
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the netlist");
        return;
    }
    file.write(netlist.toUtf8());
    file.close();
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), QStringLiteral("-r"), QStringLiteral("ladder.raw"), QStringLiteral("ladder.cir")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("ngspice failed");
    }
}

void BM_Ladder400_Ours(benchmark::State& s) { runOurs(s, 0.02, 0.02 / 400); }
void BM_Ladder400_Ngspice(benchmark::State& s) { runNgspice(s, 0.02, 0.02 / 400); }
void BM_Ladder4001_Ours(benchmark::State& s) { runOurs(s, 0.004, 1e-6); }
void BM_Ladder4001_Ngspice(benchmark::State& s) { runNgspice(s, 0.004, 1e-6); }
QUILMAR_BENCH(BM_Ladder400_Ours);
QUILMAR_BENCH(BM_Ladder400_Ngspice);
QUILMAR_BENCH(BM_Ladder4001_Ours);
QUILMAR_BENCH(BM_Ladder4001_Ngspice);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        const auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-34s ours %8.2f ms / ngspice %8.2f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\nRC ladder of %d nets, backward Euler on both sides\n", kNets);
    ratio("100 nets, 400 steps", "BM_Ladder400_Ours", "BM_Ladder400_Ngspice");
    ratio("100 nets, 4001 steps (the cap)", "BM_Ladder4001_Ours", "BM_Ladder4001_Ngspice");
    benchmark::Shutdown();
    return 0;
}
