// The insert panels under the offscreen platform. Each figure is printed
// against its budget: 100 ms for a panel to open and for a sticker tap to
// place its layer.
//
// Sticker panel: opening builds the panel and paints it, the grid drawing the
// previews in view (of at most 120) the first time a pack is shown and taking
// them from the run's cache after that; a tap draws the 256-pixel sticker and
// adds its layer to a 12-megapixel photo.
#include "app/core/AppViewModel.h"
#include "app/editor/layers/StickerGridView.h"
#include "app/editor/layers/StickerInsertPanel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/system/UserDefaults.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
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

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A sticker store of the benchmark's own, so the user's folder is never touched.
struct OwnStore {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    UserStickerStore store{dir.filePath(QStringLiteral("UserStickers")), defaults};
};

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
        auto panel = std::make_unique<StickerInsertPanel>(app, nullptr, &own.store);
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
    note("sticker panel open", state, ms, opens);
}

// Every sticker pack once, each the first time it is drawn in this run.
void BM_StickerPackFirstShown(benchmark::State& state) {
    OwnStore own;
    AppViewModel app;
    StickerInsertPanel panel(app, nullptr, &own.store);
    panel.resize(320, 900);
    panel.show();
    settle();
    const std::vector<ContentPack> packs = StickerInsertPanel::stickerPacks();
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
    state.counters["previews_drawn"] = double(StickerGridView::previewsDrawn() - drawnBefore);
    note("sticker pack first shown", state, ms, shown);
}

void BM_StickerTapPlacesLayer(benchmark::State& state) {
    OwnStore own;
    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;
    openPhoto(editor, 4000, 3000);
    StickerInsertPanel panel(app, nullptr, &own.store);
    panel.setPackID(QStringLiteral("seal-stickers"));
    panel.resize(320, 900);
    panel.show();
    settle();
    int item = 0;
    double ms = 0;
    long long taps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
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
    note("sticker tap to layer", state, ms, taps);
}

}  // namespace

BENCHMARK(BM_StickerPanelOpens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StickerPackFirstShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_StickerTapPlacesLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::map<std::string, double> budget{
        {"sticker panel open", 100}, {"sticker pack first shown", 100}, {"sticker tap to layer", 100}};
    for (const auto& [name, ms] : g_ms) std::printf("%s: %.2f ms (budget %.1f ms)\n", name.c_str(), ms, budget.at(name));
    return 0;
}
