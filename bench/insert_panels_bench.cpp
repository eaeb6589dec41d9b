// The editor's right-hand category panels under the offscreen platform, with
// the 24-megapixel photo open: each category's panel is built, shown and
// drawn once per iteration. One line per category is printed against its
// 100 ms budget, for the first open (thumbnail caches cold) and the fastest.
// The layer list under the tool panels follows a change of the picked layer
// among 40 layers within one 60 Hz frame; a keystroke reaches the active text
// layer, and the font list scrolls a step, within one frame too.
#include "app/editor/text/TextPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/layers/LayersLitePanel.h"
#include "app/editor/layers/StickerGridView.h"
#include "app/editor/layers/StickerInsertPanel.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/FontFavoritesBrowser.h"
#include "app/editor/text/InsertCategoryPanel.h"
#include "platform/imaging/Filters.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include "BenchPhoto.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextLayerOperations.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// processEvents alone does not run deleteLater deletions. Sending the posted DeferredDelete events
// actually destroys widgets that were scheduled for removal, so leftovers from one step don't
// weigh on the next.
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


// -1 marks a category that has not been timed yet.
struct Timing {
    double first = -1;
    double fastest = -1;
};
std::map<std::string, Timing> g_open;  // per category, for the summary

// A single app with the benchmark photo is created on first use and kept for the whole run. The
// category panels and the layer list share it. waitUntilIdle ensures the document is loaded before
// any timing.
AppViewModel& app() {
    static AppViewModel* shared = [] {
        auto* a = new AppViewModel;
        a->editor->openImage(QUrl::fromLocalFile(benchphoto::path()));
        a->editor->waitUntilIdle();
        return a;
    }();
    return *shared;
}

// Each iteration times building, showing, settling and repainting one panel. Destroying it and
// flushing deletions happens with timing paused.
void BM_CategoryPanelOpens(benchmark::State& state, EditorCategory category) {
    AppViewModel& a = app();
    if (!a.editor->hasDocument()) {
        state.SkipWithError("open failed");
        return;
    }
    // The screen is switched to the category first, so the panel is built as it would be for that
    // category.
    a.editorScreen().editorCategory = category;
    QWidget host;
    host.resize(320, 900);
    host.show();
    settle();
    // The key is the category's raw value, the same key main uses for the summary line.
    Timing& t = g_open[rawValue(category).toStdString()];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> panel(EditorCategoryPanels::make(category, a.editorScreen(), &host));
        panel->resize(320, 900);
        panel->show();
        settle();
        panel->repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Because g_open outlives calls, first stays the very first open of the run, while the
        // thumbnail caches were still cold.
        if (t.first < 0) t.first = ms;
        if (t.fastest < 0 || ms < t.fastest) t.fastest = ms;
        state.PauseTiming();
        panel.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = t.first;
}

// 20 image and 20 text layers; each step picks another one, which rebuilds the rows.
double g_pickMs = -1;

void BM_LayerListFollowsAPick(benchmark::State& state) {
    AppViewModel& a = app();
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    std::vector<QUuid> ids;
    // Each round adds one image layer and one text layer, 40 ids in all, alternating between image
    // and text.
    for (int i = 0; i < 20; ++i) {
        ids.push_back(LayerOps::addImageLayer(*a.editor, picture, {0.05 * i, 0.5}, 0.1)->id);
        // The overlay text is set before each text layer is placed, so the layers carry "Layer 0"
        // to "Layer 19".
        a.editor->text().textOverlay.mutate(
            [&](TextOverlaySettings& s) { s.text = QStringLiteral("Layer %1").arg(i); });
        TextLayerOps::placeLiveTextLayer(*a.editor);
        ids.push_back(a.editor->text().textLayers->back().id);
    }
    LayersLitePanel list(a.editorScreen());
    list.resize(320, 1600);
    list.show();
    settle();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The index wraps around the 40 ids, so every step picks a layer other than the one picked
        // before.
        LayerOps::selectLayer(*a.editor, ids[i++ % ids.size()], false);
        settle();
        list.repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (g_pickMs < 0 || ms < g_pickMs) g_pickMs = ms;
    }
    // All layers are cleared afterwards, so a repeated call of this function starts again from
    // exactly 40 layers.
    a.editor->layers().imageLayers = {};
    a.editor->text().textLayers = {};
    a.editor->text().activeTextLayer = std::nullopt;
}

