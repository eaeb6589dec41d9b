// The paint kernels on a 24-megapixel photo: strokes of 200 dabs (a round
// tip, a soft square, a pattern fill, the starburst draw tip) at radius 50
// and 200, each dab rendered into the photo's tiles over its own rectangle
// only, with the time per dab and the memory a stroke adds; and the colour
// flood (a wide sky, contiguous and global) beside OpenCV's own calls on the
// same 8-bit bitmap.
#include "app/editor/brush/PaintSwatchFactory.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/vision/ColorRegion.h"

#include "BenchSupport.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;  // 24 megapixels
// Dabs per stroke; dabPoint divides by kDabs - 1, so the value must stay above one, and main
// divides the stroke time by it to get the per-dab figure.
constexpr int kDabs = 200;
constexpr int kSkyRows = 1600;  // the top 40 % of the photo is sky
// y counts from the bottom: kSeedTopDown turns (3000, 3600) into row 4000 - 1 - 3600 = 399 from
// the top, inside the sky's first 1600 rows.
const QPointF kSkySeed(3000, kH - 400);
// kStep below is derived from this value by hand and must change along with it.
constexpr float kSkyTolerance = 10;  // 25 per channel

// A landscape: a wide, gently graded sky with a little noise over busy ground.
const TiledImage& photo() {
    // Built once and shared; each stroke starts from these tiles, and stroke memory is measured
    // against them.
    static const TiledImage tiles = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        std::uint32_t seed = 7;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 30);  // 0..3
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                // The sky drifts only a few levels from top to bottom, e.g. red goes from 100 at y
                // = 0 to 111 at y = 1599 before noise, so every sky pixel lies within 25 of the
                // seed in each channel.
                if (y < kSkyRows) {
                    d[0] = std::uint8_t(100 + y * 12 / kSkyRows + n);
                    d[1] = std::uint8_t(150 + y * 10 / kSkyRows + n);
                    d[2] = std::uint8_t(225 - y * 8 / kSkyRows + n);
                } else {
                    // The ground takes another byte of the same random word, v in 0..255, so its
                    // texture is coarse; the clamps never take effect at these ranges, e.g. red
                    // reaches at most 60 + 89 + 63 = 212.
                    const int v = int(seed >> 24);
                    d[0] = std::uint8_t(std::clamp(60 + (x * 90 / kW) + (v & 63), 0, 255));
                    d[1] = std::uint8_t(std::clamp(90 + ((x ^ y) & 31) + (v >> 2), 0, 255));
                    d[2] = std::uint8_t(std::clamp(40 + (y * 60 / kH) + (v & 15), 0, 255));
                }
                d[3] = 255;
            }
        // Converted to tiles once here, so that replacingRegion can later swap individual tiles.
        return TiledImage::materialize(Image::fromPixels(std::move(p)));
    }();
    return tiles;
}

// The second field of statm is resident pages; multiplying by the page size gives MB, and an
// unreadable file reads as 0.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

enum class DabKind { circle, softSquare, pattern, starburst };

// These labels must match the text main builds into its lookup names for the stroke benchmarks.
const char* name(DabKind k) {
    switch (k) {
    case DabKind::circle: return "circle";
    case DabKind::softSquare: return "square h50";
    case DabKind::pattern: return "pattern fill";
    case DabKind::starburst: return "starburst";
    }
    return "";
}

// The dab centres: a wave across the middle of the photo.
QPointF dabPoint(int i) {
    // t runs from 0 to 1 over the stroke: x goes from 600 to 5400 and y makes one sine period of
    // amplitude 900 around the middle, covering 1100..2900; e.g. i = 0 gives (600, 2000).
    const double t = double(i) / (kDabs - 1);
    return {600 + t * (kW - 1200), kH / 2.0 + 900 * std::sin(t * 2 * M_PI)};
}

