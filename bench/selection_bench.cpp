// Selections on a 24-megapixel photo, each beside OpenCV doing the same job on
// the same 8-bit bitmap: a magic-wand click on a wide sky (flood, mask and
// bounds), contiguous against cv::floodFill and global against cv::inRange
// with cv::boundingRect; a 400-point lasso commit with feather 10 against
// cv::fillPoly and cv::GaussianBlur. Then the quick mask as the user feels it:
// 200 dabs at radius 50 and 200, each with its overlay update, and the memory
// the painted tiles hold; and the bounds scan of a full-size lasso mask.
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/Clock.h"
#include "platform/vision/ColorRegion.h"

#include "BenchSupport.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QGuiApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;  // 24 megapixels
constexpr int kSkyRows = 1600;       // the top 40 % is sky
// The seed's y counts from the bottom: the OpenCV side turns it into top-down row 4000 − 1 − 3600
// = 399, which lies inside the first 1600 rows that landscape() paints as sky.
const QPointF kSkySeed(3000, kH - 400);
// On the OpenCV side the tolerance is scaled by 2.55 and truncated, so int(10 × 2.55) gives the
// step used both below and above the seed's value in each channel.
constexpr double kSkyTolerance = 10;  // 25 per channel
constexpr int kLassoPoints = 400;
// dabPoint() also divides by kDabs − 1, so this count must stay at least 2.
constexpr int kDabs = 200;

// A landscape: a wide, gently graded sky with a little noise over busy ground.
Image landscape() {
    // The RGBA8 photo built from these sizes takes 6000 × 4000 × 4 = 96,000,000 bytes, and every
    // benchmark here works on that one image.
    PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
    // A fixed seed gives the same photo on every run.
    std::uint32_t seed = 7;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // A linear congruential step in unsigned 32-bit arithmetic, which wraps modulo 2^32;
            // one step per pixel in row-major order.
            seed = seed * 1664525u + 1013904223u;
            // The top two bits give a noise of 0 to 3, added to each sky channel.
            const int n = int(seed >> 30);
            std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
            if (y < kSkyRows) {
                // The sky grades with y: red runs 100 to 111, green 150 to 159 and blue 225 down
                // to 218, each plus the noise, so the largest value is 228 and no clamp is needed;
                // at y = 800 red is 100 + 6 + n.
                d[0] = std::uint8_t(100 + y * 12 / kSkyRows + n);
                d[1] = std::uint8_t(150 + y * 10 / kSkyRows + n);
                d[2] = std::uint8_t(225 - y * 8 / kSkyRows + n);
            } else {
                // On the ground the top eight bits (0 to 255) give a coarser noise: v & 63 for
                // red, v >> 2 for green and v & 15 for blue. These sit on top of gradients in x,
                // in x ^ y and in y.
                const int v = int(seed >> 24);
                d[0] = std::uint8_t(std::clamp(60 + (x * 90 / kW) + (v & 63), 0, 255));
                d[1] = std::uint8_t(std::clamp(90 + ((x ^ y) & 31) + (v >> 2), 0, 255));
                d[2] = std::uint8_t(std::clamp(40 + (y * 60 / kH) + (v & 15), 0, 255));
            }
            // Fully opaque, so dropping alpha for OpenCV loses nothing.
            d[3] = 255;
        }
    return Image::fromPixels(std::move(p));
}

// Built once on first call and never deleted. All benchmarks and the quick-mask runs share this
// one editor, so a selection setting that one of them changes carries over unless it is reset.
ImageEditorViewModel& editor() {
    // Static, so it exists for as long as the editor built with it.
    static ManualClock clock;
    static ImageEditorViewModel* e = [] {
        auto* ed = new ImageEditorViewModel(clock);
        ed->replaceDocument(std::make_shared<ImageDocument>(landscape()), true);
        return ed;
    }();
    return *e;
}

// The photo as 8-bit RGB, top-down, for OpenCV.
const cv::Mat& rgbBitmap() {
    static const cv::Mat rgb = [] {
        // Rendered once through the brush engine's context over the whole 6000 × 4000 rectangle,
        // so OpenCV sees the pixels the editor works on.
        const PixelBuffer rgba = editor().brush().brushEngine.context()->render(*editor().currentSourceImage(),
                                                                               Rect(0, 0, kW, kH));
        // The Mat only wraps rgba's bytes, with rows packed at kW × 4 bytes. cvtColor then writes
        // a separate Mat that owns its data, so the result stays valid after rgba is destroyed at
        // the end of the lambda.
        cv::Mat four(kH, kW, CV_8UC4, const_cast<std::uint8_t*>(rgba.data.data()));
        cv::Mat three;
        cv::cvtColor(four, three, cv::COLOR_RGBA2RGB);
        return three;
    }();
    return rgb;
}

