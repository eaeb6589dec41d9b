// How responsive the window stays while a 24-megapixel JPEG opens: a 1 ms
// timer on the main thread records the longest gap between event-loop turns
// from the open until the first preview is installed. The editor runs its
// work on the thread pool as the program does; next to it, the same open with
// the work done inline on the main thread, as the editor did before it had
// workers.
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchPhoto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct OpenFigures {
    double openToPreviewMs = 0;
    double longestStallMs = 0;
    // The most CPU time the main thread itself spent within one gap: a long
    // gap with little of it is the scheduler of a loaded machine, not our code.
    double longestBusyMs = 0;
    int turns = 0;
    bool ok = false;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One open, timed from the call until the preview is installed; with
// `replacing`, into an editor that already shows the same photo, so the open
// also lets go of the photo before.
OpenFigures openOnce(WorkExecutor& executor, bool replacing) {
    ImageEditorViewModel editor(Clock::system(), executor);
    if (replacing) {
        editor.openImage(QUrl::fromLocalFile(benchphoto::path()));
        editor.waitUntilIdle();
        editor.previewImage = std::nullopt;  // so the new preview's arrival can be seen
    }
    OpenFigures figures;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 lastTurn = 0;
    double lastCpu = threadCpuMs();
    // Every turn of the loop that reaches the timer closes a gap; the open
    // call itself and each delivery of the editor count as gaps too.
    auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        figures.longestStallMs = std::max(figures.longestStallMs, double(now - lastTurn) / 1e6);
        figures.longestBusyMs = std::max(figures.longestBusyMs, cpu - lastCpu);
        lastTurn = now;
        lastCpu = cpu;
        ++figures.turns;
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, turn);
    QObject::connect(&editor, &ObservableObject::changed, &loop, [&] {
        if (editor.previewImage->has_value()) loop.quit();
    });

    tick.start();
    clock.start();
    editor.openImage(QUrl::fromLocalFile(benchphoto::path()), [&](bool opened) {
        if (!opened) loop.quit();
    });
    if (!editor.previewImage->has_value() && editor.isOpening()) loop.exec();
    turn();
    figures.openToPreviewMs = double(clock.nsecsElapsed()) / 1e6;
    figures.ok = editor.previewImage->has_value();
    tick.stop();
    editor.waitUntilIdle();
    return figures;
}

std::map<std::string, OpenFigures> best;

void record(benchmark::State& state, const char* name, WorkExecutor& executor, bool replacing = false) {
    for (auto _ : state) {
        const OpenFigures figures = openOnce(executor, replacing);
        if (!figures.ok) {
            state.SkipWithError("open failed");
            break;
        }
        state.SetIterationTime(figures.openToPreviewMs / 1000.0);
        state.counters["longest_stall_ms"] = figures.longestStallMs;
        state.counters["longest_busy_ms"] = figures.longestBusyMs;
        state.counters["loop_turns"] = figures.turns;
        OpenFigures& kept = best[name];
        if (!kept.ok || figures.openToPreviewMs < kept.openToPreviewMs) kept.openToPreviewMs = figures.openToPreviewMs;
        kept.longestStallMs = kept.ok ? std::max(kept.longestStallMs, figures.longestStallMs) : figures.longestStallMs;
        kept.longestBusyMs = kept.ok ? std::max(kept.longestBusyMs, figures.longestBusyMs) : figures.longestBusyMs;
        kept.ok = true;
    }
}

void BM_OpenStall_ThreadPool(benchmark::State& state) { record(state, "thread pool", WorkExecutor::threadPool()); }

void BM_OpenStall_ReplacingAPhoto_ThreadPool(benchmark::State& state) {
    record(state, "thread pool, replacing an open photo", WorkExecutor::threadPool(), true);
}

void BM_OpenStall_Inline(benchmark::State& state) {
    InlineWorkExecutor inlineWork;
    record(state, "inline", inlineWork);
}

}  // namespace

BENCHMARK(BM_OpenStall_ThreadPool)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_OpenStall_ReplacingAPhoto_ThreadPool)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_OpenStall_Inline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchphoto::path();  // written before anything is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The worst stall over all repetitions; the fastest open.
    for (const auto& [name, figures] : best)
        std::printf("open 24 MP JPEG, work %s: open to first preview %.0f ms (fastest), longest main-thread stall "
                    "%.1f ms, of it busy on the main thread %.1f ms (worst)\n",
                    name.c_str(), figures.openToPreviewMs, figures.longestStallMs, figures.longestBusyMs);
    QFile::remove(benchphoto::path());
    return 0;
}