// One paint dab over `input`, as the brush engine composes it: the fill laid
// through the tip mask scaled by the opacity; and the rectangle it may change.
std::pair<Image, Rect> dab(DabKind kind, const Image& input, QPointF at, double radius) {
    const Rect e = input.extent();
    const RGBAColor color{0.9, 0.3, 0.2, 1};
    // The draw tip paints onto the whole input, so only its region is built here; e.g. r = 50
    // gives a 104 × 104 square around the point, 2 px beyond the radius.
    if (kind == DabKind::starburst) {
        const Image out = StudioBrushEngine::paintDrawTip(input, at, radius, 1, color, 0.8, DrawTipTexture::starburst, 0, 0);
        // Its dots reach 0.88 r from the point.
        return {out, Rect(at.x() - radius - 2, at.y() - radius - 2, 2 * radius + 4, 2 * radius + 4)};
    }
    // Only the pattern kind uses a pattern fill, but the settings are passed either way.
    PaintPatternSettings pattern;
    pattern.category = 3;
    pattern.index = 7;
    pattern.rotate = 25;
    // The fill spans the whole extent e; only the mask limits where it lands.
    const Image fill = PaintSwatchFactory::fillCIImage(kind == DabKind::pattern ? PaintFillKind::pattern : PaintFillKind::solid,
                                                       color, pattern, {}, {}, e);
    const PaintTipShape shape = kind == DabKind::softSquare ? PaintTipShape::square : PaintTipShape::circle;
    // The soft square uses hardness 0.5; the other kinds use a hard edge of 1.
    const double hardness = kind == DabKind::softSquare ? 0.5 : 1;
    const Image mask = StudioBrushEngine::tipMask(at, radius, hardness, shape, 0, e);
    const Image scaled = colorMatrix(mask, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.8});
    const Image blended = StudioBrushEngine::applyBlend(fill, input, PaintBlendMode::normal);
    // Takes the blended result where the mask is set and the input elsewhere, cropped back to the
    // photo; the mask's extent is the region handed to the tiles, so tiles outside it are kept as
    // they were.
    return {blendWithMask(blended, input, scaled).cropped(e), mask.extent()};
}

TiledImage stroke(DabKind kind, double radius) {
    // Starts from the shared photo every time, so repetitions don't stack strokes; each dab reads
    // the tiles left by the dab before it.
    TiledImage tiles = photo();
    for (int i = 0; i < kDabs; ++i) {
        const auto [image, region] = dab(kind, tiles.image(), dabPoint(i), radius);
        tiles = tiles.replacingRegion(image, region);
    }
    return tiles;
}

void BM_Stroke(benchmark::State& state, DabKind kind, double radius) {
    // Builds the photo before the timing loop, so its one-time cost stays out of the first
    // repetition.
    photo();
    for (auto _ : state) benchmark::DoNotOptimize(stroke(kind, radius).tileCount());
    state.counters["dabs"] = kDabs;
}

// ---- Flood ------------------------------------------------------------------

const StudioBrushEngine& engine() {
    static const StudioBrushEngine e;
    return e;
}

// The 8-bit bitmap the flood works on, rendered once: the flood's own RGB
// bytes, which OpenCV's calls below read too.
const vision::FloodBitmap& skyBitmap() {
    static const vision::FloodBitmap b = [] {
        const PixelBuffer rgba = engine().context()->render(photo().image(), photo().extent());
        auto bitmap = vision::FloodBitmap::allocate(rgba.width, rgba.height);
        // Copies every row from 0 to the height out of the rendered RGBA pixels, stepping by
        // bytesPerRow.
        bitmap->putRGBARows(rgba.data.data(), rgba.bytesPerRow(), 0, rgba.height);
        return *bitmap;
    }();
    return b;
}
constexpr int kStep = 25;  // kSkyTolerance × 2.55, truncated
// OpenCV expects a (column, row) point measured from the top.
const cv::Point kSeedTopDown(int(kSkySeed.x()), kH - 1 - int(kSkySeed.y()));

void BM_FloodStep_Ours(benchmark::State& state, bool contiguous) {
    const vision::FloodBitmap& b = skyBitmap();
    for (auto _ : state) {
        // A null result means no region was found, and the run is marked with an error.
        const auto region = b.flood(kSeedTopDown.x, kSeedTopDown.y, kStep, contiguous);
        if (!region) state.SkipWithError("no region");
        benchmark::DoNotOptimize(region->boundsWidth);
    }
}

