// A 10 000-net page on the circuit workbench: how long Cancel takes to stop
// a DC and a transient run at several moments of it, how much memory the run
// takes at most, and how soon a run over the memory budget is refused. Runs
// go through the workbench's own job (DesignViewModel on real worker
// threads), Cancel pressed as the status line's button does.
#include "app/core/MemoryBudget.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/tasks/JobProgress.h"
#include "platform/tasks/JobQueue.h"

#include "CircuitLadder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <thread>

namespace {


double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Runs the events until `done` or the limit; the milliseconds it took.
template <typename F>
double waitFor(F&& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kNets = 10000;
    const std::vector<VectorObject> page = ladder(kNets);
    std::printf("circuit page of %d nets (%zu objects); memory budget %s; %d cores\n", kNets, page.size(),
                MemoryBudget::sizeText(MemoryBudget::bytes()).toUtf8().constData(), QThread::idealThreadCount());

    // The solver alone on a worker thread, Cancel 6 s into the run.
    for (const auto mode : {CircuitSimulator::SimMode::dc, CircuitSimulator::SimMode::transient}) {
        JobProgress progress;
        std::thread run([&] {
            try {
                CircuitSimulator::simulate(page, mode, 0.02, 5e-5, &progress);
            } catch (const JobCancelled&) {
            }
        });
        QThread::msleep(6000);
        progress.cancel();
        QElapsedTimer stop;
        stop.start();
        run.join();
        std::printf("%s solver alone: stopped %.1f ms after Cancel pressed 6 s in (%.1f %% done)\n",
                    mode == CircuitSimulator::SimMode::dc ? "DC" : "transient", double(stop.nsecsElapsed()) / 1e6,
                    100 * progress.fraction());
    }

    DesignViewModel design;
    design.page().document.mutate([&](VectorDocument& d) { d.objects = page; });
    for (const CircuitSimMode mode : {CircuitSimMode::dc, CircuitSimMode::transient}) {
        const char* name = mode == CircuitSimMode::dc ? "DC" : "transient";
        if (design.tools().simMode() != mode) design.tools().simMode = mode;
        for (const int afterMs : {100, 500, 1000, 3000}) {
            design.runCircuitSimulation();
            // Cancel pressed a while into the run.
            const double ran = waitFor([&] { return !design.simJobs().isBusy(); }, afterMs);
            if (!design.simJobs().isBusy()) {
                std::printf("cancel %s after %d ms: the run had finished (%.0f ms): %s\n", name, afterMs, ran,
                            design.statusText().toUtf8().constData());
                continue;
            }
            design.simJobs().cancel();
            const double latency = waitFor([&] { return !design.simJobs().isBusy(); }, 60000);
            std::printf("cancel %s after %d ms: stopped in %.1f ms (status \"%s\")\n", name, afterMs, latency,
                        design.statusText().toUtf8().constData());
        }
    }
    std::printf("peak memory %.0f MB\n", peakMegabytes());

    // A budget the page's matrix does not fit: refused before anything is allocated.
    MemoryBudget::setBytesForTesting(std::size_t(256) << 20);
    QElapsedTimer t;
    t.start();
    const CircuitSimResult refused = CircuitSimulator::simulate(page, CircuitSimulator::SimMode::dc, 0.02, 5e-5);
    std::printf("over the budget: refused in %.1f ms: %s\n", double(t.nsecsElapsed()) / 1e6,
                refused.message.toUtf8().constData());
    MemoryBudget::setBytesForTesting(std::nullopt);
    return 0;
}