// --- text tool

void BM_TextKeystrokeReachesTheActiveLayer(benchmark::State& state) {
    // This benchmark uses its own app and a blank 1600 × 1000 canvas instead of the shared photo.
    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;
    editor.createBlankCanvas(1600, 1000, true);
    editor.waitUntilIdle();
    InsertCategoryPanel panel(app.editorScreen());
    panel.resize(300, 1100);
    panel.show();
    settle();
    TextLayerOps::placeLiveTextLayer(editor);
    settle();
    QPlainTextEdit* field = panel.textField();
    field->setFocus();
    long long keys = 0;
    double ms = 0;
    bool reached = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Every 20th key is Backspace and the rest type "a". After each group of 20, the field is
        // reset to "Text" with timing paused, so the text stays short: "Text" grows to 23
        // characters, drops to 22, then is reset.
        const bool erase = keys % 20 == 19;
        QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                        erase ? QString() : QStringLiteral("a"));
        QCoreApplication::sendEvent(field, &press);
        // The length is read straight after the synchronous sendEvent and before settle. Above 4
        // means more than "Text", so reached only turns true if the keystroke updates the layer
        // during its own delivery.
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
    // A changed field pointer means the panel rebuilt its text field in response to a key.
    if (panel.textField() != field) state.SkipWithError("a keystroke rebuilt the panel");
    if (!reached) state.SkipWithError("the keystrokes never reached the text layer");
    // The budget is one 60 Hz frame, 1000 / 60 ≈ 16.7 ms.
    note("text keystroke to layer", 1000.0 / 60, state, ms, keys);
}

void BM_FontBrowserOpens(benchmark::State& state) {
    AppViewModel app;
    InsertCategoryPanel panel(app.editorScreen());
    long long opens = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Only showing the browser and its first repaint are timed; hiding it and flushing
        // deletions are paused.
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
    InsertCategoryPanel panel(app.editorScreen());
    panel.setShowFontBrowser(true);
    auto* browser = qobject_cast<FontFavoritesBrowser*>(panel.fontBrowser());
    QListView* list = browser->fontList();
    settle();
    QScrollBar* bar = list->verticalScrollBar();
    long long steps = 0;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Each step moves three single steps down and wraps to the top once past the maximum.
        const int next = bar->value() + bar->singleStep() * 3;
        bar->setValue(next > bar->maximum() ? 0 : next);
        list->viewport()->repaint();
        ms += since(start);
        ++steps;
    }
    note("font list scroll step", 1000.0 / 60, state, ms, steps);
}

// --- stickers

// A sticker store of the benchmark's own, so the user's folder is never touched.
struct OwnStore {
    // Members initialise in declaration order, so the temporary folder exists before the defaults
    // file and the sticker folder are placed inside it.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    UserStickerStore store{dir.filePath(QStringLiteral("UserStickers")), defaults};
};

// The document is a solid colour image of width × height, replaced synchronously before timing
// starts.
void openPhoto(ImageEditorViewModel& editor, int width, int height) {
    const imaging::Image image =
        imaging::constantColor(imaging::Color(0.4f, 0.5f, 0.6f, 1)).cropped(imaging::Rect(0, 0, width, height));
    editor.replaceDocument(std::make_shared<ImageDocument>(image), true);
    editor.waitUntilIdle();
}

void BM_StickerPanelOpens(benchmark::State& state) {
    OwnStore own;
    AppViewModel app;
    openPhoto(*app.editor, 4000, 3000);
    double ms = 0;
    long long opens = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Each open builds a new panel on the seal pack. Only the time until its repaint goes into
        // the mean, while its teardown follows untimed.
        auto panel = std::make_unique<StickerInsertPanel>(app.editorScreen(), nullptr, &own.store);
        panel->setPackID(QStringLiteral("seal-stickers"));
        panel->resize(320, 900);
        panel->show();
        settle();
        panel->repaint();
        ms += since(start);
        ++opens;
        panel.reset();
        settle();
    }
    note("sticker panel open", 100, state, ms, opens);
}