// OpenCV alone on the same RGB bytes: floodFill with its mask, or inRange.
void BM_FloodStep_OpenCV(benchmark::State& state, bool contiguous) {
    const vision::FloodBitmap& b = skyBitmap();
    // Wraps the bitmap's bytes as a 3-channel Mat without copying; the Mat constructor needs the
    // const_cast, and the fill below writes only to its mask.
    const cv::Mat rgb(b.height(), b.width(), CV_8UC3, const_cast<std::uint8_t*>(b.rgb()));
    // The seed's own colour is the centre of the global range.
    const cv::Vec3b s = rgb.at<cv::Vec3b>(kSeedTopDown);
    for (auto _ : state) {
        if (contiguous) {
            // floodFill needs a mask two pixels wider and taller than the image and fills only
            // where the mask is zero, so a fresh zeroed mask is made on every iteration.
            cv::Mat mask = cv::Mat::zeros(b.height() + 2, b.width() + 2, CV_8UC1);
            cv::Rect box;
            // 4-connected, with the range fixed at ±25 of the seed rather than of each neighbour,
            // marking the region as 255 in the mask and leaving the pixels untouched.
            cv::floodFill(rgb, mask, kSeedTopDown, cv::Scalar(), &box, cv::Scalar::all(kStep), cv::Scalar::all(kStep),
                          4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
            benchmark::DoNotOptimize(box.width);
        } else {
            cv::Mat mask;
            // Accepts every pixel within ±25 of the seed in each channel, connected or not; e.g. a
            // seed red of 102 accepts 77..127.
            cv::inRange(rgb, cv::Scalar(s[0] - kStep, s[1] - kStep, s[2] - kStep),
                        cv::Scalar(s[0] + kStep, s[1] + kStep, s[2] + kStep), mask);
            benchmark::DoNotOptimize(mask.data);
        }
    }
}

// The whole call: render, flood, mask image.
void BM_BuildFloodMask(benchmark::State& state, bool contiguous) {
    const Image image = photo().image();
    for (auto _ : state) {
        const auto mask = engine().buildFloodMask(image, kSkySeed, kSkyTolerance, contiguous, true);
        if (!mask) state.SkipWithError("no region");
        benchmark::DoNotOptimize(mask->boundingPixelRectTopLeft);
    }
    // One more call after timing supplies the region-size counters; it uses the same arguments as
    // the timed calls.
    const auto mask = engine().buildFloodMask(image, kSkySeed, kSkyTolerance, contiguous, true);
    state.counters["region_w"] = mask->boundingPixelRectTopLeft.width();
    state.counters["region_h"] = mask->boundingPixelRectTopLeft.height();
}

// The lambda captures nothing, so kind and radius are pasted in as constants; each repetition
// times exactly one stroke, and the minimum of three is kept.
#define STROKE_BENCH(label, kind, radius)                                                                        \
    benchmark::RegisterBenchmark(label, [](benchmark::State& s) { BM_Stroke(s, kind, radius); })               \
        ->Unit(benchmark::kMillisecond)                                                                          \
        ->UseRealTime()                                                                                          \
        ->Iterations(1)                                                                                          \
        ->Repetitions(3)                                                                                         \
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })

