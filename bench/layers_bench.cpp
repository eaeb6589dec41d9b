// Image layers on a 24-megapixel photo: ten 2000 × 2000 pictures (some
// turned, faded or blended) merged into the photo up to the next preview
// bitmap, next to libvips compositing the same transformed pictures and
// shrinking the result to the same preview size; and a layer drag at 60 Hz,
// each step one group-drag update plus one offscreen paint of a 1380 × 860
// canvas with all ten layers, two of them moving.
// libvips (glib) first: Qt's `signals` keyword clashes with glib's headers.
#include <vips/vips8>

#include "app/editor/layers/LayersPart.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "app/editor/layers/LayerOperations.h"

#include <QApplication>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using benchphoto::kH;
using benchphoto::kW;
constexpr int kPictureSide = 2000;
constexpr int kLayers = 10;
constexpr int kCanvasW = 1380, kCanvasH = 860;

// A picture with colour gradients inside a soft round edge.
QImage picture(int seed) {
    // Alpha is 255 inside three quarters of the radius and falls to 0 at the edge, so the corners
    // are transparent: at d = 0.9, (1 − 0.9) × 4 = 0.4 gives alpha 102.
    QImage p(kPictureSide, kPictureSide, QImage::Format_RGBA8888);
    const double c = kPictureSide / 2.0;
    for (int y = 0; y < kPictureSide; ++y) {
        uchar* line = p.scanLine(y);
        for (int x = 0; x < kPictureSide; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            // The seed shifts the red ramp and wraps with & 0xff: x = 1000 gives 127, and seed 3
            // adds 120 for 247.
            line[4 * x + 0] = uchar((x * 255 / kPictureSide + seed * 40) & 0xff);
            line[4 * x + 1] = uchar(y * 255 / kPictureSide);
            line[4 * x + 2] = uchar((seed * 70 + (x ^ y)) & 0xff);
            line[4 * x + 3] = uchar(std::clamp((1.0 - d) * 4.0, 0.0, 1.0) * 255);
        }
    }
    return p;
}

// Position is the layer centre as a fraction of the photo, scale is the layer width as a fraction
// of the photo width, and opacity runs from 0 to 1.
struct LayerSpec {
    double x, y, scale, degrees, opacity;
    PaintBlendMode mode;
};

// All inside the photo, so the merge does not have to grow it.
const std::vector<LayerSpec>& specs() {
    // Built once and shared by both merge benchmarks, so they composite the same arrangement.
    static const std::vector<LayerSpec> all = [] {
        std::vector<LayerSpec> v;
        for (int i = 0; i < kLayers; ++i) {
            LayerSpec s;
            // Columns fall at 0.2, 0.35, 0.5, 0.65 and 0.8, in two rows at 0.3 and 0.7. Layers 1,
            // 4 and 7 turn by 17, 68 and 119 degrees, layers 2 and 6 are at 0.6 opacity, layer 3
            // multiplies and layer 7 screens.
            s.x = 0.2 + 0.6 * (i % 5) / 4.0;
            s.y = i < 5 ? 0.3 : 0.7;
            s.scale = 0.18 + 0.02 * (i % 3);
            s.degrees = i % 3 == 1 ? 17.0 * i : 0;
            s.opacity = i % 4 == 2 ? 0.6 : 1;
            s.mode = i == 3 ? PaintBlendMode::multiply : i == 7 ? PaintBlendMode::screen : PaintBlendMode::normal;
            v.push_back(s);
        }
        return v;
    }();
    return all;
}

// Drawn once. Each picture is 2000 × 2000 × 4 bytes, about 16 MB.
const std::vector<QImage>& pictures() {
    static const std::vector<QImage> all = [] {
        std::vector<QImage> v;
        for (int i = 0; i < kLayers; ++i) v.push_back(picture(i));
        return v;
    }();
    return all;
}

