// The editor's outputs on a 24-megapixel photo: writing it as JPEG at 0.92
// and as PNG (our export against libvips jpegsave / pngsave of the same
// pixels), the save dialog's JPEG preview (encode and decode) and one draw of
// the RGB histogram panel (budget 2 ms at any photo size).
// libvips (glib) first: Qt's `signals` keyword clashes with glib's headers.
#include <vips/vips8>

#include "BenchSupport.h"

#include "app/editor/canvas/RGBHistogramView.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/Folders.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// Width and height in pixels; the histogram benchmarks rely on this 3:2 ratio when they scale to h
// = w * 2 / 3.
constexpr int kW = 6000, kH = 4000;  // 24 megapixels

// A photo-like picture: smooth gradients, soft rings and a little noise.
const PixelBuffer& photo() {
    // Built once on the first call and kept for the process, so every benchmark and the libvips
    // copy read the same bytes, and the build cost stays outside the timed loops.
    static const PixelBuffer p = [] {
        PixelBuffer px = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        // A fixed seed makes the picture, and so the encoded file sizes, the same on every run.
        std::uint32_t seed = 7;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // A linear congruential step in unsigned 32-bit arithmetic, which wraps by
                // definition; the top three bits then give the noise n in 0..7.
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 29);
                // RGBA8 rows are packed at kW * 4 bytes, so the pixel at (x, y) starts at byte (y
                // * kW + x) * 4.
                std::uint8_t* d = px.data.data() + (std::size_t(y) * kW + x) * 4;
                // Squared distance from (2500, 1800) divided by 9000; green uses only its low five
                // bits, so it climbs 0..31 in rings and drops back, e.g. 300 px away ring = 90000
                // / 9000 = 10.
                const int ring = ((x - 2500) * (x - 2500) + (y - 1800) * (y - 1800)) / 9000;
                // Each channel is a gradient plus noise clamped to a byte; red runs from 40 at the
                // left edge to at most 40 + 179 + 7 = 226 at the right.
                d[0] = std::uint8_t(std::clamp(40 + x * 180 / kW + n, 0, 255));
                d[1] = std::uint8_t(std::clamp(60 + y * 150 / kH + (ring & 31) + n, 0, 255));
                d[2] = std::uint8_t(std::clamp(200 - (x + y) * 120 / (kW + kH) + n, 0, 255));
                // Fully opaque, so dropping alpha for the libvips copy loses nothing.
                d[3] = 255;
            }
        return px;
    }();
    return p;
}

// new_from_memory wraps the static photo bytes without copying, which is why photo() must outlive
// it; copy_memory renders the band extraction once, so the timed saves start from plain pixels in
// memory.
vips::VImage vipsPhoto() {
    // The same opaque pixels as three bands, as a photo reaches a writer.
    static const vips::VImage rgb = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(photo().data.data()),
                                                                  photo().data.size(), kW, kH, 4, VIPS_FORMAT_UCHAR)
                                        .extract_band(0, vips::VImage::option()->set("n", 3))
                                        .copy_memory();
    return rgb;
}

// Each name gets one temporary path, made on first request and reused afterwards, so repeated
// iterations overwrite one file and main can delete it; references into the std::map stay valid as
// other names are added.
const QString& outPath(const char* name) {
    static std::map<std::string, QString> paths;
    QString& p = paths[name];
    if (p.isEmpty()) p = Folders::makeTemporaryFile(QStringLiteral("output-bench-"), QString::fromLatin1(name));
    return p;
}

// Exports the shared photo through the editor's writer at quality 0.92 on each iteration; the MB
// counter is the size of the last file written, so compression can be compared beside speed.
void BM_WriteJpeg092_Ours(benchmark::State& state) {
    const QUrl url = QUrl::fromLocalFile(outPath(".jpg"));
    for (auto _ : state) FileHandlingManager::exportPixels(photo(), url, QStringLiteral("image/jpeg"), 0.92);
    state.counters["MB"] = QFile(url.toLocalFile()).size() / 1e6;
}

