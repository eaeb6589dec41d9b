// The photo geometry of the editor on a 24-megapixel photo, each rendered in
// full to 8 bits, against OpenCV doing the same warp on the same pixels:
// a skewed perspective (warpPerspective), a warp mesh with its centre moved
// (four warpPerspective cells), straighten by 3° (warpAffine with the
// covering scale) and a resize to a 1920-pixel long edge (resize, linear).
// Also a handle move of an open perspective edit to its new preview bitmap,
// against the 60 Hz frame budget: a drag step (preview at the photo's size on
// screen) and a move at the full preview size. Prints one line per figure.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/shell/AppViewModel.h"
#include "app/editor/geometry/TransformRenderer.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include "BenchSupport.h"
#include "app/editor/geometry/GeometryOperations.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;
constexpr double kStraightenDegrees = 3;
constexpr int kResizeLongEdge = 1920;

// A skewed quadrilateral and a mesh with its centre moved, in normalized
// coordinates (top-left origin), as the canvas handles give them.
const QPointF kQuad[4] = {{0.08, 0.03}, {0.97, 0.10}, {0.90, 0.97}, {0.02, 0.88}};
const std::vector<QPointF> kMesh = {{0, 0},   {0.5, 0},   {1, 0},   {0, 0.5}, {0.58, 0.44},
                                    {1, 0.5}, {0, 1},     {0.5, 1}, {1, 1}};

const PixelBuffer& input() {
    static const PixelBuffer b = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        p.encoding = PixelBuffer::Encoding::SRGB;
        std::uint32_t seed = 777;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                d[0] = std::uint8_t((x * 255 / kW + (seed >> 28)) & 255);
                d[1] = std::uint8_t((y * 255 / kH + (seed >> 24 & 15)) & 255);
                d[2] = std::uint8_t(((x + y) / 40 * 37) & 255);
                d[3] = 255;
            }
        return p;
    }();
    return b;
}

const Image& ourInput() {
    static const Image img = Image::fromPixels(input());
    return img;
}

// QUILMAR_BENCH_THREADS=n runs both sides on n threads (all cores by default):
// on a busy machine one thread each compares the work done more steadily.
int benchThreads() {
    static const int n = qEnvironmentVariableIntValue("QUILMAR_BENCH_THREADS");
    return std::max(n, 0);
}

const RenderContext& ourContext() {
    static const RenderContext ctx(RenderOptions{false, true, benchThreads()});  // every iteration does the whole work
    return ctx;
}

cv::Mat cvInput() {
    const PixelBuffer& b = input();
    return cv::Mat(kH, kW, CV_8UC4, const_cast<std::uint8_t*>(b.data.data()), b.bytesPerRow());
}

// Top-down pixel point of a normalized point, as OpenCV counts rows.
cv::Point2f cvPoint(QPointF q) { return cv::Point2f(float(q.x() * kW), float(q.y() * kH)); }

// Both sides write into an output allocated once: fresh pages on every
// iteration would measure the kernel's page faults, not the warp.
void renderOurs(benchmark::State& st, const Image& recipe, const Rect& rect) {
    const auto [w, h] = RenderContext::renderSize(rect);
    PixelBuffer out = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (auto _ : st) {
        ourContext().renderInto(recipe, rect, PixelBuffer::Format::RGBA8, true, out.data.data(), w, h, out.bytesPerRow());
        benchmark::DoNotOptimize(out.data.data());
    }
}

// ---- perspective -------------------------------------------------------------

void BM_Perspective_Ours(benchmark::State& st) {
    const Rect e = ourInput().extent();
    TransformEditSession s = TransformEditSession::identity(TransformEditKind::perspective);
    for (int i = 0; i < 4; ++i) s.setCorner(i, kQuad[i]);
    renderOurs(st, TransformRenderer::renderTransform(s, ourInput())->cropped(e), e);
}

void BM_Perspective_OpenCV(benchmark::State& st) {
    const cv::Point2f from[4] = {{0, 0}, {float(kW), 0}, {float(kW), float(kH)}, {0, float(kH)}};
    const cv::Point2f to[4] = {cvPoint(kQuad[0]), cvPoint(kQuad[1]), cvPoint(kQuad[2]), cvPoint(kQuad[3])};
    const cv::Mat m = cv::getPerspectiveTransform(from, to);
    const cv::Mat src = cvInput();
    cv::Mat dst(kH, kW, CV_8UC4);
    for (auto _ : st) {
        cv::warpPerspective(src, dst, m, cv::Size(kW, kH), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
        benchmark::DoNotOptimize(dst.data);
    }
}

// ---- warp mesh ---------------------------------------------------------------

void BM_Warp_Ours(benchmark::State& st) {
    const Rect e = ourInput().extent();
    renderOurs(st, *TransformRenderer::renderMeshWarp(kMesh, ourInput()), e);
}

void BM_Warp_OpenCV(benchmark::State& st) {
    const cv::Mat src = cvInput();
    cv::Mat dst(kH, kW, CV_8UC4);
    for (auto _ : st) {
        dst.setTo(cv::Scalar());
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                const cv::Rect cell(col * kW / 2, row * kH / 2, kW / 2, kH / 2);
                const int i = 3 * row + col;
                const cv::Point2f to[4] = {cvPoint(kMesh[i]), cvPoint(kMesh[i + 1]), cvPoint(kMesh[i + 4]),
                                           cvPoint(kMesh[i + 3])};
                // Each cell only over the bounding box of its quadrilateral.
                const cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(to, to + 4)) & cv::Rect(0, 0, kW, kH);
                const cv::Point2f from[4] = {{0, 0}, {float(cell.width), 0}, {float(cell.width), float(cell.height)},
                                             {0, float(cell.height)}};
                cv::Point2f local[4];
                for (int k = 0; k < 4; ++k) local[k] = to[k] - cv::Point2f(float(box.x), float(box.y));
                cv::Mat roi = dst(box);
                cv::warpPerspective(src(cell), roi, cv::getPerspectiveTransform(from, local), box.size(),
                                    cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
            }
        benchmark::DoNotOptimize(dst.data);
    }
}

