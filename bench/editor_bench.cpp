// The photo editor's main road on a 24-megapixel JPEG: opening it to the first
// preview bitmap, one contrast-slider change to the next preview bitmap, and 40
// small pixel commits with the resident memory they add. libvips does the
// nearest equivalent work on the same file for scale (open + shrink to the
// preview size; a contrast change on a preview-sized image).
// libvips (glib) first: Qt's `signals` keyword clashes with glib's headers.
#include <vips/vips8>

#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/Filters.h"
#include "platform/system/Folders.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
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

constexpr int kW = 6000, kH = 4000;  // 24 megapixels

// A photo-like picture: smooth gradients, soft shapes and a little noise, so
// the JPEG has realistic entropy.
const QString& photoPath() {
    static const QString path = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        std::uint32_t seed = 99;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 29);  // 0..7
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                const int ring = ((x - 2500) * (x - 2500) + (y - 1800) * (y - 1800)) / 9000;
                d[0] = std::uint8_t(std::clamp(40 + x * 180 / kW + n, 0, 255));
                d[1] = std::uint8_t(std::clamp(60 + y * 150 / kH + (ring & 31) + n, 0, 255));
                d[2] = std::uint8_t(std::clamp(200 - (x + y) * 120 / (kW + kH) + n, 0, 255));
                d[3] = 255;
            }
        const QString file = Folders::makeTemporaryFile(QStringLiteral("editor-bench-"), QStringLiteral(".jpg"));
        codecs::EncodeOptions options;
        options.quality = 0.9;
        const auto bytes = codecs::encodeImage(p, codecs::ImageFormat::JPEG, options);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
            std::fprintf(stderr, "could not write the benchmark photo\n");
        return file;
    }();
    return path;
}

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
        if (!editor.openImage(url) || !editor.previewImage->has_value()) state.SkipWithError("open failed");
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
// preview renders.
void BM_ContrastSliderToPreview_Ours(benchmark::State& state) {
    ImageEditorViewModel editor;
    if (!editor.openImage(QUrl::fromLocalFile(photoPath()))) state.SkipWithError("open failed");
    int step = 0;
    for (auto _ : state) {
        editor.adjustments.mutate([&](ColorAdjustments& a) { a.contrast = 1.0 + 0.01 * (1 + step++ % 40); });
        editor.renderPreviewImmediately();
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
        if (!editor.openImage(QUrl::fromLocalFile(photoPath()))) state.SkipWithError("open failed");
        const double before = residentMB();
        state.ResumeTiming();
        for (int i = 0; i < 40; ++i) {
            const imaging::Rect box(150 + (i % 8) * 700, 200 + (i / 8) * 700, 56, 56);
            const imaging::Image dab = imaging::sourceOverCompositing(
                imaging::constantColor(imaging::Color(1, 0.2f, 0.1f, 0.8f)).cropped(box), *editor.currentSourceImage());
            editor.replaceWorkingImage(dab, true, box);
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
    QCoreApplication app(argc, argv);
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