// Every sticker pack once, each the first time it is drawn in this run.
void BM_StickerPackFirstShown(benchmark::State& state) {
    OwnStore own;
    AppViewModel app;
    StickerInsertPanel panel(app.editorScreen(), nullptr, &own.store);
    panel.resize(320, 900);
    panel.show();
    settle();
    const std::vector<ContentPack> packs = StickerInsertPanel::stickerPacks();
    // Counting starts at index 1. Once next passes the last pack, cold stays false, so a run with
    // more iterations than packs counts each pack at most once.
    std::size_t next = 1;  // the first pack is the one the panel opened with
    double ms = 0;
    long long shown = 0;
    const qint64 drawnBefore = StickerGridView::previewsDrawn();
    for (auto _ : state) {
        // The seal pack was drawn by the opening figure, and past the last
        // pack the cache answers: those rounds are not counted.
        const bool cold = next < packs.size() && packs[next].id != QStringLiteral("seal-stickers");
        const auto start = std::chrono::steady_clock::now();
        panel.setPackID(packs[next++ % packs.size()].id);
        panel.repaint();
        if (cold) {
            ms += since(start);
            ++shown;
        }
    }
    // previews_drawn is how many sticker previews the grid actually drew during these rounds.
    state.counters["previews_drawn"] = double(StickerGridView::previewsDrawn() - drawnBefore);
    note("sticker pack first shown", 100, state, ms, shown);
}

void BM_StickerTapPlacesLayer(benchmark::State& state) {
    OwnStore own;
    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;
    openPhoto(editor, 4000, 3000);
    StickerInsertPanel panel(app.editorScreen(), nullptr, &own.store);
    panel.setPackID(QStringLiteral("seal-stickers"));
    panel.resize(320, 900);
    panel.show();
    settle();
    int item = 0;
    double ms = 0;
    long long taps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The item index wraps at the grid limit. Every 20 placed layers, the list is emptied with
        // timing paused, so the layer count stays bounded.
        panel.placeItem(item++ % StickerInsertPanel::gridLimit);
        settle();
        ms += since(start);
        ++taps;
        if (editor.layers().imageLayers->size() >= 20) {
            state.PauseTiming();
            editor.layers().imageLayers = {};
            settle();
            state.ResumeTiming();
        }
    }
    note("sticker tap to layer", 100, state, ms, taps);
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless QT_QPA_PLATFORM is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    // One benchmark is registered per category under its raw value, each with 10 iterations timed
    // in wall-clock time.
    for (EditorCategory c : allCases<EditorCategory>())
        benchmark::RegisterBenchmark(("BM_CategoryPanelOpens/" + rawValue(c).toStdString()).c_str(),
                                     BM_CategoryPanelOpens, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(10);
    benchmark::RegisterBenchmark("BM_LayerListFollowsAPick", BM_LayerListFollowsAPick)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(80);
    // The text and font benchmarks report library CPU time, but note() sums steady_clock time, so
    // their summary lines are still wall time.
    benchmark::RegisterBenchmark("BM_TextKeystrokeReachesTheActiveLayer", BM_TextKeystrokeReachesTheActiveLayer)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("BM_FontBrowserOpens", BM_FontBrowserOpens)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("BM_FontListScrollStep", BM_FontListScrollStep)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    benchmark::RegisterBenchmark("BM_StickerPanelOpens", BM_StickerPanelOpens)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_StickerPackFirstShown", BM_StickerPackFirstShown)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(9);
    benchmark::RegisterBenchmark("BM_StickerTapPlacesLayer", BM_StickerTapPlacesLayer)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (EditorCategory c : allCases<EditorCategory>()) {
        const auto it = g_open.find(rawValue(c).toStdString());
        // Categories that did not run, for example under a filter, print nothing.
        if (it == g_open.end()) continue;
        std::printf("category %s panel opens: first %.2f ms, fastest %.2f ms (budget 100 ms)\n", it->first.c_str(),
                    it->second.first, it->second.fastest);
    }
    if (g_pickMs >= 0)
        std::printf("layer list follows a pick among 40 layers: fastest %.2f ms (budget %.1f ms)\n", g_pickMs,
                    1000.0 / 60);
    // Every name in g_ms got its budget in the same note() call, so at() finds it.
    for (const auto& [name, ms] : g_ms) std::printf("%s: %.2f ms (budget %.1f ms)\n", name.c_str(), ms, g_budget.at(name));
    return 0;
}
