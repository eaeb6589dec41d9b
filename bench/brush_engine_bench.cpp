// The brush engine on a 24-megapixel photo: strokes of 200 dabs at radius
// 50 and 200 of the engine's tools (every mode of blur and liquify), each
// dab an `apply` plus the commit of the rectangle it reports into the
// photo's tiles; the time per dab (median and slowest), the memory a stroke
// adds and the bucket's one click. Then, side by side on the same 8-bit
// region: a spot-healing dab against OpenCV's Telea inpainting of the same
// disc, the median and blur brushes against medianBlur and GaussianBlur over
// the dab's box, and the mosaic against an area resize down and a nearest
// resize up. Most of a large dab's time with glibc's default settings goes
// to faulting in scratch tiles that were handed back to the kernel after the
// previous dab; MALLOC_MMAP_THRESHOLD_=4194304 MALLOC_TRIM_THRESHOLD_=33554432
// in the environment shows the dabs without that. --strokes=NAME runs only
// the strokes whose name holds NAME.
#include "app/editor/brush/StudioBrushEngine.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"

#include "BenchSupport.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;  // 24 megapixels
constexpr int kDabs = 200;

// A landscape: a graded sky over busy, grainy ground.
PixelBuffer photoBytes() {
    PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
    std::uint32_t seed = 7;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
            if (y < kH * 2 / 5) {
                d[0] = std::uint8_t(100 + y * 12 / kH + n);
                d[1] = std::uint8_t(150 + y * 10 / kH + n);
                d[2] = std::uint8_t(225 - y * 8 / kH + n);
            } else {
                const int v = int(seed >> 24);
                d[0] = std::uint8_t(std::clamp(60 + (x * 90 / kW) + (v & 63) + int(40 * std::sin(x * 0.01)), 0, 255));
                d[1] = std::uint8_t(std::clamp(90 + ((x ^ y) & 31) + (v >> 2), 0, 255));
                d[2] = std::uint8_t(std::clamp(40 + (y * 60 / kH) + (v & 15), 0, 255));
            }
            d[3] = 255;
        }
    return p;
}

const PixelBuffer& bytes() {
    static const PixelBuffer b = photoBytes();
    return b;
}

const StudioBrushEngine& engine() {
    static const StudioBrushEngine e;
    return e;
}

