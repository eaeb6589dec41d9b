// The photo editor's main road on a 24-megapixel JPEG: opening it to the first
// preview bitmap, one contrast-slider change to the next preview bitmap, and 40
// small pixel commits with the resident memory they add. The editor runs its
// work on the thread pool as the program does; each figure waits until the
// result is installed. libvips does the
// nearest equivalent work on the same file for scale (open + shrink to the
// preview size; a contrast change on a preview-sized image).
// libvips (glib) first: Qt's `signals` keyword clashes with glib's headers.
#include <vips/vips8>

#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchPhoto.h"

#include <QGuiApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

using benchphoto::kH;
using benchphoto::kW;

const QString& photoPath() { return benchphoto::path(); }

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_OpenToFirstPreview_Ours(benchmark::State& state) {
    const QUrl url = QUrl::fromLocalFile(photoPath());
    for (auto _ : state) {
        ImageEditorViewModel editor;
        bool opened = false;
        editor.openImage(url, [&opened](bool ok) { opened = ok; });
        editor.waitUntilIdle();
        if (!opened || !editor.previewImage->has_value()) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize((*editor.previewImage.get()).constBits());
    }
}

void BM_OpenToFirstPreview_Vips(benchmark::State& state) {
    const double limit = ImageEditorViewModel::previewLongEdgeLimit();
    for (auto _ : state) {
        vips::VImage in = vips::VImage::new_from_file(photoPath().toUtf8().constData(),
                                                      vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        vips::VImage out = in.resize(limit / kW);
        size_t size = 0;
        void* mem = out.write_to_memory(&size);
        benchmark::DoNotOptimize(mem);
        g_free(mem);
    }
}

// One slider step as the debounced task performs it: the record changes, the
// preview renders. The debounce runs on a clock that never moves, so each
// step renders exactly once while the loop waits for the worker.
void BM_ContrastSliderToPreview_Ours(benchmark::State& state) {
    ManualClock debounce;
    ImageEditorViewModel editor(debounce, WorkExecutor::threadPool());
    editor.openImage(QUrl::fromLocalFile(photoPath()));
    editor.waitUntilIdle();
    if (!editor.previewImage->has_value()) {
        state.SkipWithError("open failed");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        editor.adjustments.mutate([&](ColorAdjustments& a) { a.contrast = 1.0 + 0.01 * (1 + step++ % 40); });
        editor.renderPreviewImmediately();
        editor.waitUntilIdle();
        benchmark::DoNotOptimize((*editor.previewImage.get()).constBits());
    }
    const QImage& bitmap = *editor.previewImage.get();
    state.counters["preview_w"] = bitmap.width();
    state.counters["preview_h"] = bitmap.height();
}

void BM_ContrastSliderToPreview_Vips(benchmark::State& state) {
    const double limit = ImageEditorViewModel::previewLongEdgeLimit();
    vips::VImage small = vips::VImage::new_from_file(photoPath().toUtf8().constData()).resize(limit / kW).copy_memory();
    int step = 0;
    for (auto _ : state) {
        const double c = 1.0 + 0.01 * (1 + step++ % 40);
        vips::VImage out = small.linear(c, 128.0 * (1 - c)).cast(VIPS_FORMAT_UCHAR);
        size_t size = 0;
        void* mem = out.write_to_memory(&size);
        benchmark::DoNotOptimize(mem);
        g_free(mem);
    }
}

// 40 small committed edits (a 56-pixel dab each, spread over the photo), each
// with its undo step, as brush dabs outside a stroke commit them.
void BM_FortySmallCommits_Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ImageEditorViewModel editor;
        editor.openImage(QUrl::fromLocalFile(photoPath()));
        editor.waitUntilIdle();
        if (!editor.hasImage()) {
            state.SkipWithError("open failed");
            break;
        }
        const double before = residentMB();
        state.ResumeTiming();
        for (int i = 0; i < 40; ++i) {
            const imaging::Rect box(150 + (i % 8) * 700, 200 + (i / 8) * 700, 56, 56);
            const imaging::Image dab = imaging::sourceOverCompositing(
                imaging::constantColor(imaging::Color(1, 0.2f, 0.1f, 0.8f)).cropped(box), *editor.currentSourceImage());
            editor.replaceWorkingImage(dab, true, box);
            editor.waitUntilIdle();  // each commit's preview, as before it rendered inside the commit
        }
        state.PauseTiming();
        const double added = residentMB() - before;
        const double full8 = double(kW) * kH * 4 / (1024.0 * 1024.0);
        // Tile storage the history really added: each version's tiles not shared with the one before.
        const auto& stack = editor.history().imageUndoStack;
        double tileBytes = 0;
        for (std::size_t i = 0; i < stack.size(); ++i) {
            const imaging::TiledImage& v = i + 1 < stack.size() ? stack[i + 1].tiles : editor.workingTiles();
            const double perTile = double(v.byteSize()) / double(std::max<std::size_t>(v.tileCount(), 1));
            tileBytes += double(v.tileCount() - v.sharedTileCount(stack[i].tiles)) * perTile;
        }
        state.counters["tiles_added_MB"] = tileBytes / (1024.0 * 1024.0);
        state.counters["undo_steps"] = double(editor.history().imageUndoStack.size());
        state.counters["rss_added_MB"] = added;
        state.counters["pct_of_8bit_image"] = 100.0 * added / full8;
        state.counters["pct_of_working_image"] = 100.0 * added / (2 * full8);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_OpenToFirstPreview_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);
BENCHMARK(BM_OpenToFirstPreview_Vips)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);
BENCHMARK(BM_ContrastSliderToPreview_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ContrastSliderToPreview_Vips)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FortySmallCommits_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // the editor lays out frame text with fonts
    if (VIPS_INIT(argv[0])) return 1;
    vips_cache_set_max(0);
    std::printf("preview long edge limit at the default quality: %.1f px\n",
                ImageEditorViewModel::previewLongEdgeLimit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(photoPath());
    return 0;
}
