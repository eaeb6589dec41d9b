// The effect catalogue on a 24-megapixel photo: each effect through the editor
// to its committed result (the new working image in tile storage and its
// preview installed), side by side with a peer doing the same work on the
// same decoded photo into memory. Effects with no peer are held to a budget
// of 2 s per apply.
// libvips (glib) first: Qt's `signals` keyword clashes with glib's headers.
#include <vips/vips8>

#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "app/editor/effects/EffectOperations.h"

#include <opencv2/imgproc.hpp>

#include <QGuiApplication>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using benchphoto::kH;
using benchphoto::kW;

// One editor with the photo open, shared by every effect: each apply is undone
// (outside the timing) so the next starts from the photo again.
ImageEditorViewModel& editor() {
    // Static, so it lives until the process exits, as does the editor built below that is given
    // it; nothing in this file advances it.
    static ManualClock debounce;
    // The lambda runs once, on the first call, and every effect benchmark then reuses the same
    // editor with the photo already open.
    static ImageEditorViewModel* e = [] {
        auto* vm = new ImageEditorViewModel(debounce, WorkExecutor::threadPool());
        vm->openImage(QUrl::fromLocalFile(benchphoto::path()));
        // Waits for the open to finish, so hasImage() in applyThroughEditor reflects the decode's
        // result and not an open still in flight.
        vm->waitUntilIdle();
        return vm;
    }();
    return *e;
}

// Times one named effect through the shared editor; with the single iteration that setUp asks for,
// each repetition is one apply measured up to its committed result.
void applyThroughEditor(benchmark::State& state, const QString& name) {
    ImageEditorViewModel& e = editor();
    // A failed open makes every editor benchmark skip with an error instead of timing applies on
    // no image.
    if (!e.hasImage()) {
        state.SkipWithError("open failed");
        return;
    }
    // The timed part is the apply plus waiting until idle, so background work on the thread pool
    // counts toward the time.
    for (auto _ : state) {
        EffectOps::applyEditEffect(e, name);
        e.waitUntilIdle();
        // The status check, the undo and its wait run with the timer paused, so only the apply is
        // measured.
        state.PauseTiming();
        // A status that does not end in " applied" becomes the run's error text, so a failed apply
        // is reported instead of showing up as a fast time.
        if (!e.statusText->endsWith(QStringLiteral(" applied"))) state.SkipWithError(e.statusText->toStdString().c_str());
        // Undoing restores the photo for the next repetition and the next effect; the wait keeps
        // the undo's work out of the next timed apply.
        e.undo();
        e.waitUntilIdle();
        state.ResumeTiming();
    }
}

// ---- the peers' input: the same photo decoded once, RGBA in memory ----------------

vips::VImage& vipsPhoto() {
    // bandjoin(255) adds an opaque alpha band so the peers work on RGBA, and copy_memory forces
    // the decode now, once, so no peer times file reading.
    static vips::VImage photo = vips::VImage::new_from_file(benchphoto::path().toUtf8().constData()).bandjoin(255).copy_memory();
    return photo;
}

const cv::Mat& cvPhoto() {
    static const cv::Mat photo = [] {
        std::size_t size = 0;
        void* mem = vipsPhoto().write_to_memory(&size);
        // The Mat header only wraps the vips buffer, so clone() copies the pixels before g_free
        // releases that buffer.
        cv::Mat m = cv::Mat(kH, kW, CV_8UC4, mem).clone();
        g_free(mem);
        return m;
    }();
    return photo;
}

// write_to_memory runs the whole lazy vips pipeline into a new buffer, which is what makes a peer
// do its work; the buffer is freed every iteration so memory does not grow.
void toMemory(const vips::VImage& image) {
    std::size_t size = 0;
    void* mem = image.write_to_memory(&size);
    benchmark::DoNotOptimize(mem);
    g_free(mem);
}

// Keeps bands 0 to 2 and drops alpha, so colour operations touch only RGB.
vips::VImage rgbOf(const vips::VImage& in) { return in.extract_band(0, vips::VImage::option()->set("n", 3)); }

