// The circuit workbench's solver beside ngspice on the same netlist: RC
// ladders of 20, 100 and 200 nets, 400 steps (the workbench's run) and the
// 4001-step cap. ngspice runs as a process (`ngspice -b` with a control
// block that runs the analysis, results kept in memory as ours are, and
// quits: batch mode without a print line otherwise ends with status 1). It
// keeps the nets our scope keeps (the first three), as we do. Its start-up
// (about 70 ms, more than a 400-step run takes it) is timed on a trivial
// netlist in the same run and taken off; to stand clear of that start-up's
// jitter each process solves its netlist several times and the figure is
// per solve.
#include "BenchSupport.h"
#include "CircuitLadder.h"

#include "app/core/NumberText.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"
#include "platform/system/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <map>

namespace {


const std::vector<VectorObject>& page(int nets) {
    static std::map<int, std::vector<VectorObject>> pages;
    auto it = pages.find(nets);
    if (it == pages.end()) it = pages.emplace(nets, ladder(nets)).first;
    return it->second;
}

// The whole run as the workbench makes it: graph, elimination, steps, traces.
void runOurs(benchmark::State& state, int nets, double tStop, double dt) {
    for (auto _ : state) {
        const CircuitSimResult r = CircuitSimulator::simulate(page(nets), CircuitSimulator::SimMode::transient, tStop, dt);
        if (!r.ok) state.SkipWithError("the ladder did not solve");
        benchmark::DoNotOptimize(r.scope.size());
    }
}

void runNetlist(benchmark::State& state, const QString& netlist) {
    if (QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty()) {
        state.SkipWithError("ngspice not installed");
        return;
    }
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("circuit-bench-"));
    QFile file(folder + QStringLiteral("/circuit.cir"));
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the netlist");
        return;
    }
    file.write(netlist.toUtf8());
    file.close();
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), QStringLiteral("circuit.cir")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("ngspice failed");
    }
}

// Solves per ngspice process: enough that the solving outweighs the
// start-up's jitter.
constexpr int kRuns = 40, kCapRuns = 10;

void runNgspice(benchmark::State& state, int nets, double tStop, double dt, int runs) {
    const CircuitSimulator::Graph graph = CircuitSimulator::buildGraph(page(nets));
    QString netlist = graph.netlist;
    netlist.truncate(netlist.lastIndexOf(QStringLiteral("\n.end")));
    const QString step = NumberText::shortest(dt);
    netlist += QStringLiteral("\n.save");
    for (std::size_t i = 0; i < std::min<std::size_t>(3, graph.netNames.size()); ++i)
        netlist += QStringLiteral(" v(") + graph.netNames[i] + ')';
    netlist += QStringLiteral("\n.options method=gear maxord=1\n.tran ") + step + ' ' + NumberText::shortest(tStop) +
               QStringLiteral(" 0 ") + step + QStringLiteral(" uic\n.control\nrepeat %1\nrun\ndestroy all\nend\nquit 0\n.endc\n.end\n").arg(runs);
    runNetlist(state, netlist);
}

// Start-up, reading and one trivial step: what every ngspice run pays.
void BM_NgspiceStartUp(benchmark::State& s) {
    runNetlist(s, QStringLiteral("* start-up\nV1 1 0 DC 1\nR1 1 0 1k\n.tran 1u 2u 0 1u uic\n.control\nrun\nquit 0\n.endc\n.end\n"));
}
QUILMAR_BENCH(BM_NgspiceStartUp);

constexpr double kTStop = 0.02;

#define LADDER(N)                                                                                       \
    void BM_Ladder##N##_Ours(benchmark::State& s) { runOurs(s, N, kTStop, kTStop / 400); }              \
    void BM_Ladder##N##_Ngspice(benchmark::State& s) { runNgspice(s, N, kTStop, kTStop / 400, kRuns); } \
    void BM_Ladder##N##Cap_Ours(benchmark::State& s) { runOurs(s, N, 0.004, 1e-6); }                    \
    void BM_Ladder##N##Cap_Ngspice(benchmark::State& s) { runNgspice(s, N, 0.004, 1e-6, kCapRuns); }    \
    QUILMAR_BENCH(BM_Ladder##N##_Ours);                                                                 \
    QUILMAR_BENCH(BM_Ladder##N##_Ngspice);                                                              \
    QUILMAR_BENCH(BM_Ladder##N##Cap_Ours);                                                              \
    QUILMAR_BENCH(BM_Ladder##N##Cap_Ngspice);

LADDER(20)
LADDER(100)
LADDER(200)

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto at = [&](const std::string& name) {
        const auto it = collector.ms.find(name);
        return it == collector.ms.end() ? -1.0 : it->second;
    };
    const double startUp = at("BM_NgspiceStartUp");
    std::printf("\nRC ladders, backward Euler on both sides; ngspice start-up %.2f ms taken off its figures, which are per "
                "solve (%d solves per process at 400 steps, %d at 4001); %d cores\n",
                startUp, kRuns, kCapRuns, QThread::idealThreadCount());
    const auto ratio = [&](const char* what, const std::string& ours, const std::string& theirs, int runs) {
        const double a = at(ours), b = (at(theirs) - startUp) / runs;
        if (a < 0 || startUp < 0 || b <= 0) return;
        std::printf("ratio %s ours %.2f ms / ngspice %.2f ms = %.2f\n", what, a, b, a / b);
    };
    for (int n : {20, 100, 200}) {
        const std::string base = "BM_Ladder" + std::to_string(n);
        ratio(("circuit " + std::to_string(n) + "-net transient").c_str(), base + "_Ours", base + "_Ngspice", kRuns);
        ratio(("circuit " + std::to_string(n) + "-net transient 4001 steps").c_str(), base + "Cap_Ours", base + "Cap_Ngspice",
              kCapRuns);
    }
    benchmark::Shutdown();
    return 0;
}
