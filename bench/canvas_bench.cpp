// Paint events per second of the editor canvas while panning across a
// 24-megapixel photo, under the offscreen platform, next to a naive widget
// that hands the whole picture to the painter on every paint.
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/ImageCanvasView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kPhotoW = 6000, kPhotoH = 4000;  // 24 megapixels
constexpr int kCanvasW = 1380, kCanvasH = 860;

const QImage& photo() {
    static const QImage img = [] {
        QImage p(kPhotoW, kPhotoH, QImage::Format_RGB32);
        for (int y = 0; y < kPhotoH; ++y) {
            auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
            for (int x = 0; x < kPhotoW; ++x)
                line[x] = qRgb((x * 255) / kPhotoW, (y * 255) / kPhotoH, ((x ^ y) & 0xff));
        }
        // The editor's previews come in this format.
        return p.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }();
    return img;
}

// Counts paint events that reach a widget.
struct PaintCounter : QObject {
    long long paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A pan from left to right across the photo, one step per frame, wrapping.
QSizeF panAt(long long frame, double zoom) {
    const double span = kCanvasW * zoom * 0.8;
    const double x = std::fmod(double(frame) * 12.0, span) - span / 2;
    return QSizeF(-x, std::sin(double(frame) * 0.05) * 40.0);
}

void runCanvas(benchmark::State& state, double zoom, bool rulers) {
    AppViewModel app;
    app.editor->previewImage = OptionalBitmap(photo());
    app.editorScreen().showCanvasRulers = rulers;
    CanvasBackground backdrop(&app.editorScreen());
    auto* canvas = new ImageCanvasView(&app.editorScreen(), true, false);
    backdrop.hold(canvas);
    backdrop.resize(kCanvasW, kCanvasH);
    backdrop.show();
    QCoreApplication::processEvents();
    app.editorScreen().zoomScale = zoom;
    PaintCounter counter;
    canvas->installEventFilter(&counter);
    canvas->repaint();  // the first paint makes any smaller copy it needs
    counter.paints = 0;

    long long frame = 0;
    for (auto _ : state) {
        app.editorScreen().canvasPanOffset = panAt(frame++, zoom);
        canvas->repaint();
    }
    if (counter.paints != frame) state.SkipWithError("a repaint did not reach the canvas");
    state.SetItemsProcessed(counter.paints);
    state.counters["paints_per_s"] = benchmark::Counter(double(counter.paints), benchmark::Counter::kIsRate);
}

void BM_CanvasPan400PercentRulers(benchmark::State& state) { runCanvas(state, 4.0, true); }
void BM_CanvasPan400Percent(benchmark::State& state) { runCanvas(state, 4.0, false); }
void BM_CanvasPanFit(benchmark::State& state) { runCanvas(state, 1.0, false); }

// The peer: draws the whole picture scaled into its display rectangle on
// every paint and lets the painter clip.
class NaiveCanvas : public QWidget {
public:
    QSizeF pan{0, 0};
    double zoom = 4;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 40, 42));
        const double s = std::min(double(width()) / kPhotoW, double(height()) / kPhotoH) * zoom;
        const QSizeF size(kPhotoW * s, kPhotoH * s);
        const QRectF r((width() - size.width()) / 2 + pan.width(), (height() - size.height()) / 2 + pan.height(),
                       size.width(), size.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(r, photo());
    }
};

void BM_NaivePan400Percent(benchmark::State& state) {
    NaiveCanvas w;
    w.resize(kCanvasW, kCanvasH);
    w.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    w.installEventFilter(&counter);
    long long frame = 0;
    for (auto _ : state) {
        w.pan = panAt(frame++, w.zoom);
        w.repaint();
    }
    state.SetItemsProcessed(counter.paints);
    state.counters["paints_per_s"] = benchmark::Counter(double(counter.paints), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CanvasPan400PercentRulers)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CanvasPan400Percent)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CanvasPanFit)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_NaivePan400Percent)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