vips::VImage withAlpha(const vips::VImage& rgb) {
    // Casts the result to 8-bit so it can be joined with the photo's own alpha band, band 3.
    return rgb.cast(VIPS_FORMAT_UCHAR).bandjoin(vipsPhoto().extract_band(3));
}

void BM_Sepia_Vips(benchmark::State& state) {
    // The sepia matrix mixed 85 % with the photo, as the effect's intensity 0.85 does.
    const double k = 0.85;
    std::vector<double> m = {0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131};
    // Mixes each entry toward identity: m[0] becomes 0.85 × 0.393 + 0.15 = 0.48405, and
    // off-diagonal m[1] becomes 0.85 × 0.769 = 0.65365.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[std::size_t(r * 3 + c)] = k * m[std::size_t(r * 3 + c)] + (r == c ? 1 - k : 0);
    // new_from_memory wraps m without copying, so m must outlive matrix, which it does in this
    // function's scope.
    const vips::VImage matrix = vips::VImage::new_from_memory(m.data(), m.size() * sizeof(double), 3, 3, 1, VIPS_FORMAT_DOUBLE);
    for (auto _ : state) toMemory(withAlpha(rgbOf(vipsPhoto()).recomb(matrix)));
}

vips::VImage lut(double (*fn)(double)) {
    std::vector<unsigned char> table(256);
    // Samples fn at i / 255, clamps it to [0, 1], scales it to 0..255 and rounds it; copy_memory
    // below is needed because table dies on return.
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = (unsigned char)std::lround(std::clamp(fn(i / 255.0), 0.0, 1.0) * 255);
    return vips::VImage::new_from_memory(table.data(), table.size(), 256, 1, 1, VIPS_FORMAT_UCHAR).copy_memory();
}

void BM_Posterize_Vips(benchmark::State& state) {
    // Six levels: v = 0.5 gives floor(3) / 5 = 0.6, which becomes 153; v = 1 gives floor 6, which
    // is capped to 5, so 255.
    const vips::VImage table = lut([](double v) { return std::min(std::floor(v * 6), 5.0) / 5; });
    for (auto _ : state) toMemory(withAlpha(rgbOf(vipsPhoto()).maplut(table)));
}

void BM_Curves_Vips(benchmark::State& state) {
    // v = 0 maps to 0.05, which becomes 13; v = 0.5 maps to 0.505, which becomes 129; v = 1 maps
    // to 255 because sin(π) is about 0.
    const vips::VImage table = lut([](double v) { return 0.05 + 0.95 * v - 0.02 * std::sin(v * std::numbers::pi); });
    for (auto _ : state) toMemory(withAlpha(rgbOf(vipsPhoto()).maplut(table)));
}

void BM_Blur_Vips(benchmark::State& state) {
    // Blurs all four bands, alpha included, with sigma 3.
    for (auto _ : state) toMemory(vipsPhoto().gaussblur(3));
}

void BM_Mosaic_Vips(benchmark::State& state) {
    // shrink averages each 18 × 18 block, and zoom repeats each averaged pixel 18 times in both
    // directions.
    for (auto _ : state) toMemory(vipsPhoto().shrink(18, 18).zoom(18, 18));
}

void BM_Upscale2x_Vips(benchmark::State& state) {
    for (auto _ : state)
        toMemory(vipsPhoto().resize(2, vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)).sharpen());
}

