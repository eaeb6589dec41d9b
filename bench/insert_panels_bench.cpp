// The insert, text and layer panels under the offscreen platform. Each
// figure is printed against its budget: 100 ms for a panel or sheet to open,
// one 60 Hz frame for a keystroke to reach the active text layer and for a
// step of the font list's scrolling.
#include "app/core/AppViewModel.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/FontFavoritesBrowser.h"
#include "app/editor/text/InsertCategoryPanel.h"

#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QKeyEvent>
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

std::map<std::string, double> g_ms;      // fastest time per operation, for the summary
std::map<std::string, double> g_budget;  // its budget

void note(const std::string& name, double budgetMs, benchmark::State& state, double totalMs, long long count) {
    if (count == 0) return;
    const double per = totalMs / double(count);
    auto it = g_ms.find(name);
    if (it == g_ms.end() || per < it->second) g_ms[name] = per;
    g_budget[name] = budgetMs;
    state.counters["ms_each"] = per;
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// --- text tool

void BM_TextPanelOpens(benchmark::State& state) {
    AppViewModel app;
    app.editor->createBlankCanvas(1600, 1000, true);
    long long opens = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> panel(EditorCategoryPanels::make(EditorCategory::text, app, nullptr));
        panel->resize(300, 1100);
        panel->show();
        settle();
        panel->repaint();
        ms += since(start);
        ++opens;
        state.PauseTiming();
        panel.reset();
        settle();
        state.ResumeTiming();
    }
    note("text panel opens", 100, state, ms, opens);
}

// One key typed into the text field reaches the active text layer, and the
// panel catches up, without the panel being built again.
void BM_TextKeystrokeReachesTheActiveLayer(benchmark::State& state) {
    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;
    editor.createBlankCanvas(1600, 1000, true);
    editor.waitUntilIdle();
    InsertCategoryPanel panel(app);
    panel.resize(300, 1100);
    panel.show();
    settle();
    editor.placeLiveTextLayer();
    settle();
    QPlainTextEdit* field = panel.textField();
    field->setFocus();
    long long keys = 0;
    double ms = 0;
    bool reached = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool erase = keys % 20 == 19;
        QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                        erase ? QString() : QStringLiteral("a"));
        QCoreApplication::sendEvent(field, &press);
        const qsizetype length = editor.text().activeTextLayer.get()->text.size();
        settle();
        panel.repaint();
        ms += since(start);
        ++keys;
        reached = reached || length > 4;
        if (keys % 20 == 0) {
            state.PauseTiming();
            field->setPlainText(QStringLiteral("Text"));
            settle();
            state.ResumeTiming();
        }
    }
    if (panel.textField() != field) state.SkipWithError("a keystroke rebuilt the panel");
    if (!reached) state.SkipWithError("the keystrokes never reached the text layer");
    note("text keystroke to layer", 1000.0 / 60, state, ms, keys);
}

void BM_FontBrowserOpens(benchmark::State& state) {
    AppViewModel app;
    InsertCategoryPanel panel(app);
    long long opens = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        panel.setShowFontBrowser(true);
        panel.fontBrowser()->repaint();
        ms += since(start);
        ++opens;
        state.PauseTiming();
        panel.setShowFontBrowser(false);
        settle();
        state.ResumeTiming();
    }
    note("font browser opens", 100, state, ms, opens);
}

// The installed-families list scrolls a step and repaints, each row in its face.
void BM_FontListScrollStep(benchmark::State& state) {
    AppViewModel app;
    InsertCategoryPanel panel(app);
    panel.setShowFontBrowser(true);
    auto* browser = qobject_cast<FontFavoritesBrowser*>(panel.fontBrowser());
    QListView* list = browser->fontList();
    settle();
    QScrollBar* bar = list->verticalScrollBar();
    long long steps = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int next = bar->value() + bar->singleStep() * 3;
        bar->setValue(next > bar->maximum() ? 0 : next);
        list->viewport()->repaint();
        ms += since(start);
        ++steps;
    }
    note("font list scroll step", 1000.0 / 60, state, ms, steps);
}

}  // namespace

BENCHMARK(BM_TextPanelOpens)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TextKeystrokeReachesTheActiveLayer)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_FontBrowserOpens)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FontListScrollStep)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, ms] : g_ms) std::printf("%s: %.2f ms (budget %.1f ms)\n", name.c_str(), ms, g_budget.at(name));
    return 0;
}