// A wavy closed outline of 400 points around the middle of the photo.
std::vector<QPointF> lassoPath() {
    std::vector<QPointF> p;
    for (int i = 0; i < kLassoPoints; ++i) {
        // t goes once round the circle in 400 steps. The radius swings between 0.25 and 0.35 in
        // seven lobes, and the 1.2 stretches the outline vertically.
        const double t = 2 * M_PI * i / kLassoPoints;
        const double r = 0.3 + 0.05 * std::sin(7 * t);
        // Points are fractions of the photo's size: x spans about 0.15 to 0.85 and y about 0.08 to
        // 0.92, so the outline stays inside the photo.
        p.push_back({0.5 + r * std::cos(t), 0.5 + r * 1.2 * std::sin(t)});
    }
    return p;
}

// ---- magic wand ---------------------------------------------------------------

void BM_Wand_Ours(benchmark::State& state, bool contiguous) {
    ImageEditorViewModel& ed = editor();
    // Both settings are written on the shared editor before timing, so each rule's run works in
    // its own mode.
    ed.selection().magicWandTolerance = kSkyTolerance;
    ed.selection().magicWandContiguous = contiguous;
    for (auto _ : state) {
        SelectionOps::applyMagicWandSelection(ed, kSkySeed);
        // A click that leaves no pixel selection marks the run as failed, so an empty result is
        // not reported as a timing.
        if (!SelectionOps::hasPixelSelection(ed)) state.SkipWithError("no selection");
    }
    // Read after the loop, from the last click. The counters show how large an area each rule
    // selected.
    const QRectF r = *ed.selection().selectionNormalized();
    state.counters["sel_w"] = r.width();
    state.counters["sel_h"] = r.height();
}