// ---- straighten --------------------------------------------------------------

void BM_Straighten_Ours(benchmark::State& st) {
    const Rect e = ourInput().extent();
    renderOurs(st, straightenFilter(ourInput(), float(kStraightenDegrees * M_PI / 180)).cropped(e), e);
}

void BM_Straighten_OpenCV(benchmark::State& st) {
    const double a = kStraightenDegrees * M_PI / 180;
    const double scale = std::cos(a) + std::sin(a) * double(kW) / kH;
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kW / 2.0f, kH / 2.0f), kStraightenDegrees, scale);
    const cv::Mat src = cvInput();
    cv::Mat dst(kH, kW, CV_8UC4);
    for (auto _ : st) {
        cv::warpAffine(src, dst, m, cv::Size(kW, kH), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
}

// ---- resize ------------------------------------------------------------------

void BM_Resize_Ours(benchmark::State& st) {
    const double s = double(kResizeLongEdge) / kW;
    const Image scaled = affineTransform(ourInput(), AffineTransform::scale(s, s));
    renderOurs(st, scaled, scaled.extent().integral());
}

void BM_Resize_OpenCV(benchmark::State& st) {
    const cv::Mat src = cvInput();
    const int h = int(std::lround(double(kH) * kResizeLongEdge / kW));
    cv::Mat dst(h, kResizeLongEdge, CV_8UC4);
    for (auto _ : st) {
        cv::resize(src, dst, cv::Size(kResizeLongEdge, h), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(dst.data);
    }
}

// ---- a handle move to the preview bitmap --------------------------------------

// The photo on screen during a drag: the main window's canvas shows a 3:2
// photo about 830 points wide; on a 2× display that is 1660 device pixels.
constexpr double kOnScreenLongEdge = 1660;

void handleMoves(benchmark::State& st, double previewLongEdge) {
    AppViewModel app;  // the editor as the program holds it
    ImageEditorViewModel& editor = *app.editor;
    editor.createBlankCanvas(kW, kH, true);
    editor.replaceWorkingImage(ourInput(), false);
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    int step = 0;
    for (auto _ : st) {
        const double t = 0.01 * (step++ % 20);
        GeometryOps::updateTransformCorner(editor, 0, QPointF(0.05 + t, 0.05 + t / 2), previewLongEdge);
        benchmark::DoNotOptimize((*editor.previewImage.get()).constBits());
    }
    const QImage& bitmap = *editor.previewImage.get();
    st.counters["preview_w"] = bitmap.width();
    st.counters["preview_h"] = bitmap.height();
}

// A drag step: the preview at the photo's size on screen.
void BM_HandleDragStep_Ours(benchmark::State& st) { handleMoves(st, kOnScreenLongEdge); }
// A move at the full preview size (the release of a drag, or a move from automation).
void BM_HandleMoveFullPreview_Ours(benchmark::State& st) { handleMoves(st, 0); }

QUILMAR_BENCH(BM_Perspective_Ours);
QUILMAR_BENCH(BM_Perspective_OpenCV);
QUILMAR_BENCH(BM_Warp_Ours);
QUILMAR_BENCH(BM_Warp_OpenCV);
QUILMAR_BENCH(BM_Straighten_Ours);
QUILMAR_BENCH(BM_Straighten_OpenCV);
QUILMAR_BENCH(BM_Resize_Ours);
QUILMAR_BENCH(BM_Resize_OpenCV);
QUILMAR_BENCH(BM_HandleDragStep_Ours);
QUILMAR_BENCH(BM_HandleMoveFullPreview_Ours);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (benchThreads() > 0) cv::setNumThreads(benchThreads());
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-30s ours %8.1f ms / OpenCV %8.1f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\n24-megapixel input (%dx%d), rendered in full to 8 bits; OpenCV threads: %d\n", kW, kH,
                cv::getNumThreads());
    ratio("skewed perspective", "BM_Perspective_Ours", "BM_Perspective_OpenCV");
    ratio("warp, centre moved", "BM_Warp_Ours", "BM_Warp_OpenCV");
    ratio("straighten 3 degrees", "BM_Straighten_Ours", "BM_Straighten_OpenCV");
    ratio("resize to 1920", "BM_Resize_Ours", "BM_Resize_OpenCV");
    const double frame = 1000.0 / 60;
    for (const auto& [name, label] : {std::pair{"BM_HandleDragStep_Ours", "drag step, preview at screen size"},
                                      {"BM_HandleMoveFullPreview_Ours", "move, full preview"}})
        if (auto it = collector.ms.find(name); it != collector.ms.end())
            std::printf("handle %-34s %6.1f ms against a 60 Hz frame of %.1f ms (%.2f frames)\n", label, it->second,
                        frame, it->second / frame);
    benchmark::Shutdown();
    return 0;
}
