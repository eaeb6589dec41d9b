// Figures and text layers on a 24-megapixel photo. The output render with 20
// live figures of every kind to the next preview-sized bitmap, and merging
// them into the photo to the next preview (budget 150 ms each), with the
// memory the figures' bitmaps add (it follows their boxes, not the photo).
// The canvas: one off-screen paint of a 1380 × 860 canvas with 10 text
// layers (gradient, halo, turn) and the 20 figures, and one text-layer drag
// step (the group move plus that paint): budget one 60 Hz frame each.
#include "app/editor/layers/LayersPart.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/figures/FigureRendering.h"
#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/Clock.h"

#include "BenchSupport.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/text/TextPart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <cstdio>
#include <fstream>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;  // 24 megapixels

// A synthetic 6000 × 4000 RGBA photo, built and tiled once on first use and shared by every
// benchmark here.
const TiledImage& photo() {
    static const TiledImage tiles = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        std::uint32_t seed = 99;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // A linear congruential step, so the noise is the same on every run.
                seed = seed * 1664525u + 1013904223u;
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                // Red is a horizontal ramp plus 0..15 of noise: at x = 3000 it is 127 plus the top
                // four bits of seed, and & 255 wraps any overflow.
                d[0] = std::uint8_t((x * 255 / kW + (seed >> 28)) & 255);
                d[1] = std::uint8_t((y * 255 / kH) & 255);
                // Blue forms diagonal bands 50 pixels wide, each band stepping the value by 29
                // modulo 256.
                d[2] = std::uint8_t(((x + y) / 50 * 29) & 255);
                d[3] = 255;
            }
        return TiledImage::materialize(Image::fromPixels(std::move(p)));
    }();
    return tiles;
}

// Reads the second field of /proc/self/statm, the resident page count, and converts it to MiB with
// the system page size; this works only where /proc exists.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 20 figures: two of each of the ten kinds, spread over the photo, some dashed.
std::vector<CanvasFigureStroke> twentyFigures() {
    const FigureDrawTool kinds[] = {FigureDrawTool::arrow,        FigureDrawTool::line,        FigureDrawTool::freehand,
                                    FigureDrawTool::polygon,      FigureDrawTool::rectOutline, FigureDrawTool::rectFill,
                                    FigureDrawTool::roundOutline, FigureDrawTool::roundFill,   FigureDrawTool::circleOutline,
                                    FigureDrawTool::circleFill};
    ManualClock clock;
    // A throwaway editor on a 100 × 100 blank canvas that only makes the strokes; they are copied
    // out in the return before it is destroyed.
    ImageEditorViewModel maker(clock);
    maker.createBlankCanvas(100, 100, true);
    for (int i = 0; i < 20; ++i) {
        maker.figures().figureTool = kinds[i % 10];
        // Stroke widths run from 6 to 25, and i = 0, 3, …, 18 are dashed, 7 figures in all.
        maker.figures().figureStrokeWidth = 6 + i;
        maker.figures().figureStrokeDash = i % 3 == 0;
        // x advances by 0.045 per figure and y cycles through seven rows from 0.1 to 0.34, in
        // canvas fractions.
        const double x = 0.05 + 0.045 * i, y = 0.1 + 0.04 * (i % 7);
        FigureOps::beginFigureStroke(maker, {x, y}, {x + 0.12, y + 0.3});
    }
    return maker.figures().figureStrokes.get();
}

struct EditorWithPhoto {
    // Declared before app, so it is built first and destroyed last, because app is given its
    // address.
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    EditorWithPhoto() {
        editor.replaceDocument(std::make_shared<ImageDocument>(photo().image()), true);
        editor.waitUntilIdle();
        // The figures are set after the photo is installed and the editor is idle.
        editor.figures().figureStrokes = twentyFigures();
    }
};