void BM_Wand_OpenCV(benchmark::State& state, bool contiguous) {
    const cv::Mat& rgb = rgbBitmap();
    // OpenCV rows run top-down, so the bottom-up seed is flipped: (3000, 3600) becomes (3000,
    // 399).
    const cv::Point seed(int(kSkySeed.x()), kH - 1 - int(kSkySeed.y()));
    const int step = int(kSkyTolerance * 2.55);
    // The seed's colour in R, G, B order after the RGBA-to-RGB conversion; the global rule keeps
    // every pixel within step of it.
    const cv::Vec3b s = rgb.at<cv::Vec3b>(seed);
    for (auto _ : state) {
        cv::Rect box;
        if (contiguous) {
            // OpenCV requires the floodFill mask to be two pixels wider and taller than the image.
            // It is zeroed afresh each iteration because pixels already marked in the mask stop a
            // flood.
            cv::Mat mask = cv::Mat::zeros(kH + 2, kW + 2, CV_8UC1);
            // 4-connected and compared against the seed's colour rather than each neighbour (fixed
            // range). Only the mask is written, with the value 255, and box receives the filled
            // region's bounds.
            cv::floodFill(rgb, mask, seed, cv::Scalar(), &box, cv::Scalar::all(step), cv::Scalar::all(step),
                          4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        } else {
            cv::Mat mask;
            cv::inRange(rgb, cv::Scalar(s[0] - step, s[1] - step, s[2] - step),
                        cv::Scalar(s[0] + step, s[1] + step, s[2] + step), mask);
            // The bounds of all non-zero mask pixels, the global counterpart of floodFill's box.
            box = cv::boundingRect(mask);
        }
        // Keeps the compiler from dropping work whose result is otherwise unused.
        benchmark::DoNotOptimize(box.width);
    }
}

// What a click spends before the flood: the photo rendered to the flood's 8-bit bitmap.
void BM_WandRender(benchmark::State& state) {
    const Image photo = *editor().currentSourceImage();
    const auto& context = *editor().brush().brushEngine.context();
    for (auto _ : state) {
        // A new bitmap each iteration. The strip buffer holds 256 rows of RGBA, 6000 × 4 × 256 =
        // 6,144,000 bytes.
        auto bitmap = vision::FloodBitmap::allocate(kW, kH);
        std::vector<std::uint8_t> strip(std::size_t(kW) * 4 * 256);
        // The 4000 rows go in 15 strips of 256 rows and a last strip of 160.
        for (int top = 0; top < kH; top += 256) {
            const int rows = std::min(256, kH - top);
            // The render rectangle counts from the bottom: for top = 0 and rows = 256 it starts at
            // y = 3744. Strips are therefore taken top strip first and stored at destination row
            // top.
            context.renderInto(photo, Rect(0, kH - top - rows, kW, rows), PixelBuffer::Format::RGBA8, true,
                               strip.data(), kW, rows, std::size_t(kW) * 4);
            bitmap->putRGBARows(strip.data(), std::size_t(kW) * 4, top, rows);
        }
        benchmark::DoNotOptimize(bitmap->rgb());
    }
}

// ---- lasso --------------------------------------------------------------------

void BM_Lasso_Ours(benchmark::State& state) {
    ImageEditorViewModel& ed = editor();
    // Set on the shared editor, beside the OpenCV side's blur of sigma 10.
    ed.selection().selectionFeather = 10;
    const std::vector<QPointF> path = lassoPath();
    for (auto _ : state) {
        SelectionOps::commitLassoSelection(ed, path);
        if (!SelectionOps::hasPixelSelection(ed)) state.SkipWithError("no selection");
    }
    // Reset so later users of the shared editor do not inherit the feather.
    ed.selection().selectionFeather = 0;
}

void BM_Lasso_OpenCV(benchmark::State& state) {
    std::vector<cv::Point> pts;
    // Fractions are scaled to pixels and rounded to the nearest integer, so x = 0.5 becomes 3000.
    for (const QPointF& p : lassoPath()) pts.emplace_back(int(std::lround(p.x() * kW)), int(std::lround(p.y() * kH)));
    const std::vector<std::vector<cv::Point>> polys = {pts};
    for (auto _ : state) {
        cv::Mat mask = cv::Mat::zeros(kH, kW, CV_8UC1);
        // Antialiased edges give partly covered border pixels values between 0 and 255.
        cv::fillPoly(mask, polys, cv::Scalar(255), cv::LINE_AA);
        cv::Mat soft;
        // A kernel size of zero makes OpenCV derive it from sigma 10.
        cv::GaussianBlur(mask, soft, cv::Size(0, 0), 10);
        benchmark::DoNotOptimize(soft.data);
    }
}

// The bounds scan alone, over a full-size lasso mask without feather.
void BM_BoundsScan(benchmark::State& state) {
    ImageEditorViewModel& ed = editor();
    ed.selection().selectionFeather = 0;
    // Committed once outside the loop with feather 0, so only the scan below is timed.
    SelectionOps::commitLassoSelection(ed, lassoPath());
    for (auto _ : state) {
        // Cleared on each pass so the scan has to set the bounds again; has_value() afterwards
        // shows that it did.
        ed.selection().selectionNormalized = std::nullopt;
        SelectionOps::syncSelectionBoundsFromMask(ed);
        benchmark::DoNotOptimize(ed.selection().selectionNormalized().has_value());
    }
}

// ---- quick mask ---------------------------------------------------------------

QPointF dabPoint(int i) {
    // t goes from 0 at the first dab to 1 at the last. x crosses from 600 to 5400, and y follows
    // one sine period about the middle, 2000 ± 900, so dab 50 (t ≈ 0.251) lands near (1806, 2900).
    const double t = double(i) / (kDabs - 1);
    return {600 + t * (kW - 1200), kH / 2.0 + 900 * std::sin(t * 2 * M_PI)};
}

// What one quick-mask stroke measured: the mean and slowest time per dab with its overlay, how
// many dabs missed a 60 Hz frame, the overlay time before any dab, and the tiles and bytes the
// painted mask holds.
struct DabRun {
    double msPerDab = 0, worstMs = 0;
    int overFrame = 0;
    std::size_t tiles = 0, bytes = 0;
    double firstOverlayMs = 0;
};

// 200 dabs, each followed by the overlay the canvas would draw next.
DabRun quickMaskStroke(double radius) {
    ImageEditorViewModel& ed = editor();
    // Starts from no selection and sets the brush before entering quick mask.
    SelectionOps::deselectPixels(ed);
    ed.brush().brushRadius = radius;
    ed.brush().brushHardness = 60;
    SelectionOps::enterQuickMask(ed);
    DabRun run;
    auto t0 = std::chrono::steady_clock::now();
    // The first overlay, fetched before any dab, is timed on its own.
    benchmark::DoNotOptimize(SelectionOps::quickMaskOverlayImage(ed).has_value());
    run.firstOverlayMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kDabs; ++i) {
        const auto d0 = std::chrono::steady_clock::now();
        SelectionOps::paintQuickMask(ed, dabPoint(i));
        benchmark::DoNotOptimize(SelectionOps::quickMaskOverlayImage(ed).has_value());
        // Each dab's time includes the overlay fetched right after it.
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - d0).count();
        run.worstMs = std::max(run.worstMs, took);
        // The comparison adds 1 when a dab took longer than 1000 / 60 ≈ 16.67 ms.
        run.overFrame += took > 1000.0 / 60;
    }
    // The stroke's total time divided by 200 dabs, so the timer reads inside the loop count too.
    run.msPerDab = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kDabs;
    run.tiles = ed.selection().quickMaskTiles.writtenTileCount();
    run.bytes = ed.selection().quickMaskTiles.byteSize();
    // Leaves the editor without a selection so the next radius starts the same way.
    SelectionOps::deselectPixels(ed);
    return run;
}

