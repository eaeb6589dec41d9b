// The editor's screen path on a 24-megapixel JPEG in a 1380 x 860 canvas,
// through the real canvas: a slider change until the new frame is painted
// (fitted and at 1:1), opening until the first pixels are painted and until
// the photo is installed, a 200-pixel pan at 1:1 until painted, and the peak
// resident memory of open + 10 adjustments. libvips does the same work on the
// same pixels beside it: the colour change on the pixels shown, a
// shrink-on-load decode, the full decode, the newly shown region, and holding
// the whole decoded image. Run it also under `taskset -c 0,1`.
// libvips (glib) first: Qt's `signals` keyword macro breaks glib's headers.
#include <vips/vips8>

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/CanvasScreenFrames.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/ScreenRender.h"
#include "platform/system/ProcessAllocator.h"

#include "BenchPhoto.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using benchphoto::kH;
using benchphoto::kW;
constexpr int kCanvasW = 1380, kCanvasH = 860;

// The child processes of the memory figures are handed the parent's photo.
const std::string& photoPath() {
    static const std::string p = qEnvironmentVariableIsSet("QUILMAR_BENCH_PHOTO")
                                     ? qEnvironmentVariable("QUILMAR_BENCH_PHOTO").toStdString()
                                     : benchphoto::path().toStdString();
    return p;
}

// Counts paints that reach the canvas, and the newest screen frame each one drew.
struct PaintCounter : QObject {
    const ImageCanvasView* canvas = nullptr;
    long long paints = 0;
    quint64 paintedFrames = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            if (canvas) paintedFrames = canvas->screenFrames().framesShown();
        }
        return false;
    }
};

// The editor window's canvas on the program's own thread pool and clock.
struct Screen {
    AppViewModel app;
    CanvasBackground backdrop{&app.editorScreen()};
    ImageCanvasView* canvas = new ImageCanvasView(&app.editorScreen(), true, false);
    PaintCounter counter;