// Converts every picture through the editor's processor context, so it is called once per
// benchmark, outside the timed loop.
std::vector<CanvasImageLayer> layersFor(const ImageEditorViewModel& editor) {
    std::vector<CanvasImageLayer> out;
    for (int i = 0; i < kLayers; ++i) {
        const LayerSpec& s = specs()[std::size_t(i)];
        CanvasImageLayer l;
        l.pixels = layerPixelsFromPicture(pictures()[std::size_t(i)], *editor.processor.context());
        l.positionX = s.x;
        l.positionY = s.y;
        l.scaleX = l.scaleY = s.scale;
        l.rotationDegrees = s.degrees;
        l.opacity = s.opacity;
        l.blendMode = s.mode;
        out.push_back(l);
    }
    return out;
}

void openPhoto(ImageEditorViewModel& editor) {
    bool opened = false;
    editor.openImage(QUrl::fromLocalFile(benchphoto::path()), [&opened](bool ok) { opened = ok; });
    // Waiting for idle lets the callback set `opened`. A failure is only printed and the benchmark
    // still runs.
    editor.waitUntilIdle();
    if (!opened) std::fprintf(stderr, "the bench photo did not open\n");
}

void BM_MergeAllToPreview_Ours(benchmark::State& state) {
    ImageEditorViewModel editor;
    openPhoto(editor);
    const std::vector<CanvasImageLayer> layers = layersFor(editor);
    for (auto _ : state) {
        // Putting the layers back and undoing are paused, so the time covers the merge, the
        // preview render and the wait for idle.
        state.PauseTiming();
        editor.layers().imageLayers = layers;
        state.ResumeTiming();
        LayerOps::mergeAllLayers(editor);
        editor.renderPreviewImmediately();
        editor.waitUntilIdle();
        // A merge that worked leaves no image layers and a preview bitmap.
        if (!editor.layers().imageLayers->empty() || !editor.previewImage->has_value()) {
            state.SkipWithError("merge failed");
            break;
        }
        benchmark::DoNotOptimize((*editor.previewImage.get()).constBits());
        state.PauseTiming();
        // Undo restores the unmerged photo so that every iteration merges into the same pixels.
        editor.undo();
        editor.waitUntilIdle();
        state.ResumeTiming();
    }
}

VipsBlendMode vipsMode(PaintBlendMode m) {
    switch (m) {
    case PaintBlendMode::multiply: return VIPS_BLEND_MODE_MULTIPLY;
    case PaintBlendMode::screen: return VIPS_BLEND_MODE_SCREEN;
    // Any mode except multiply and screen composites as plain over.
    default: return VIPS_BLEND_MODE_OVER;
    }
}

void BM_MergeAllToPreview_Vips(benchmark::State& state) {
    const double limit = ImageEditorViewModel::previewLongEdgeLimit();
    vips::VImage photo = vips::VImage::new_from_file(benchphoto::path().toUtf8().constData()).copy_memory();
    // A constant 255 alpha band gives the photo four bands, like the layers.
    photo = photo.bandjoin_const({255});
    std::vector<vips::VImage> sources;
    // Each picture is tagged sRGB and copied into libvips memory before timing starts.
    for (const QImage& p : pictures())
        sources.push_back(vips::VImage::new_from_memory(const_cast<uchar*>(p.constBits()), std::size_t(p.sizeInBytes()),
                                                        p.width(), p.height(), 4, VIPS_FORMAT_UCHAR)
                              .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                              .copy_memory());
    for (auto _ : state) {
        std::vector<vips::VImage> in{photo};
        std::vector<int> modes, xs, ys;
        for (int i = 0; i < kLayers; ++i) {
            const LayerSpec& s = specs()[std::size_t(i)];
            // The scale makes the picture's width `scale` of the photo width, the same rule the
            // editor layers follow.
            const double k = s.scale * kW / kPictureSide;
            vips::VImage layer = sources[std::size_t(i)].similarity(
                vips::VImage::option()->set("scale", k)->set("angle", s.degrees));
            // Only the alpha band is scaled. `linear` yields floats, so the result is cast back to
            // 8 bits.
            if (s.opacity < 1) layer = layer.linear({1, 1, 1, s.opacity}, {0, 0, 0, 0}).cast(VIPS_FORMAT_UCHAR);
            in.push_back(layer);
            modes.push_back(vipsMode(s.mode));
            // Specs give centres, and composite wants top-left offsets. Turned layers come out
            // larger, so half of the transformed size is taken.
            xs.push_back(int(std::lround(s.x * kW - layer.width() / 2.0)));
            ys.push_back(int(std::lround(s.y * kH - layer.height() / 2.0)));
        }
        vips::VImage merged =
            vips::VImage::composite(in, modes, vips::VImage::option()->set("x", xs)->set("y", ys)).copy_memory();
        vips::VImage preview = merged.resize(limit / kW).copy_memory();
        benchmark::DoNotOptimize(preview.data());
    }
}