void registerAll() {
    auto fastest = [](benchmark::internal::Benchmark* b) {
        // Each benchmark reports milliseconds of wall time, runs at least 0.5 s per repetition and
        // repeats five times. It also adds a "min" statistic taken over the five repetitions.
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    // Registers an "ours" and an OpenCV benchmark for each rule. Their names, such as
    // wand/ours/contiguous, are the keys main() looks up afterwards.
    for (bool contiguous : {true, false}) {
        const std::string rule = contiguous ? "contiguous" : "global";
        fastest(benchmark::RegisterBenchmark(("wand/ours/" + rule).c_str(),
                                             [contiguous](benchmark::State& s) { BM_Wand_Ours(s, contiguous); }));
        fastest(benchmark::RegisterBenchmark(("wand/opencv/" + rule).c_str(),
                                             [contiguous](benchmark::State& s) { BM_Wand_OpenCV(s, contiguous); }));
    }
    fastest(benchmark::RegisterBenchmark("wand/ours/render to 8-bit", BM_WandRender));
    fastest(benchmark::RegisterBenchmark("lasso/ours", BM_Lasso_Ours));
    fastest(benchmark::RegisterBenchmark("lasso/opencv", BM_Lasso_OpenCV));
    fastest(benchmark::RegisterBenchmark("bounds scan", BM_BoundsScan));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The editor and the OpenCV bitmap are built before any timing, so neither the 24-megapixel
    // photo nor its render falls into a measured iteration.
    editor();
    rgbBitmap();
    registerAll();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // Missing names read as 0, and each ratio prints 0 when the OpenCV time is 0.
    auto ms = [&](const std::string& n) {
        const auto it = collector.ms.find(n);
        return it == collector.ms.end() ? 0.0 : it->second;
    };
    for (const char* rule : {"contiguous", "global"}) {
        const double ours = ms(std::string("wand/ours/") + rule), peer = ms(std::string("wand/opencv/") + rule);
        std::printf("ratio wand click %s ours %.1f ms / OpenCV %s %.1f ms = %.2f\n", rule, ours,
                    std::string(rule) == "contiguous" ? "floodFill" : "inRange+boundingRect", peer,
                    peer > 0 ? ours / peer : 0.0);
    }
    std::printf("wand click: rendering the photo to the flood's 8-bit bitmap takes %.1f ms of it\n",
                ms("wand/ours/render to 8-bit"));
    const double lasso = ms("lasso/ours"), lassoPeer = ms("lasso/opencv");
    std::printf("ratio lasso commit feather 10 ours %.1f ms / OpenCV fillPoly+GaussianBlur %.1f ms = %.2f\n", lasso,
                lassoPeer, lassoPeer > 0 ? lasso / lassoPeer : 0.0);
    std::printf("bounds scan of a 24 MP mask: %.2f ms\n", ms("bounds scan"));
    // The quick-mask strokes run after the benchmark library has finished. Each runs once per
    // radius, timed by steady_clock rather than repeated.
    for (double radius : {50.0, 200.0}) {
        const DabRun run = quickMaskStroke(radius);
        std::printf("quick mask r%.0f: %.2f ms per dab with its overlay update, worst %.2f ms, %d of %d over a "
                    "16.7 ms frame; first overlay %.1f ms; %zu tiles written, %.1f MB\n",
                    radius, run.msPerDab, run.worstMs, run.overFrame, kDabs, run.firstOverlayMs, run.tiles,
                    double(run.bytes) / (1024.0 * 1024.0));
    }
    return 0;
}
