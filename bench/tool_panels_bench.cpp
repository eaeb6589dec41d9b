// The tool panels under the offscreen platform: a tool switch builds and
// shows the new panel, a picker opens, a slider drag moves the value. Each
// figure is printed against its budget: one 60 Hz frame for a switch and a
// drag step, 100 ms for a picker.
#include "app/editor/selection/SelectionPart.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/NumberRow.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/editor/tools/PaintPickerSheets.h"

#include <QApplication>
#include <QPushButton>
#include <QDialog>
#include <QEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Runs the pending events, then delivers the DeferredDelete events by hand, because objects queued
// with deleteLater are not destroyed by a bare processEvents call outside a running event loop.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each key must also appear in the budget table in main, because main looks it up with at, which
// throws for an unknown name.
std::map<std::string, double> g_ms;  // fastest time per operation, for the summary

// Gets the mean time per operation and keeps the lowest mean seen under that name. For example,
// 210 switches in 420 ms record 2.0 ms. A count of zero returns before the division and records
// nothing.
void note(const std::string& name, benchmark::State& state, double totalMs, long long count) {
    if (count == 0) return;
    const double per = totalMs / double(count);
    auto it = g_ms.find(name);
    if (it == g_ms.end() || per < it->second) g_ms[name] = per;
    state.counters["ms_each"] = per;
}

void BM_ToolSwitchBuildsAndShowsThePanel(benchmark::State& state) {
    AppViewModel app;
    ActiveToolPanel router(app.editorScreen());
    // The panel is sized, shown and settled before the loop, so the first timed switch does not
    // include the initial layout and show.
    router.resize(320, 900);
    router.show();
    settle();
    const auto& tools = allCases<StudioTool>();
    size_t i = 0;
    long long switches = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The modulo cycles through every tool in order, so each timed step is a real change of
        // tool. With 210 iterations, each tool is visited about 210 divided by the tool count
        // times.
        app.editorScreen().selectTool(tools[i++ % tools.size()]);
        settle();
        // repaint paints at once, where update would only schedule a paint, so the drawing falls
        // inside the timed span.
        router.repaint();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++switches;
    }
    note("tool switch", state, ms, switches);
}

void openPicker(benchmark::State& state, const char* name, QDialog* (*make)(EditorScreen&, QWidget*)) {
    AppViewModel app;
    long long opens = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The dialog is built with no parent and owned by the unique_ptr, so reset below is what
        // destroys it.
        std::unique_ptr<QDialog> sheet(make(app.editorScreen(), nullptr));
        sheet->show();
        sheet->repaint();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++opens;
        // The custom figure is already summed, so pausing here only keeps the teardown out of the
        // library's own timing as well.
        state.PauseTiming();
        sheet.reset();
        settle();
        state.ResumeTiming();
    }
    note(name, state, ms, opens);
}

void BM_OpenPatternPicker(benchmark::State& s) { openPicker(s, "open pattern picker", PaintPickerSheets::makePatternPicker); }
void BM_OpenMulticolorPicker(benchmark::State& s) {
    openPicker(s, "open multicolor picker", PaintPickerSheets::makeMulticolorPicker);
}
void BM_OpenGradientPicker(benchmark::State& s) { openPicker(s, "open gradient picker", PaintPickerSheets::makeGradientPicker); }
void BM_OpenColorPicker(benchmark::State& s) { openPicker(s, "open color picker", PaintPickerSheets::makeColorPicker); }

// A drag over the paint panel's size slider: the value moves, the panel stays.
void BM_SliderDragStep(benchmark::State& state) {
    AppViewModel app;
    ActiveToolPanel router(app.editorScreen());
    router.resize(320, 900);
    router.show();
    settle();
    QWidget* panel = router.optionPanel();
    // Finds the size row by its object name inside the option panel that the router shows before
    // any tool is selected.
    auto* size = panel->findChild<NumberRow*>(QStringLiteral("numberRow.Brush Size"));
    long long steps = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Steps the slider through 0 to DoubleSlider::steps minus 1 and then wraps to 0, one notch
        // per iteration, as a drag would.
        size->slider()->setValue(int(steps % DoubleSlider::steps));
        settle();
        router.repaint();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++steps;
    }
    // The panel pointer is compared only once, after the loop, so a rebuild at any step is caught
    // but not located.
    if (router.optionPanel() != panel) state.SkipWithError("a slider drag rebuilt the panel");
    note("slider drag step", state, ms, steps);
}

// A selection made and cleared under the marquee panel: every enable state
// and hint follows, and the panel is not rebuilt.
void BM_SelectionChangeUpdatesThePanel(benchmark::State& state) {
    AppViewModel app;
    ActiveToolPanel router(app.editorScreen());
    router.resize(320, 900);
    router.show();
    app.editorScreen().selectTool(StudioTool::marquee);
    settle();
    QWidget* panel = router.optionPanel();
    SelectionPart& sel = app.editor->selection();
    long long changes = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Even iterations set a normalized rectangle and odd ones clear it, so every iteration
        // changes the selection state.
        if (changes % 2 == 0)
            sel.selectionNormalized = QRectF(0.1, 0.1, 0.5, 0.5);
        else
            sel.selectionNormalized = std::nullopt;
        settle();
        router.repaint();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++changes;
    }
    if (router.optionPanel() != panel) state.SkipWithError("a selection change rebuilt the panel");
    note("selection change", state, ms, changes);
}

// "Detect Subject" only queues the detection: the click itself returns at once.
void BM_DetectSubjectClickReturns(benchmark::State& state) {
    AppViewModel app;
    ActiveToolPanel router(app.editorScreen());
    // This router is never resized or shown, because only the return of the click is measured.
    app.editorScreen().selectTool(StudioTool::objectSelect);
    settle();
    auto* detect = router.optionPanel()->findChild<QPushButton*>(QStringLiteral("detectSubject"));
    long long clicks = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // click emits its signals synchronously. Anything it queues runs later in settle, with
        // timing paused.
        detect->click();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++clicks;
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    note("detect subject click", state, ms, clicks);
}

}  // namespace

// The iteration counts are fixed so every run times the same number of operations. Unit only
// changes how the library reports the time.
BENCHMARK(BM_ToolSwitchBuildsAndShowsThePanel)->Unit(benchmark::kMillisecond)->Iterations(210);
BENCHMARK(BM_OpenPatternPicker)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenMulticolorPicker)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenGradientPicker)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenColorPicker)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SelectionChangeUpdatesThePanel)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_DetectSubjectClickReturns)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    // The offscreen platform is used only when none is set, and it has to be set before
    // QApplication is constructed, which loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A 60 Hz frame is 1000 / 60, about 16.67 ms, which prints as 16.7 ms.
    const std::map<std::string, double> budget{{"tool switch", 1000.0 / 60}, {"slider drag step", 1000.0 / 60},
                                               {"open pattern picker", 100}, {"open multicolor picker", 100},
                                               {"open gradient picker", 100}, {"open color picker", 100},
                                               {"selection change", 1000.0 / 60},
                                               {"detect subject click", 1000.0 / 60}};
    // The std::map prints operations in name order. Benchmarks that were filtered out never called
    // note, so they have no entry and print nothing.
    for (const auto& [name, ms] : g_ms) {
        std::printf("%s: %.2f ms (budget %.1f ms)\n", name.c_str(), ms, budget.at(name));
    }
    return 0;
}
