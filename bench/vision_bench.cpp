// Cut-out, background removal and text recognition on large pictures. The
// editor runs its work on the thread pool as the program does, while a 1 ms
// timer on the main thread records the longest gap between event-loop turns.
// The border flood is measured beside bare cv::floodFill over the same
// bitmap, and recognition beside Tesseract called directly.
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionBitmaps.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/vision/BorderFlood.h"
#include "platform/vision/TextRecognizer.h"

#include "BenchSupport.h"
#include "app/editor/vision/VisionOperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>

#include <cstdio>
#include <time.h>

namespace {

// A 24-megapixel photo: an orange figure on a soft gradient.
QImage subjectPhoto(int w, int h) {
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(90, 150, 215));
    g.setColorAt(1, QColor(230, 238, 248));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addEllipse(QPointF(w * 0.5, h * 0.3), w * 0.09, h * 0.09);
    shape.addRoundedRect(QRectF(w * 0.34, h * 0.39, w * 0.32, h * 0.45), w * 0.03, w * 0.03);
    p.fillPath(shape, QColor(205, 80, 30));
    return img;
}

QImage textPage(int w, int lines) {
    const int lineHeight = 150;
    QImage img(w, lines * lineHeight + 100, QImage::Format_RGBA8888_Premultiplied);
    img.fill(QColor(248, 248, 244));
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(64);
    p.setFont(f);
    p.setPen(QColor(20, 20, 25));
    for (int i = 0; i < lines; ++i)
        p.drawText(80, 100 + i * lineHeight,
                   QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog near the harbour").arg(i + 1));
    return img;
}

struct Figures {
    double ms = 0;
    double longestStallMs = 0;
    // The most CPU time the main thread itself spent within one gap: a long
    // gap with little of it is the scheduler of a loaded machine, not our code.
    double longestBusyMs = 0;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One editor operation from the call until its status reads `done`, with the main-thread stalls.
Figures timeOperation(ImageEditorViewModel& editor, const std::function<void()>& start, const QString& done) {
    Figures f;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 last = 0;
    double lastCpu = threadCpuMs();
    auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        f.longestStallMs = std::max(f.longestStallMs, double(now - last) / 1e6);
        f.longestBusyMs = std::max(f.longestBusyMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, turn);
    QObject::connect(&editor, &ObservableObject::changed, &loop, [&] {
        if (editor.statusText().startsWith(done)) loop.quit();
    });
    tick.start();
    clock.start();
    start();
    if (!editor.statusText().startsWith(done)) loop.exec();
    turn();
    f.ms = double(clock.nsecsElapsed()) / 1e6;
    tick.stop();
    editor.waitUntilIdle();
    return f;
}

std::map<std::string, Figures> worst;

void editorRun(benchmark::State& state, const char* name, bool removal) {
    const QImage photo = subjectPhoto(6000, 4000);
    for (auto _ : state) {
        ImageEditorViewModel editor(Clock::system(), WorkExecutor::threadPool());
        editor.createBlankCanvas(6000, 4000, true);
        editor.replaceWorkingImage(VisionBitmaps::imageFromBitmap(photo), false);
        editor.waitUntilIdle();
        const Figures f = removal ? timeOperation(editor, [&] { VisionOps::runRemoveBackground(editor); }, QStringLiteral("Background"))
                                  : timeOperation(editor, [&] { VisionOps::runCutOutAI(editor); }, QStringLiteral("Cut Out"));
        state.SetIterationTime(f.ms / 1000.0);
        state.counters["longest_stall_ms"] = f.longestStallMs;
        Figures& w = worst[name];
        w.ms = w.ms == 0 ? f.ms : std::min(w.ms, f.ms);
        w.longestStallMs = std::max(w.longestStallMs, f.longestStallMs);
        w.longestBusyMs = std::max(w.longestBusyMs, f.longestBusyMs);
    }
}

void BM_CutOut24MP(benchmark::State& state) { editorRun(state, "cut-out", false); }
void BM_RemoveBackground24MP(benchmark::State& state) { editorRun(state, "background removal", true); }

const QImage& floodBitmap() {
    static const QImage bitmap = subjectPhoto(4096, 2731);
    return bitmap;
}

void BM_EdgeRemoval4096_Ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vision::floodFromBorder(floodBitmap(), 42));
}

// The bare calls: RGB conversion, one mask, floodFill from every border pixel not yet reached.
void BM_EdgeRemoval4096_FloodFill(benchmark::State& state) {
    const QImage& b = floodBitmap();
    for (auto _ : state) {
        const cv::Mat rgba(b.height(), b.width(), CV_8UC4, const_cast<uchar*>(b.constBits()), b.bytesPerLine());
        cv::Mat rgb;
        cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
        cv::Mat mask = cv::Mat::zeros(b.height() + 2, b.width() + 2, CV_8U);
        const cv::Scalar t(42, 42, 42);
        auto seed = [&](int x, int y) {
            if (!mask.at<uchar>(y + 1, x + 1))
                cv::floodFill(rgb, mask, cv::Point(x, y), cv::Scalar(), nullptr, t, t, 4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        };
        for (int x = 0; x < b.width(); ++x) seed(x, 0), seed(x, b.height() - 1);
        for (int y = 0; y < b.height(); ++y) seed(0, y), seed(b.width() - 1, y);
        benchmark::DoNotOptimize(cv::countNonZero(mask));
    }
}

const QImage& page() {
    static const QImage p = textPage(4096, 20);
    return p;
}

void BM_Page4096_Ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vision::recognizeTextLines(page()));
}

void BM_Page4096_Tesseract(benchmark::State& state) {
    const QImage rgb = page().convertToFormat(QImage::Format_RGB888);
    for (auto _ : state) {
        tesseract::TessBaseAPI api;
        api.Init(vision::recognitionDataFolder().toLocal8Bit().constData(), "eng", tesseract::OEM_LSTM_ONLY);
        api.SetPageSegMode(tesseract::PSM_AUTO);
        api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
        api.Recognize(nullptr);
        benchmark::DoNotOptimize(api.GetIterator());
        api.End();
    }
}

}  // namespace

BENCHMARK(BM_CutOut24MP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RemoveBackground24MP)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
QUILMAR_BENCH(BM_EdgeRemoval4096_Ours);
QUILMAR_BENCH(BM_EdgeRemoval4096_FloodFill);
BENCHMARK(BM_Page4096_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_Page4096_Tesseract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const auto& [name, f] : worst)
        std::printf("24 MP %s end to end %.0f ms (fastest, budget 2000), longest main-thread stall %.1f ms "
                    "(most main-thread CPU in one gap %.1f ms)\n",
                    name.c_str(), f.ms, f.longestStallMs, f.longestBusyMs);
    const double ours = collector.ms["BM_EdgeRemoval4096_Ours"], peer = collector.ms["BM_EdgeRemoval4096_FloodFill"];
    if (peer > 0) std::printf("ratio edgeBackgroundRemoval 4096 ours %.1f / floodFill %.1f = %.2f\n", ours, peer, ours / peer);
    const double page = collector.ms["BM_Page4096_Ours"], tess = collector.ms["BM_Page4096_Tesseract"];
    if (tess > 0) std::printf("ratio 20-line 4096 page ours %.0f / tesseract %.0f = %.2f\n", page, tess, page / tess);
    benchmark::Shutdown();
    return 0;
}