const TiledImage& photo() {
    static const TiledImage tiles = TiledImage::materialize(Image::fromPixels(bytes()), *engine().context());
    return tiles;
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Stroke {
    std::string name;
    StudioTool tool;
    BrushDabSettings settings;
};

std::vector<Stroke> strokes() {
    std::vector<Stroke> out;
    auto add = [&](std::string name, StudioTool tool, auto tweak) {
        BrushDabSettings s;
        s.paintColor = {0.9, 0.3, 0.2, 1};
        s.cloneOffset = QPointF(-260, 140);
        tweak(s);
        out.push_back({std::move(name), tool, std::move(s)});
    };
    auto none = [](BrushDabSettings&) {};
    add("paint", StudioTool::paint, none);
    add("eraser", StudioTool::eraser, none);
    add("adjustColor", StudioTool::adjustColor, none);
    add("sharpen", StudioTool::sharpen, none);
    for (BlurBrushMode m : allCases<BlurBrushMode>())
        add("blur " + rawValue(m).toStdString(), StudioTool::blur, [m](BrushDabSettings& s) { s.blurMode = m; });
    add("bloom", StudioTool::bloom, none);
    add("mosaic", StudioTool::mosaic, none);
    add("spotHealing", StudioTool::spotHealing, none);
    add("cloneStamp", StudioTool::cloneStamp, none);
    add("redEye", StudioTool::redEye, none);
    for (LiquifyBrushMode m : allCases<LiquifyBrushMode>())
        add("liquify " + rawValue(m).toStdString(), StudioTool::liquify, [m](BrushDabSettings& s) { s.liquifyMode = m; });
    add("smudge", StudioTool::smudge, none);
    add("mixerBrush", StudioTool::mixerBrush, none);
    add("scatter", StudioTool::scatter, none);
    return out;
}

// The dab centres: a wave across the middle of the photo.
QPointF dabPoint(int i) {
    const double t = double(i) / (kDabs - 1);
    return {600 + t * (kW - 1200), kH / 2.0 + 900 * std::sin(t * 2 * M_PI)};
}

struct StrokeResult {
    std::vector<double> ms;  // per dab
    TiledImage after;
};

StrokeResult runStroke(const Stroke& stroke, double radius) {
    StrokeResult r;
    r.after = photo();
    r.ms.reserve(kDabs);
    BrushDabSettings s = stroke.settings;
    for (int i = 0; i < kDabs; ++i) {
        const QPointF at = dabPoint(i);
        s.strokeDelta = i == 0 ? QPointF() : at - dabPoint(i - 1);
        const auto t0 = std::chrono::steady_clock::now();
        const BrushDabResult dab = engine().apply(stroke.tool, r.after.image(), at, radius, 70, 100, s);
        if (!dab.changedRect.isNull()) r.after = r.after.replacingRegion(dab.image, dab.changedRect, *engine().context());
        r.ms.push_back(msSince(t0));
    }
    return r;
}

void reportStrokes(const std::string& only) {
    const TiledImage& before = photo();
    const double perTile = double(before.byteSize()) / double(before.tileCount());
    std::printf("photo: %d x %d, %zu tiles of %d px, %.1f MB of tiles\n", kW, kH, before.tileCount(),
                TiledImage::kTileSize, double(before.byteSize()) / (1024.0 * 1024.0));
    for (const Stroke& stroke : strokes())
        for (double radius : {50.0, 200.0}) {
            if (!only.empty() && stroke.name.find(only) == std::string::npos) continue;
            runStroke(stroke, radius);  // warm
            const double rss0 = residentMB();
            StrokeResult r = runStroke(stroke, radius);
            const double added = residentMB() - rss0;
            std::vector<double> sorted = r.ms;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t touched = r.after.tileCount() - r.after.sharedTileCount(before);
            std::printf("dab %-22s r%-3.0f median %6.2f ms  slowest %6.2f ms  (frame 16.7 ms)  touched tiles %4zu "
                        "(%.1f MB)  resident added %.1f MB\n",
                        stroke.name.c_str(), radius, sorted[sorted.size() / 2], sorted.back(), touched,
                        double(touched) * perTile / (1024.0 * 1024.0), added);
        }
    // The bucket: one click on the sky, filled and committed.
    for (int k = 0; k < 2 && (only.empty() || only == "bucket"); ++k) {
        BrushDabSettings s;
        s.paintColor = {0.2, 0.5, 0.9, 1};
        s.bucketTolerance = 10;
        const auto t0 = std::chrono::steady_clock::now();
        const BrushDabResult dab = engine().apply(StudioTool::paintBucket, photo().image(), {3000, kH - 300.0}, 30, 70, 100, s);
        const TiledImage after = photo().replacingRegion(dab.image, dab.changedRect, *engine().context());
        const double ms = msSince(t0);
        if (k == 1)
            std::printf("bucket one click (sky, %0.f x %0.f px region): %.1f ms, touched tiles %zu\n", dab.changedRect.width,
                        dab.changedRect.height, ms, after.tileCount() - after.sharedTileCount(photo()));
    }
}

// ---- Side by side on one 8-bit region ---------------------------------------

// The region around a dab at the photo's middle: room for the heal's
// neighbouring places (up to 3.5 r away).
struct Region {
    int size;
    PixelBuffer rgba;  // top-down, the photo's bytes
    Image image;       // the same bytes as an image at (0, 0)
    cv::Mat bgr;       // the same bytes for OpenCV
};

const Region& region(double radius) {
    static std::map<double, Region> cache;
    auto it = cache.find(radius);
    if (it != cache.end()) return it->second;
    Region r;
    r.size = int(std::ceil(9 * radius));
    const int x0 = kW / 2 - r.size / 2, y0 = kH / 2 - r.size / 2;
    r.rgba = PixelBuffer::allocate(r.size, r.size, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < r.size; ++y)
        std::memcpy(r.rgba.data.data() + r.rgba.bytesPerRow() * y,
                    bytes().data.data() + bytes().bytesPerRow() * (y0 + y) + std::size_t(x0) * 4, r.rgba.bytesPerRow());
    r.image = Image::fromPixels(r.rgba);
    const cv::Mat rgba(r.size, r.size, CV_8UC4, r.rgba.data.data());
    cv::cvtColor(rgba, r.bgr, cv::COLOR_RGBA2BGR);
    return cache.emplace(radius, std::move(r)).first->second;
}

// Ours: the dab at the region's centre, its rectangle rendered back to 8 bits.
void BM_Ours(benchmark::State& state, StudioTool tool, BlurBrushMode mode, double radius) {
    const Region& reg = region(radius);
    const QPointF at(reg.size / 2.0, reg.size / 2.0);
    BrushDabSettings s;
    s.blurMode = mode;
    for (auto _ : state) {
        const BrushDabResult dab = engine().apply(tool, reg.image, at, radius, 70, 100, s);
        const PixelBuffer out = engine().context()->render(dab.image, dab.changedRect);
        benchmark::DoNotOptimize(out.data.data());
    }
}

// The dab's box in OpenCV's top-down pixels.
cv::Rect dabBox(const Region& reg, double radius) {
    const int side = int(2 * radius);
    return cv::Rect(reg.size / 2 - side / 2, reg.size / 2 - side / 2, side, side);
}

void BM_Inpaint(benchmark::State& state, double radius) {
    const Region& reg = region(radius);
    cv::Mat mask = cv::Mat::zeros(reg.size, reg.size, CV_8UC1);
    cv::circle(mask, cv::Point(reg.size / 2, reg.size / 2), int(radius), cv::Scalar(255), cv::FILLED);
    cv::Mat out;
    for (auto _ : state) {
        // The same disc filled from its surroundings; Telea reads only near the mask.
        const cv::Rect box = dabBox(reg, radius + 4) & cv::Rect(0, 0, reg.size, reg.size);
        cv::Mat roi = reg.bgr(box).clone();
        cv::inpaint(roi, mask(box), out, 3, cv::INPAINT_TELEA);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_MedianBlur(benchmark::State& state, double radius) {
    const Region& reg = region(radius);
    const cv::Mat rgba(reg.size, reg.size, CV_8UC4, const_cast<std::uint8_t*>(reg.rgba.data.data()));
    cv::Mat out;
    for (auto _ : state) {
        cv::medianBlur(rgba(dabBox(reg, radius)), out, 3);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_GaussianBlur(benchmark::State& state, double radius) {
    const Region& reg = region(radius);
    const cv::Mat rgba(reg.size, reg.size, CV_8UC4, const_cast<std::uint8_t*>(reg.rgba.data.data()));
    cv::Mat out;
    for (auto _ : state) {
        // The blur brush's own deviation at full strength: 14 + 2.
        cv::GaussianBlur(rgba(dabBox(reg, radius)), out, cv::Size(0, 0), 16);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_ResizeMosaic(benchmark::State& state, double radius) {
    const Region& reg = region(radius);
    const cv::Mat rgba(reg.size, reg.size, CV_8UC4, const_cast<std::uint8_t*>(reg.rgba.data.data()));
    cv::Mat small, out;
    for (auto _ : state) {
        // Blocks of 6, the mosaic's at full strength.
        const cv::Mat box = rgba(dabBox(reg, radius));
        cv::resize(box, small, cv::Size(box.cols / 6, box.rows / 6), 0, 0, cv::INTER_AREA);
        cv::resize(small, out, box.size(), 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(out.data);
    }
}

void registerSideBySide() {
    auto withMin = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(5)->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    for (double radius : {50.0, 200.0}) {
        const std::string r = "/r" + std::to_string(int(radius));
        withMin(benchmark::RegisterBenchmark(("ours/spotHealing" + r).c_str(), [radius](benchmark::State& s) {
            BM_Ours(s, StudioTool::spotHealing, BlurBrushMode::blur, radius);
        }));
        withMin(benchmark::RegisterBenchmark(("opencv/inpaint" + r).c_str(), [radius](benchmark::State& s) { BM_Inpaint(s, radius); }));
        withMin(benchmark::RegisterBenchmark(("ours/median" + r).c_str(), [radius](benchmark::State& s) {
            BM_Ours(s, StudioTool::blur, BlurBrushMode::median, radius);
        }));
        withMin(benchmark::RegisterBenchmark(("opencv/medianBlur" + r).c_str(), [radius](benchmark::State& s) { BM_MedianBlur(s, radius); }));
        withMin(benchmark::RegisterBenchmark(("ours/blur" + r).c_str(), [radius](benchmark::State& s) {
            BM_Ours(s, StudioTool::blur, BlurBrushMode::blur, radius);
        }));
        withMin(benchmark::RegisterBenchmark(("opencv/GaussianBlur" + r).c_str(), [radius](benchmark::State& s) { BM_GaussianBlur(s, radius); }));
        withMin(benchmark::RegisterBenchmark(("ours/mosaic" + r).c_str(), [radius](benchmark::State& s) {
            BM_Ours(s, StudioTool::mosaic, BlurBrushMode::blur, radius);
        }));
        withMin(benchmark::RegisterBenchmark(("opencv/resize" + r).c_str(), [radius](benchmark::State& s) { BM_ResizeMosaic(s, radius); }));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The strokes belong to an unfiltered run; a filtered one times only the
    // pairs. --strokes=NAME runs only the strokes whose name holds NAME.
    bool strokesToo = true;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0) strokesToo = false;
        if (arg.rfind("--strokes=", 0) == 0) only = arg.substr(10);
    }
    if (strokesToo) reportStrokes(only);
    if (!only.empty()) return 0;
    registerSideBySide();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    auto ms = [&](const std::string& n) {
        const auto it = collector.ms.find(n);
        return it == collector.ms.end() ? 0.0 : it->second;
    };
    const struct {
        const char* what;
        const char* ours;
        const char* peer;
        const char* peerName;
    } pairs[] = {
        {"spot healing dab", "ours/spotHealing", "opencv/inpaint", "cv::inpaint Telea"},
        {"median brush", "ours/median", "opencv/medianBlur", "cv::medianBlur"},
        {"blur brush", "ours/blur", "opencv/GaussianBlur", "cv::GaussianBlur"},
        {"mosaic", "ours/mosaic", "opencv/resize", "cv::resize area+nearest"},
    };
    for (const char* r : {"/r50", "/r200"})
        for (const auto& p : pairs) {
            const double ours = ms(std::string(p.ours) + r), peer = ms(std::string(p.peer) + r);
            std::printf("ratio %s %s ours %.2f ms / %s %.2f ms = %.2f\n", p.what, r + 1, ours, p.peerName, peer,
                        peer > 0 ? ours / peer : 0.0);
        }
    return 0;
}
