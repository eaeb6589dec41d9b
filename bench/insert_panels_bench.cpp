// The editor's right-hand category panels under the offscreen platform, with
// the 24-megapixel photo open: each category's panel is built, shown and
// drawn once per iteration. One line per category is printed against its
// 100 ms budget, for the first open (thumbnail caches cold) and the fastest.
#include "app/core/AppViewModel.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"

#include "BenchPhoto.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Timing {
    double first = -1;
    double fastest = -1;
};
std::map<std::string, Timing> g_open;  // per category, for the summary

AppViewModel& app() {
    static AppViewModel* shared = [] {
        auto* a = new AppViewModel;
        a->editor->openImage(QUrl::fromLocalFile(benchphoto::path()));
        a->editor->waitUntilIdle();
        return a;
    }();
    return *shared;
}

void BM_CategoryPanelOpens(benchmark::State& state, EditorCategory category) {
    AppViewModel& a = app();
    if (!a.editor->hasDocument()) {
        state.SkipWithError("open failed");
        return;
    }
    a.editorCategory = category;
    QWidget host;
    host.resize(320, 900);
    host.show();
    settle();
    Timing& t = g_open[rawValue(category).toStdString()];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> panel(EditorCategoryPanels::make(category, a, &host));
        panel->resize(320, 900);
        panel->show();
        settle();
        panel->repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (t.first < 0) t.first = ms;
        if (t.fastest < 0 || ms < t.fastest) t.fastest = ms;
        state.PauseTiming();
        panel.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = t.first;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    for (EditorCategory c : allCases<EditorCategory>())
        benchmark::RegisterBenchmark(("BM_CategoryPanelOpens/" + rawValue(c).toStdString()).c_str(),
                                     BM_CategoryPanelOpens, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (EditorCategory c : allCases<EditorCategory>()) {
        const auto it = g_open.find(rawValue(c).toStdString());
        if (it == g_open.end()) continue;
        std::printf("category %s panel opens: first %.2f ms, fastest %.2f ms (budget 100 ms)\n", it->first.c_str(),
                    it->second.first, it->second.fastest);
    }
    return 0;
}
