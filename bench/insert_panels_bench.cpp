// The insert and frame category panels under the offscreen platform, with a
// photo open: building, showing and drawing a category's panel. Each figure
// is printed against its budget of 100 ms.
#include "app/core/AppViewModel.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"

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

std::map<std::string, double> g_ms;  // fastest time per operation, for the summary

void note(const std::string& name, benchmark::State& state, double totalMs, long long count) {
    if (count == 0) return;
    const double per = totalMs / double(count);
    auto it = g_ms.find(name);
    if (it == g_ms.end() || per < it->second) g_ms[name] = per;
    state.counters["ms_each"] = per;
}

// A 3000 × 2000 photo with its preview rendered, as the tiles draw it.
AppViewModel& appWithPhoto() {
    static AppViewModel* app = [] {
        auto* a = new AppViewModel;
        const imaging::Image photo =
            imaging::linearGradient(imaging::Point{0, 0}, imaging::Point{3000, 2000}, imaging::Color(0.9f, 0.4f, 0.1f, 1),
                                    imaging::Color(0.1f, 0.3f, 0.9f, 1))
                .cropped(imaging::Rect(0, 0, 3000, 2000));
        a->editor->replaceDocument(std::make_shared<ImageDocument>(photo), true);
        a->editor->renderPreviewImmediately();
        a->editor->waitUntilIdle();
        return a;
    }();
    return *app;
}

void openCategoryPanel(benchmark::State& state, EditorCategory category, const std::string& name) {
    AppViewModel& app = appWithPhoto();
    QWidget host;
    host.resize(320, 900);
    host.show();
    settle();
    long long opens = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> panel(EditorCategoryPanels::make(category, app, &host));
        panel->resize(320, 900);
        panel->show();
        settle();
        panel->repaint();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++opens;
    }
    note(name, state, ms, opens);
}

void BM_FramePanelOpens(benchmark::State& state) { openCategoryPanel(state, EditorCategory::frame, "frame panel opens"); }
void BM_FilterPanelOpens(benchmark::State& state) {
    openCategoryPanel(state, EditorCategory::filter, "filter panel opens");
}

}  // namespace

BENCHMARK(BM_FramePanelOpens)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FilterPanelOpens)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, ms] : g_ms) std::printf("%s: %.2f ms (budget 100 ms)\n", name.c_str(), ms);
    return 0;
}