// Worst over every run of the drag benchmark.
double dragWorstMs = 0, dragFirstPaintMs = 0;

// One 60 Hz frame's work of a layer drag, timed step by step.
void BM_LayerDragStep_Ours(benchmark::State& state) {
    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;
    openPhoto(editor);
    editor.layers().imageLayers = layersFor(editor);
    const auto& list = editor.layers().imageLayers.get();
    // Layers 2 and 5 are selected and move together, and layer 2 anchors the drag.
    const QUuid a = list[2].id, b = list[5].id;
    editor.layers().selectedLayerIDs = QSet<QUuid>{a, b};
    editor.layers().activeImageLayerID = a;
    ImageCanvasView canvas(&app.editorScreen(), false, false);
    canvas.resize(kCanvasW, kCanvasH);
    canvas.show();
    QCoreApplication::processEvents();
    // This paint fills the canvas caches so the later timings start warm.
    canvas.repaint();  // pictures cached

    // The first paint after a layer's pixels change.
    editor.layers().imageLayers.mutate([](std::vector<CanvasImageLayer>& l) { ++l[0].contentVersion; });
    auto t0 = std::chrono::steady_clock::now();
    canvas.repaint();
    const double firstPaintMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    LayerGestureState gesture;
    LayerCanvasGestures gestures(editor, gesture);
    // The drag starts from the anchor layer's current position.
    gestures.beginGroupDragIfNeeded(a, QPointF(list[2].positionX, list[2].positionY), false);
    double worstMs = 0;
    long long step = 0;
    for (auto _ : state) {
        t0 = std::chrono::steady_clock::now();
        // Each step advances t by 0.02 and the offsets trace an ellipse of 0.1 by 0.05: step 0
        // moves by (0, 0.05).
        const double t = double(step++) * 0.02;
        gestures.applyGroupDrag(0.1 * std::sin(t), 0.05 * std::cos(t));
        canvas.repaint();
        // The slowest single step is kept, because one slow frame shows up as a stutter.
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    gestures.endMove();
    state.counters["worst_step_ms"] = worstMs;
    state.counters["first_paint_after_change_ms"] = firstPaintMs;
    dragWorstMs = std::max(dragWorstMs, worstMs);
    dragFirstPaintMs = std::max(dragFirstPaintMs, firstPaintMs);
}

}  // namespace

QUILMAR_BENCH(BM_MergeAllToPreview_Ours);
QUILMAR_BENCH(BM_MergeAllToPreview_Vips);
// Wall-clock time, since painting and waiting are not CPU time of this thread alone. At least two
// seconds of steps are run.
BENCHMARK(BM_LayerDragStep_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    // Without a set platform the run uses the offscreen one, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    // `VIPS_INIT` returns nonzero when libvips cannot start.
    if (VIPS_INIT(argv[0])) return 1;
    // A zero-size operation cache makes libvips recompute on every iteration instead of reusing
    // earlier results.
    vips_cache_set_max(0);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        // A ratio is printed only when both rows ran and the libvips time is positive.
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-34s ours %8.1f ms / libvips %8.1f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\n24-megapixel photo (%dx%d), %d layers of %d x %d, goal ratio <= 1.5\n", kW, kH, kLayers,
                kPictureSide, kPictureSide);
    ratio("merge all layers to preview", "BM_MergeAllToPreview_Ours", "BM_MergeAllToPreview_Vips");
    std::printf("layer drag at 60 Hz: worst step %.2f ms, first paint after a content change %.2f ms "
                "(budget 16.7 ms each)\n",
                dragWorstMs, dragFirstPaintMs);
    benchmark::Shutdown();
    // Deletes the generated bench photo so no large file is left behind.
    QFile::remove(benchphoto::path());
    vips_shutdown();
    return 0;
}