void BM_Dilate_OpenCV(benchmark::State& state) {
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7));
    cv::Mat out;
    for (auto _ : state) {
        cv::dilate(cvPhoto(), out, disc, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_MotionBlur_OpenCV(benchmark::State& state) {
    cv::Mat line = cv::Mat::zeros(25, 25, CV_32F);
    // Only the middle row of the 25 × 25 kernel is set, to 1/25, so the filter is a horizontal
    // 25-pixel average whose weights sum to 1.
    line.row(12).setTo(1.0f / 25);
    cv::Mat out;
    for (auto _ : state) {
        cv::filter2D(cvPhoto(), out, -1, line, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_Edge_OpenCV(benchmark::State& state) {
    cv::Mat gx, gy, mag, out;
    for (auto _ : state) {
        cv::Sobel(cvPhoto(), gx, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::Sobel(cvPhoto(), gy, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
        // reshape(1) views the four-channel float results as one channel, so the magnitude is
        // taken per element across every channel.
        cv::magnitude(gx.reshape(1), gy.reshape(1), mag);
        // Scales by 0.5 and saturates: a magnitude of 300 becomes 150, and 600 becomes 255.
        mag.convertTo(out, CV_8U, 2.0 / 4.0);
        benchmark::DoNotOptimize(out.data);
    }
}

// The same inverse maps as the effects, precomputed once (outside the timing).
void remapPeer(benchmark::State& state, const cv::Mat& mapX, const cv::Mat& mapY) {
    cv::Mat out;
    for (auto _ : state) {
        cv::remap(cvPhoto(), out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_Twirl_OpenCV(benchmark::State& state) {
    cv::Mat mx(kH, kW, CV_32F), my(kH, kW, CV_32F);
    // The swirl covers a disc whose radius is 45 % of the shorter side.
    const double cx = kW / 2.0, cy = kH / 2.0, radius = 0.45 * std::min(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Measured from pixel centres (+0.5) relative to the image centre.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            double sx = dx, sy = dy;
            if (d < radius) {
                // The rotation falls off quadratically: −π at the centre, −π/4 at half the radius
                // and 0 at the rim; outside the disc the map stays the identity.
                const double t = d / radius, a = -std::numbers::pi * (1 - t) * (1 - t);
                sx = dx * std::cos(a) - dy * std::sin(a);
                sy = dx * std::sin(a) + dy * std::cos(a);
            }
            // The maps hold source coordinates for remap; −0.5 turns the centre-based position
            // back into pixel-index space.
            mx.at<float>(y, x) = float(cx + sx - 0.5);
            my.at<float>(y, x) = float(cy + sy - 0.5);
        }
    remapPeer(state, mx, my);
}

void BM_Kaleidoscope_OpenCV(benchmark::State& state) {
    cv::Mat mx(kH, kW, CV_32F), my(kH, kW, CV_32F);
    const double cx = kW / 2.0, cy = kH / 2.0, wedge = 2 * std::numbers::pi / 6;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, rho = std::hypot(dx, dy);
            // Folds the angle into one 60° wedge and mirrors its upper half: 50° becomes 10°, and
            // −20° becomes 40°, then 20°.
            double t = std::fmod(std::atan2(dy, dx), wedge);
            if (t < 0) t += wedge;
            if (t > wedge / 2) t = wedge - t;
            mx.at<float>(y, x) = float(cx + rho * std::cos(t) - 0.5);
            my.at<float>(y, x) = float(cy + rho * std::sin(t) - 0.5);
        }
    remapPeer(state, mx, my);
}

// Effects and their peers; the peer's name says who it is.
struct Pair {
    // Passed to the editor and used to build the "Ours/" benchmark name.
    const char* effect;
    // Must match the name the peer is registered under, or its ratio line is skipped.
    const char* peerBenchmark;
    const char* peer;
};
const Pair kPairs[] = {
    {"Sepia", "BM_Sepia_Vips", "libvips recomb"},
    {"Posterize", "BM_Posterize_Vips", "libvips maplut"},
    {"Curves", "BM_Curves_Vips", "libvips maplut"},
    {"Blur", "BM_Blur_Vips", "libvips gaussblur"},
    {"Dilate", "BM_Dilate_OpenCV", "OpenCV dilate"},
    {"Motion Blur", "BM_MotionBlur_OpenCV", "OpenCV filter2D"},
    {"Edge", "BM_Edge_OpenCV", "OpenCV Sobel"},
    {"Mosaic", "BM_Mosaic_Vips", "libvips shrink+zoom"},
    {"Twirl", "BM_Twirl_OpenCV", "OpenCV remap"},
    {"Kaleidoscope", "BM_Kaleidoscope_OpenCV", "OpenCV remap"},
    {"Upscale 2x", "BM_Upscale2x_Vips", "libvips resize+sharpen"},
};

// Effects that run through the editor with no peer, reported against the 2000 ms budget.
const char* const kBudgeted[] = {
    "Crystallize", "Pointillize", "Jitter", "Stained Glass", "Lines", "Illusion", "Concentric", "Surrealistic",
    "Frosted Glass", "Glass Blocks", "Triangles", "Tiny Planet", "Zoom Blur", "Radial Speed Lines", "Reduce Noise",
    "Miniature", "Spot Light", "Watercolor Pencil", "Newsprint", "Emboss", "Erode", "Fisheye", "Add Noise",
    "Film Grain", "Gradient Fill", "Pattern Fill", "Selective Color", "Replace Color", "Sharpen", "Matte (Background)",
};

// Used both when registering and when looking up results, so the two names always agree.
std::string ours(const char* effect) { return std::string("Ours/") + effect; }

void setUp(benchmark::internal::Benchmark* b, int repetitions) {
    // Wall-clock time counts work done on other threads while the calling thread waits; "min" adds
    // the fastest repetition to the statistics.
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (VIPS_INIT(argv[0])) return 1;
    // A cache size of 0 keeps libvips from reusing earlier results, so every iteration recomputes
    // its pipeline.
    vips_cache_set_max(0);
    for (const Pair& p : kPairs) {
        const QString name = QString::fromUtf8(p.effect);
        // The lambda captures name by value, because the loop's QString is gone before the
        // benchmark runs.
        setUp(benchmark::RegisterBenchmark(ours(p.effect).c_str(), [name](benchmark::State& s) { applyThroughEditor(s, name); }), 5);
    }
    setUp(benchmark::RegisterBenchmark("BM_Sepia_Vips", BM_Sepia_Vips), 5);
    setUp(benchmark::RegisterBenchmark("BM_Posterize_Vips", BM_Posterize_Vips), 5);
    setUp(benchmark::RegisterBenchmark("BM_Curves_Vips", BM_Curves_Vips), 5);
    setUp(benchmark::RegisterBenchmark("BM_Blur_Vips", BM_Blur_Vips), 5);
    setUp(benchmark::RegisterBenchmark("BM_Dilate_OpenCV", BM_Dilate_OpenCV), 5);
    setUp(benchmark::RegisterBenchmark("BM_MotionBlur_OpenCV", BM_MotionBlur_OpenCV), 5);
    setUp(benchmark::RegisterBenchmark("BM_Edge_OpenCV", BM_Edge_OpenCV), 5);
    setUp(benchmark::RegisterBenchmark("BM_Mosaic_Vips", BM_Mosaic_Vips), 5);
    setUp(benchmark::RegisterBenchmark("BM_Twirl_OpenCV", BM_Twirl_OpenCV), 5);
    setUp(benchmark::RegisterBenchmark("BM_Kaleidoscope_OpenCV", BM_Kaleidoscope_OpenCV), 5);
    setUp(benchmark::RegisterBenchmark("BM_Upscale2x_Vips", BM_Upscale2x_Vips), 5);
    for (const char* effect : kBudgeted) {
        const QString name = QString::fromUtf8(effect);
        // Budgeted effects get three repetitions, the paired ones five.
        setUp(benchmark::RegisterBenchmark(ours(effect).c_str(), [name](benchmark::State& s) { applyThroughEditor(s, name); }), 3);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n24-megapixel photo (%dx%d), each effect to its committed result; OpenCV threads: %d\n", kW, kH,
                cv::getNumThreads());
    for (const Pair& p : kPairs) {
        auto a = collector.ms.find(ours(p.effect)), b = collector.ms.find(p.peerBenchmark);
        // Skips a pair when either side did not run, for example when filtered out, or when the
        // peer's time is not positive, which would break the division.
        if (a == collector.ms.end() || b == collector.ms.end() || b->second <= 0) continue;
        std::printf("ratio %-12s ours %8.1f ms / %s %8.1f ms = %.2f\n", p.effect, a->second, p.peer, b->second,
                    a->second / b->second);
    }
    for (const char* effect : kBudgeted)
        if (auto a = collector.ms.find(ours(effect)); a != collector.ms.end())
            std::printf("budget %-20s ours %8.1f ms of 2000 ms%s\n", effect, a->second, a->second > 2000 ? "  OVER" : "");
    benchmark::Shutdown();
    // Removes the photo file at benchphoto::path() once all runs are done.
    QFile::remove(benchphoto::path());
    return 0;
}