// Quality 92 with optimized Huffman coding is the libvips counterpart of the 0.92 export; the path
// is converted to UTF-8 once, outside the loop.
void BM_WriteJpeg092_Vips(benchmark::State& state) {
    const vips::VImage in = vipsPhoto();
    const QByteArray path = outPath("-vips.jpg").toUtf8();
    for (auto _ : state)
        in.jpegsave(path.constData(), vips::VImage::option()->set("Q", 92)->set("optimize_coding", true));
    state.counters["MB"] = QFile(QString::fromUtf8(path)).size() / 1e6;
}

void BM_WritePng_Ours(benchmark::State& state) {
    const QUrl url = QUrl::fromLocalFile(outPath(".png"));
    for (auto _ : state) FileHandlingManager::exportPixels(photo(), url, QStringLiteral("image/png"));
    state.counters["MB"] = QFile(url.toLocalFile()).size() / 1e6;
}

// pngsave with libvips defaults; its file size is reported the same way as ours so the two can be
// compared.
void BM_WritePng_Vips(benchmark::State& state) {
    const vips::VImage in = vipsPhoto();
    const QByteArray path = outPath("-vips.png").toUtf8();
    for (auto _ : state) in.pngsave(path.constData());
    state.counters["MB"] = QFile(QString::fromUtf8(path)).size() / 1e6;
}

// The save dialog's preview: render, encode at the dialog's quality, decode to show.
void BM_JpegPreview_Ours(benchmark::State& state) {
    // The photo is wrapped as an Image once; each iteration renders it through a default
    // RenderContext, encodes at 0.95 and decodes the bytes back.
    const imaging::Image image = imaging::Image::fromPixels(photo());
    const imaging::RenderContext context;
    for (auto _ : state) {
        const std::optional<QByteArray> data = FileHandlingManager::jpegPreviewData(image, context, 0.95);
        QImage shown;
        shown.loadFromData(*data, "JPEG");
        // Touching the decoded bits keeps the decode from being optimized away.
        benchmark::DoNotOptimize(shown.constBits());
    }
}

void BM_JpegPreview_Vips(benchmark::State& state) {
    const vips::VImage in = vipsPhoto();
    for (auto _ : state) {
        // Encodes to a memory blob instead of a file, matching the preview's in-memory path.
        VipsBlob* blob = in.jpegsave_buffer(vips::VImage::option()->set("Q", 95)->set("optimize_coding", true));
        size_t size = 0;
        const void* data = vips_blob_get(blob, &size);
        // The empty option string lets libvips choose the loader from the bytes themselves.
        vips::VImage back = vips::VImage::new_from_buffer(data, size, "");
        size_t pixels = 0;
        // libvips evaluates lazily, so writing to memory is what forces the JPEG to be decoded.
        void* mem = back.write_to_memory(&pixels);
        benchmark::DoNotOptimize(mem);
        // The pixel copy and the blob are both released on every iteration, so memory stays flat
        // across many repetitions.
        g_free(mem);
        vips_area_unref(VIPS_AREA(blob));
    }
}

// One draw of the panel as the canvas draws it, over a picture of the given size.
void BM_HistogramDraw(benchmark::State& state) {
    // The picture follows the argument at 3:2, e.g. 1024 gives 1024 x 682 and 6000 gives the full
    // 6000 x 4000.
    const int w = int(state.range(0)), h = w * 2 / 3;
    // Wraps the photo's bytes without copying; scaled() then builds the picture the panel sees,
    // outside the timed loop.
    QImage picture(photo().data.data(), kW, kH, kW * 4, QImage::Format_RGBA8888);
    const QImage shown = picture.scaled(w, h);
    // One surface of the panel's size is reused; a new QPainter on each iteration begins and ends
    // a paint every time.
    QImage surface(RGBHistogramView::panelSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&surface);
        RGBHistogramView::paintPanel(p, QRectF(QPointF(), surface.size()), shown);
    }
    // Only reported beside the timings; nothing here fails a run that goes over the budget.
    state.counters["budget_ms"] = 2.0;
}