    Screen() {
        backdrop.hold(canvas);
        backdrop.resize(kCanvasW, kCanvasH);
        backdrop.show();
        counter.canvas = canvas;
        canvas->installEventFilter(&counter);
        QCoreApplication::processEvents();
    }
    // Runs the event loop until `done` holds.
    template <class F>
    void until(F done) {
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    bool open() {
        bool ok = false, ended = false;
        app.editor->openImage(QUrl::fromLocalFile(QString::fromStdString(photoPath())), [&](bool o) {
            ok = o;
            ended = true;
        });
        until([&] { return ended; });
        app.editorScreen().resetZoom();
        return ok;
    }
    // Waits for the next screen frame, then for the paint that shows it.
    double toFrameMs = 0, toPaintMs = 0;
    void paintedFrame(quint64 framesBefore, long long /*paintsBefore*/) {
        QElapsedTimer t;
        t.start();
        until([&] { return canvas->screenFrames().framesShown() > framesBefore; });
        toFrameMs += t.nsecsElapsed() / 1e6;
        until([&] { return counter.paintedFrames > framesBefore; });
        toPaintMs += t.nsecsElapsed() / 1e6;
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the canvas asks for its frame
        app.editor->waitUntilIdle();
        until([&] { return !canvas->screenFrames().isRendering() && !canvas->screenFrames().hasWaitingRequest(); });
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

ColorAdjustments sliderStep(int step) {
    ColorAdjustments a = ColorAdjustments::defaultValue();
    a.contrast = 1.0 + 0.004 * (1 + step % 50);
    a.saturation = 1.1;
    return a;
}

void sliderToPainted(benchmark::State& state, CanvasViewMode mode) {
    Screen s;
    if (!s.open()) {
        state.SkipWithError("open failed");
        return;
    }
    s.app.editorScreen().canvasViewMode = mode;
    s.settle();
    int step = 0;
    for (auto _ : state) {
        const quint64 frames = s.canvas->screenFrames().framesShown();
        const long long paints = s.counter.paints;
        s.app.editor->adjustments = sliderStep(step++);
        s.paintedFrame(frames, paints);
    }
    state.counters["to_frame_ms"] = s.toFrameMs / double(state.iterations());
    state.counters["to_paint_ms"] = s.toPaintMs / double(state.iterations());
    state.counters["frame_w"] = s.canvas->screenFrames().frame()->pixels.width();
    state.counters["frame_h"] = s.canvas->screenFrames().frame()->pixels.height();
}
void BM_SliderToPaintedFit_Ours(benchmark::State& st) { sliderToPainted(st, CanvasViewMode::fit); }
void BM_SliderToPaintedActual_Ours(benchmark::State& st) { sliderToPainted(st, CanvasViewMode::actual); }

// The frame's render alone, over a drag on one view (no event loop).
void BM_FitFrameRenderOnly_Ours(benchmark::State& state) {
    Screen s;
    if (!s.open()) {
        state.SkipWithError("open failed");
        return;
    }
    s.until([&] { return s.canvas->screenFrames().frame().has_value(); });
    s.settle();
    const CanvasScreenView view = s.canvas->screenFrames().frame()->view;
    QImage target;
    ScreenRender::ViewBase base;  // as the canvas keeps it over a drag
    int step = 0;
    for (auto _ : state) {
        const imaging::Image v = ScreenRender::adjustedView(s.app.editor->processor, s.app.editor->workingTiles(),
                                                            sliderStep(step++), std::nullopt, view.scale, &base,
                                                            view.region);
        if (!ScreenRender::renderRegion(s.app.editor->processor, v, view.region, target)) {
            state.SkipWithError("render failed");
            break;
        }
    }
    state.counters["scale"] = view.scale;
    state.counters["region_w"] = view.region.width();
}

void BM_PanAtActual_Ours(benchmark::State& state) {
    Screen s;
    if (!s.open()) {
        state.SkipWithError("open failed");
        return;
    }
    s.app.editorScreen().canvasViewMode = CanvasViewMode::actual;
    s.settle();
    int step = 0;
    for (auto _ : state) {
        const quint64 frames = s.canvas->screenFrames().framesShown();
        const long long paints = s.counter.paints;
        // Back and forth across the middle of the photo, 200 pixels a step.
        const double x = (step++ % 8 < 4 ? 1 : -1) * 200.0;
        const QSizeF pan = s.app.editorScreen().canvasPanOffset();
        s.app.editorScreen().canvasPanOffset = QSizeF(pan.width() + x, pan.height());
        s.paintedFrame(frames, paints);
    }
    state.counters["to_frame_ms"] = s.toFrameMs / double(state.iterations());
    state.counters["to_paint_ms"] = s.toPaintMs / double(state.iterations());
}

void BM_OpenToFirstPixels_Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Screen>();
        state.ResumeTiming();
        bool ended = false;
        s->app.editor->openImage(QUrl::fromLocalFile(QString::fromStdString(photoPath())), [&](bool) { ended = true; });
        // The first paint that shows a picture: the first look, or the photo if it came first.
        s->until([&] { return !s->canvas->displayImage().isNull(); });
        const long long shown = s->counter.paints;
        s->until([&] { return s->counter.paints > shown; });
        state.PauseTiming();
        s->until([&] { return ended; });
        s->settle();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_OpenToInstalled_Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Screen>();
        state.ResumeTiming();
        bool ended = false;
        s->app.editor->openImage(QUrl::fromLocalFile(QString::fromStdString(photoPath())), [&](bool) { ended = true; });
        s->until([&] { return ended; });
        state.PauseTiming();
        s->settle();
        s.reset();
        state.ResumeTiming();
    }
}

// ---- libvips: the same work on the same pixels --------------------------------

void consume(const vips::VImage& img) {
    std::size_t size = 0;
    void* mem = img.write_to_memory(&size);
    benchmark::DoNotOptimize(mem);
    g_free(mem);
}

vips::VImage matrix3(const std::vector<double>& m) {
    return vips::VImage::new_from_memory(const_cast<double*>(m.data()), m.size() * sizeof(double), 3,
                                         int(m.size() / 3), 1, VIPS_FORMAT_DOUBLE)
        .copy_memory();
}

std::vector<double> saturationMatrix(double s) {
    const double lr = 0.2126, lg = 0.7152, lb = 0.0722;
    return {lr * (1 - s) + s, lg * (1 - s), lb * (1 - s), lr * (1 - s), lg * (1 - s) + s,
            lb * (1 - s), lr * (1 - s), lg * (1 - s), lb * (1 - s) + s};
}

vips::VImage colourWork(const vips::VImage& rgb, const ColorAdjustments& a) {
    return rgb.recomb(matrix3(saturationMatrix(a.saturation)))
        .linear(a.contrast, 255.0 * (0.5 - 0.5 * a.contrast))
        .cast(VIPS_FORMAT_UCHAR);
}

const vips::VImage& decoded() {
    static const vips::VImage img = vips::VImage::new_from_file(photoPath().c_str()).copy_memory();
    return img;
}

// The fitted view's pixels (1290 x 860), already reduced, as our levels are.
void BM_SliderToPaintedFit_Vips(benchmark::State& state) {
    const double fit = std::min(double(kCanvasW) / kW, double(kCanvasH) / kH);
    const vips::VImage shown = decoded().resize(fit).copy_memory();
    int step = 0;
    for (auto _ : state) consume(colourWork(shown, sliderStep(step++)));
}

// The 1380 x 860 photo pixels under the canvas at 1:1.
void BM_SliderToPaintedActual_Vips(benchmark::State& state) {
    const vips::VImage& full = decoded();
    int step = 0;
    for (auto _ : state)
        consume(colourWork(full.crop((kW - kCanvasW) / 2, (kH - kCanvasH) / 2, kCanvasW, kCanvasH), sliderStep(step++)));
}

void BM_PanAtActual_Vips(benchmark::State& state) {
    const vips::VImage& full = decoded();
    int step = 0;
    for (auto _ : state) {
        const int x = (kW - kCanvasW) / 2 + ((step++ % 8 < 4) ? -200 : 200);
        consume(full.crop(x, (kH - kCanvasH) / 2, kCanvasW, kCanvasH).copy());
    }
}

// libvips' own quick look: shrink-on-load to the same first-look size.
void BM_OpenToFirstPixels_Vips(benchmark::State& state) {
    for (auto _ : state)
        consume(vips::VImage::new_from_file(photoPath().c_str(), vips::VImage::option()->set("shrink", 4)));
}

void BM_OpenToInstalled_Vips(benchmark::State& state) {
    for (auto _ : state) consume(vips::VImage::new_from_file(photoPath().c_str()));
}

// Opening takes about a second: a few runs, the fastest counts.
#define QUILMAR_HEAVY(fn)                                                                            \
    BENCHMARK(fn)                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                              \
        ->UseRealTime()                                                                              \
        ->Iterations(2)                                                                              \
        ->Repetitions(3)                                                                             \
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })

QUILMAR_BENCH(BM_SliderToPaintedFit_Ours);
QUILMAR_BENCH(BM_SliderToPaintedFit_Vips);
QUILMAR_BENCH(BM_SliderToPaintedActual_Ours);
QUILMAR_BENCH(BM_SliderToPaintedActual_Vips);
QUILMAR_BENCH(BM_PanAtActual_Ours);
QUILMAR_BENCH(BM_FitFrameRenderOnly_Ours);
QUILMAR_BENCH(BM_PanAtActual_Vips);
QUILMAR_HEAVY(BM_OpenToFirstPixels_Ours);
QUILMAR_HEAVY(BM_OpenToFirstPixels_Vips);
QUILMAR_HEAVY(BM_OpenToInstalled_Ours);
QUILMAR_HEAVY(BM_OpenToInstalled_Vips);

// ---- peak resident memory, each side in a process of its own -------------------

long peakResidentKB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Open + 10 adjustments through the canvas, each frame painted and each
// debounced preview rendered.
int rssOurs() {
    Screen s;
    if (!s.open()) return 1;
    s.settle();
    for (int i = 0; i < 10; ++i) {
        s.app.editor->adjustments = sliderStep(i * 5);
        s.settle();
        // Past the debounce; a timer wakes the loop, which may have nothing else to do.
        bool past = false;
        QTimer::singleShot(60, [&] { past = true; });
        s.until([&] { return past; });
        s.settle();
    }
    std::printf("%ld\n", peakResidentKB());
    return 0;
}

// The whole decoded image held, and 10 colour changes of the fitted view.
int rssVips() {
    const vips::VImage& full = decoded();
    const vips::VImage shown = full.resize(std::min(double(kCanvasW) / kW, double(kCanvasH) / kH)).copy_memory();
    for (int i = 0; i < 10; ++i) {
        std::size_t size = 0;
        void* mem = colourWork(shown, sliderStep(i * 5)).write_to_memory(&size);
        g_free(mem);
    }
    std::printf("%ld\n", peakResidentKB());
    return 0;
}

double childPeakMB(const char* self, const char* which) {
    QProcess p;
    p.start(QString::fromLocal8Bit(self), {QString::fromLatin1(which), QString::fromStdString(photoPath())});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return 0;
    return p.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // Child runs for the memory figures: the photo's path is handed over.
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "--rss-ours" || mode == "--rss-vips") {
        // Ours runs as the program starts; libvips keeps its own defaults.
        if (mode == "--rss-ours") configureProcessAllocator();
        qputenv("QUILMAR_BENCH_PHOTO", argc >= 3 ? QByteArray(argv[2]) : QByteArray());
        QApplication app(argc, argv);
        if (VIPS_INIT(argv[0])) return 1;
        return mode == "--rss-ours" ? rssOurs() : rssVips();
    }
    QApplication app(argc, argv);
    if (VIPS_INIT(argv[0])) return 1;
    vips_cache_set_max(0);
    photoPath();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-34s ours %8.2f ms / libvips %8.2f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\n24 MP JPEG in a %dx%d canvas (%d CPUs usable)\n", kCanvasW, kCanvasH, QThread::idealThreadCount());
    ratio("slider -> painted, fit", "BM_SliderToPaintedFit_Ours", "BM_SliderToPaintedFit_Vips");
    ratio("slider -> painted, 1:1", "BM_SliderToPaintedActual_Ours", "BM_SliderToPaintedActual_Vips");
    ratio("pan 200 px at 1:1 -> painted", "BM_PanAtActual_Ours", "BM_PanAtActual_Vips");
    ratio("fitted frame render alone", "BM_FitFrameRenderOnly_Ours", "BM_SliderToPaintedFit_Vips");
    ratio("open -> first pixels", "BM_OpenToFirstPixels_Ours", "BM_OpenToFirstPixels_Vips");
    ratio("open -> installed", "BM_OpenToInstalled_Ours", "BM_OpenToInstalled_Vips");
    const double ours = childPeakMB(argv[0], "--rss-ours"), vips = childPeakMB(argv[0], "--rss-vips");
    if (ours > 0 && vips > 0)
        std::printf("ratio %-34s ours %8.1f MB / libvips %8.1f MB = %.2f\n", "peak RSS, open + 10 adjustments", ours,
                    vips, ours / vips);
    QFile::remove(benchphoto::path());
    return 0;
}