void BM_RenderedWithFiguresToPreviewBitmap(benchmark::State& st) {
    EditorWithPhoto e;
    for (auto _ : st) {
        const std::optional<Image> out = e.editor.renderedCIImage();
        // Scales the full-size render down to the preview's long edge; *out assumes the render
        // returned an image.
        const QImage bitmap = e.editor.processor.makeCGImage(*out, ImageEditorViewModel::previewLongEdgeLimit());
        if (bitmap.isNull()) st.SkipWithError("no bitmap");
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

// The same render without the figures, for what the figures add.
void BM_RenderedWithoutFiguresToPreviewBitmap(benchmark::State& st) {
    EditorWithPhoto e;
    for (auto _ : st) {
        const std::optional<Image> out = e.editor.renderedCIImageWithoutFigures();
        const QImage bitmap = e.editor.processor.makeCGImage(*out, ImageEditorViewModel::previewLongEdgeLimit());
        if (bitmap.isNull()) st.SkipWithError("no bitmap");
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

void BM_MergeFiguresToPreview(benchmark::State& st) {
    EditorWithPhoto e;
    // A copy of the 20 figures, restored before each merge outside the timing so every iteration
    // merges the same set.
    const std::vector<CanvasFigureStroke> figures = e.editor.figures().figureStrokes.get();
    for (auto _ : st) {
        st.PauseTiming();
        e.editor.figures().figureStrokes = figures;
        st.ResumeTiming();
        FigureOps::mergeAllFigureStrokes(e.editor);
        // Timed up to the next preview: the merge, an immediate preview render and the wait for
        // it.
        e.editor.renderPreviewImmediately();
        e.editor.waitUntilIdle();
        if (!e.editor.previewImage->has_value()) st.SkipWithError("no preview");
    }
}

void BM_FigureBitmapsMemory(benchmark::State& st) {
    const std::vector<CanvasFigureStroke> figures = twentyFigures();
    const RenderContext ctx(RenderOptions{false, true, 0});
    for (auto _ : st) {
        double boxes = 0;
        const double before = residentMB();
        std::vector<Image> drawn;
        for (const CanvasFigureStroke& f : figures)
            if (auto image = FigureRendering::figureImage(f, photo().image().extent())) {
                boxes += image->extent().width * image->extent().height;
                PixelBuffer px = ctx.render(*image, image->extent());
                benchmark::DoNotOptimize(px.data.data());
                // Keeps every drawn image alive until the resident size is read below.
                drawn.push_back(*image);
            }
        st.counters["rss_added_MB"] = residentMB() - before;
        st.counters["figure_boxes_MP"] = boxes / 1e6;
        // What 20 full-photo RGBA8 bitmaps would take: 20 × 6000 × 4000 × 4 bytes, about 1831 MiB,
        // for comparison with rss_added_MB.
        st.counters["whole_photo_bitmaps_MB"] = 20.0 * kW * kH * 4 / (1024.0 * 1024.0);
    }
}

struct CanvasWithLayers {
    EditorWithPhoto e;
    std::unique_ptr<ImageCanvasView> canvas;
    QImage target{1380, 860, QImage::Format_ARGB32_Premultiplied};
    CanvasWithLayers() {
        std::vector<CanvasTextLayer> texts;
        for (int i = 0; i < 10; ++i) {
            CanvasTextLayer t;
            t.text = QStringLiteral("Layer %1 text").arg(i);
            t.positionX = 0.1 + 0.08 * i;
            t.positionY = 0.15 + 0.07 * i;
            // Font sizes run from 200 to 380, rotations from −40° to 68°, gradients on even
            // layers, and outlines on every layer except 0, 3, 6 and 9.
            t.fontSize = 200 + 20 * i;
            t.useGradient = i % 2 == 0;
            t.outline = i % 3 != 0;
            t.rotationDegrees = i * 12 - 40;
            texts.push_back(t);
        }
        e.editor.text().textLayers = texts;
        // Layer 3 is selected, the one the drag benchmark moves.
        LayerOps::selectLayer(e.editor, texts[3].id, false);
        canvas = std::make_unique<ImageCanvasView>(&e.app.editorScreen(), false, true);
        canvas->resize(1380, 860);
        paint();  // warms the halo caches and the photo picture
    }
    void paint() {
        // Clearing first gives each paint the same background to draw over.
        target.fill(Qt::black);
        canvas->render(&target);
    }
};

void BM_CanvasPaintTextAndFigures(benchmark::State& st) {
    CanvasWithLayers c;
    for (auto _ : st) c.paint();
}

void BM_TextLayerDragStep(benchmark::State& st) {
    CanvasWithLayers c;
    LayerGestureState state;
    LayerCanvasGestures gestures(c.e.editor, state);
    const CanvasTextLayer& t = c.e.editor.text().textLayers.get()[3];
    // Starts a group drag at layer 3's current position before the loop, so each iteration only
    // moves and paints.
    gestures.beginGroupDragIfNeeded(t.id, QPointF(t.positionX, t.positionY), false);
    double step = 0;
    for (auto _ : st) {
        // The offset grows every step, 0.001 in x and half that in y, so each paint shows a new
        // position.
        step += 0.001;
        gestures.applyGroupDrag(step, step / 2);
        c.paint();
    }
    // Ends the move outside the loop, after the last timed step.
    gestures.endMove();
}

// A 1 x 1 photo fills the canvas at hundreds of screen pixels per photo
// pixel: one paint of a text layer with an outline, a drop shadow and a glow,
// first drawn (nothing cached), with the memory it adds.
void BM_OnePixelPhotoTextFirstPaint(benchmark::State& st) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    app.editor->createBlankCanvas(1, 1, false);
    app.editor->text().textOverlay.mutate([](TextOverlaySettings& s) { s.outerGlow = true; });
    ImageCanvasView canvas(&app.editorScreen(), false, true);
    canvas.resize(1380, 860);
    // Showing the canvas and processing events lets it settle before the first timed render.
    canvas.show();
    QCoreApplication::processEvents();
    QImage target(1380, 860, QImage::Format_ARGB32_Premultiplied);
    int drawn = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // A new text each time, so the layer is drawn anew.
        CanvasTextLayer t;
        t.text = QStringLiteral("Text %1").arg(++drawn);
        app.editor->text().textLayers = {t};
        // Resident size is read with the timer paused, around the render only.
        const double before = residentMB();
        st.ResumeTiming();
        canvas.render(&target);
        st.PauseTiming();
        st.counters["rss_added_MB"] = residentMB() - before;
        st.ResumeTiming();
    }
}

}  // namespace

// Three plain iterations and no repetitions, since each iteration draws a different text.
BENCHMARK(BM_OnePixelPhotoTextFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
QUILMAR_BENCH(BM_RenderedWithFiguresToPreviewBitmap);
QUILMAR_BENCH(BM_RenderedWithoutFiguresToPreviewBitmap);
QUILMAR_BENCH(BM_MergeFiguresToPreview);
// One iteration per repetition, so each resident-size reading covers exactly one round of drawing.
BENCHMARK(BM_FigureBitmapsMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
QUILMAR_BENCH(BM_CanvasPaintTextAndFigures);
QUILMAR_BENCH(BM_TextLayerDragStep);

int main(int argc, char** argv) {
    // Uses the off-screen platform unless a platform is already set, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Builds the photo before the benchmarks, so its construction is not counted in the first
    // timing.
    photo();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Prints the measured time beside its budget and gives no verdict; a missing benchmark is
    // skipped silently.
    auto budget = [&](const char* label, const std::string& name, double ms) {
        auto it = collector.ms.find(name);
        if (it == collector.ms.end()) return;
        std::printf("budget %-45s %8.1f ms (budget %.1f ms)\n", label, it->second, ms);
    };
    std::printf("\n24-megapixel photo (%dx%d), 20 figures, 10 text layers\n", kW, kH);
    budget("output render with figures to preview bitmap", "BM_RenderedWithFiguresToPreviewBitmap", 150);
    budget("the same render without figures", "BM_RenderedWithoutFiguresToPreviewBitmap", 150);
    budget("merge all figures to next preview", "BM_MergeFiguresToPreview", 150);
    // 16.7 ms is one frame at 60 Hz.
    budget("canvas paint 1380x860, 10 texts, 20 figures", "BM_CanvasPaintTextAndFigures", 16.7);
    budget("text layer drag step (move + paint)", "BM_TextLayerDragStep", 16.7);
    benchmark::Shutdown();
    return 0;
}