// Its two parts: the sampling alone, and the panel with no picture (flat curves).
void BM_HistogramBinsOnly(benchmark::State& state) {
    const int w = int(state.range(0)), h = w * 2 / 3;
    QImage picture(photo().data.data(), kW, kH, kW * 4, QImage::Format_RGBA8888);
    const QImage shown = picture.scaled(w, h);
    for (auto _ : state) benchmark::DoNotOptimize(RGBHistogramView::bins(shown, 64).r.data());
}

void BM_HistogramPanelEmpty(benchmark::State& state) {
    QImage surface(RGBHistogramView::panelSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&surface);
        // A null QImage draws the panel with no picture, which measures the painting cost without
        // any sampling.
        RGBHistogramView::paintPanel(p, QRectF(QPointF(), surface.size()), QImage());
    }
}

// The fastest repetition of each histogram draw, by picture width.
class HistogramCollector : public benchmark::ConsoleReporter {
public:
    // Forwards every report to the wrapped Collector so its times stay complete, and keeps its own
    // copy of the histogram minima.
    explicit HistogramCollector(Collector& others) : others_(others) {}
    // Keyed by the run's argument text, e.g. "1024"; the times are in the benchmark's unit,
    // milliseconds here.
    std::map<std::string, std::pair<double, double>> ms;  // wall, CPU
    bool ReportContext(const Context& context) override { return others_.ReportContext(context); }
    // Keeps only the "min" aggregate of BM_HistogramDraw, the statistic registered below, so each
    // width gets one entry taken from the fastest of its three repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_name.function_name == "BM_HistogramDraw" && r.run_type == Run::RT_Aggregate &&
                r.aggregate_name == "min")
                ms[r.run_name.args] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        others_.ReportRuns(runs);
    }

private:
    Collector& others_;
};

}  // namespace

QUILMAR_BENCH(BM_WriteJpeg092_Ours);
QUILMAR_BENCH(BM_WriteJpeg092_Vips);
QUILMAR_BENCH(BM_WritePng_Ours);
QUILMAR_BENCH(BM_WritePng_Vips);
QUILMAR_BENCH(BM_JpegPreview_Ours);
QUILMAR_BENCH(BM_JpegPreview_Vips);
// Three repetitions of at least half a second each; the custom statistic is named "min" so that
// HistogramCollector can match it by name.
BENCHMARK(BM_HistogramDraw)->Arg(1024)->Arg(4096)->Arg(6000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_HistogramBinsOnly)->Arg(1024)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistogramPanelEmpty)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // the panel draws text
    if (VIPS_INIT(argv[0])) return 1;
    // A cache size of zero keeps libvips from reusing cached operations, so every timed call does
    // its full work.
    vips_cache_set_max(0);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    // The histogram reporter wraps the collector, so both of them see every run.
    HistogramCollector histogram(collector);
    benchmark::RunSpecifiedBenchmarks(&histogram);
    // Prints our time over the libvips time from the collector; a line is skipped when either
    // benchmark did not run, e.g. under a filter, or when the libvips time is not positive.
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-34s ours %8.1f ms / libvips %8.1f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\n24-megapixel photo (%dx%d), goal ratio <= 1.5\n", kW, kH);
    ratio("write JPEG at 0.92", "BM_WriteJpeg092_Ours", "BM_WriteJpeg092_Vips");
    ratio("write PNG", "BM_WritePng_Ours", "BM_WritePng_Vips");
    ratio("JPEG preview encode+decode", "BM_JpegPreview_Ours", "BM_JpegPreview_Vips");
    for (const auto& [arg, ms] : histogram.ms)
        std::printf("histogram draw over a %s-wide picture: %.3f ms (CPU %.3f ms; budget 2 ms)\n", arg.c_str(),
                    ms.first, ms.second);
    benchmark::Shutdown();
    // Runs after the benchmarks, so the output files remain for the size counters; a name that no
    // benchmark used gets a path created here and removed at once.
    for (const char* n : {".jpg", "-vips.jpg", ".png", "-vips.png"}) QFile::remove(outPath(n));
    vips_shutdown();
    return 0;
}