void registerAll() {
    STROKE_BENCH("stroke/circle/r50", DabKind::circle, 50);
    STROKE_BENCH("stroke/circle/r200", DabKind::circle, 200);
    STROKE_BENCH("stroke/square h50/r50", DabKind::softSquare, 50);
    STROKE_BENCH("stroke/square h50/r200", DabKind::softSquare, 200);
    STROKE_BENCH("stroke/pattern fill/r50", DabKind::pattern, 50);
    STROKE_BENCH("stroke/pattern fill/r200", DabKind::pattern, 200);
    STROKE_BENCH("stroke/starburst/r50", DabKind::starburst, 50);
    STROKE_BENCH("stroke/starburst/r200", DabKind::starburst, 200);
    for (bool contiguous : {true, false}) {
        // Builds names such as "flood step/ours/contiguous", which main looks up using the same
        // text.
        const std::string rule = contiguous ? "contiguous" : "global";
        auto withMin = [](benchmark::internal::Benchmark* b) {
            // At least half a second per repetition, five repetitions, and the minimum is kept.
            b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ComputeStatistics(
                "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
        };
        withMin(benchmark::RegisterBenchmark(("flood step/ours/" + rule).c_str(),
                                             [contiguous](benchmark::State& s) { BM_FloodStep_Ours(s, contiguous); }));
        withMin(benchmark::RegisterBenchmark(("flood step/opencv/" + rule).c_str(),
                                             [contiguous](benchmark::State& s) { BM_FloodStep_OpenCV(s, contiguous); }));
        withMin(benchmark::RegisterBenchmark(("buildFloodMask/" + rule).c_str(),
                                             [contiguous](benchmark::State& s) { BM_BuildFloodMask(s, contiguous); }));
    }
}

// Memory a stroke adds, measured before any timing: the version before the
// stroke stays (as the stroke's undo step keeps it), so what the stroke adds
// is the tiles it touched.
void reportStrokeMemory() {
    const TiledImage& before = photo();
    // Average bytes per tile, used to turn a count of touched tiles into MB.
    const double perTile = double(before.byteSize()) / double(before.tileCount());
    std::printf("photo: %d x %d, %zu tiles of %d px, %.1f MB of tiles\n", kW, kH, before.tileCount(),
                TiledImage::kTileSize, double(before.byteSize()) / (1024.0 * 1024.0));
    for (DabKind kind : {DabKind::circle, DabKind::softSquare, DabKind::pattern, DabKind::starburst})
        for (double radius : {50.0, 200.0}) {
            const double rss0 = residentMB();
            // after is still held while resident memory is read, so its new tiles are counted;
            // before stays alive as the static photo.
            const TiledImage after = stroke(kind, radius);
            const double added = residentMB() - rss0;
            // Tiles after the stroke that are not shared with the photo are the ones the stroke
            // made.
            const std::size_t touched = after.tileCount() - after.sharedTileCount(before);
            std::printf("memory stroke %s r%.0f: touched tiles %zu (%.1f MB), resident added %.1f MB\n", name(kind),
                        radius, touched, double(touched) * perTile / (1024.0 * 1024.0), added);
        }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The memory pass belongs to the strokes; a run filtered to other benchmarks skips it.
    bool strokes = true;
    // Only a --benchmark_filter argument without "stroke" in it turns the memory pass off, e.g.
    // --benchmark_filter=flood; if several are given, the last one wins.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_filter=", 0) == 0) strokes = std::string(argv[i]).find("stroke") != std::string::npos;
    if (strokes) reportStrokeMemory();
    registerAll();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // A name missing from the collector, e.g. one that was filtered out, reads as 0 ms.
    auto ms = [&](const std::string& n) {
        const auto it = collector.ms.find(n);
        return it == collector.ms.end() ? 0.0 : it->second;
    };
    for (const char* kind : {"circle", "square h50", "pattern fill", "starburst"})
        for (const char* r : {"r50", "r200"}) {
            const double total = ms(std::string("stroke/") + kind + "/" + r);
            // e.g. a 400 ms stroke prints 2.00 ms per dab, shown beside the 16.7 ms of a 60 Hz
            // frame.
            std::printf("dab %s %s: %.2f ms per dab (frame 16.7 ms)\n", kind, r, total / kDabs);
        }
    for (const char* rule : {"contiguous", "global"}) {
        const double ours = ms(std::string("flood step/ours/") + rule), peer = ms(std::string("flood step/opencv/") + rule);
        // The ratio prints 0 when the OpenCV time is missing.
        std::printf("ratio flood step %s ours %.1f ms / OpenCV %s %.1f ms = %.2f\n", rule, ours,
                    std::string(rule) == "contiguous" ? "floodFill" : "inRange", peer, peer > 0 ? ours / peer : 0.0);
        std::printf("buildFloodMask %s, whole call: %.1f ms\n", rule, ms(std::string("buildFloodMask/") + rule));
    }
    return 0;
}
