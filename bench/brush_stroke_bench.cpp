// Brush strokes through the editor on a 24-megapixel JPEG: beginBrushStroke,
// 200 applyBrush along a path, endBrushStroke, for the paint, spot healing,
// blur and liquify brushes at radius 50 and 200 and for paint mirrored on
// both axes. Each applyBrush is timed with its commit and the preview
// proxy's update in it (the debounced preview render runs after the loop);
// printed: median, 95th percentile and slowest dab, endBrushStroke, and the
// resident memory the stroke added. Then 200 film-mask dabs likewise, and a
// content-aware fill of a 600 x 400 selection beside OpenCV's Telea
// inpainting of the same rectangle.
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/brush/BrushOperations.h"
#include "platform/imaging/Filters.h"

#include "BenchPhoto.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QGuiApplication>
#include <QFile>
#include <QUrl>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void open(ImageEditorViewModel& editor) {
    editor.openImage(QUrl::fromLocalFile(benchphoto::path()));
    editor.waitUntilIdle();
}

// 200 points across the photo on a gentle wave, 25 pixels apart.
std::vector<QPointF> path() {
    std::vector<QPointF> out;
    for (int i = 0; i < 200; ++i) out.push_back({500 + 25.0 * i, 2000 + 600 * std::sin(i / 30.0)});
    return out;
}

struct Figures {
    double median = 0, p95 = 0, slowest = 0, end = 0, addedMB = 0;
};

template <typename Setup>
Figures stroke(ImageEditorViewModel& editor, Setup setup) {
    open(editor);
    setup(editor);
    const double before = residentMB();
    std::vector<double> dabs;
    BrushOps::beginBrushStroke(editor);
    for (const QPointF& p : path()) {
        const auto t0 = Clock::now();
        BrushOps::applyBrush(editor, p);
        dabs.push_back(ms(Clock::now() - t0));
    }
    const auto t0 = Clock::now();
    BrushOps::endBrushStroke(editor);
    Figures f;
    f.end = ms(Clock::now() - t0);
    f.addedMB = residentMB() - before;
    editor.waitUntilIdle();
    std::sort(dabs.begin(), dabs.end());
    f.median = dabs[dabs.size() / 2];
    f.p95 = dabs[std::size_t(double(dabs.size()) * 0.95)];
    f.slowest = dabs.back();
    return f;
}

void print(const char* name, double radius, const Figures& f) {
    std::printf("%-22s r=%-4.0f applyBrush median %7.2f ms  p95 %7.2f ms  slowest %7.2f ms  endBrushStroke %7.2f ms  "
                "resident +%.1f MB\n",
                name, radius, f.median, f.p95, f.slowest, f.end, f.addedMB);
    std::fflush(stdout);
}

void masks();

void brushes() {
    struct Case {
        const char* name;
        StudioTool tool;
        bool symmetric;
    };
    const Case cases[] = {{"paint", StudioTool::paint, false},
                          {"spotHealing", StudioTool::spotHealing, false},
                          {"blur", StudioTool::blur, false},
                          {"liquify", StudioTool::liquify, false},
                          {"paint symmetry x+y", StudioTool::paint, true}};
    for (double radius : {50.0, 200.0}) {
        for (const Case& c : cases) {
            ImageEditorViewModel editor;
            print(c.name, radius, stroke(editor, [&](ImageEditorViewModel& e) {
                      e.brush().activeStudioEffect = c.tool;
                      e.brush().brushRadius = radius;
                      e.brush().symmetryPaintX = c.symmetric;
                      e.brush().symmetryPaintY = c.symmetric;
                  }));
        }
    }
    masks();
}

void masks() {
    for (double radius : {50.0, 200.0}) {
        ImageEditorViewModel editor;
        print("film mask", radius, stroke(editor, [&](ImageEditorViewModel& e) {
                  e.masks().filmMaskEnabled = true;
                  e.brush().brushRadius = radius;
              }));
    }
}

// The same 600 x 400 hole in the photo's own pixels.
void contentAwareFill() {
    ImageEditorViewModel editor;
    open(editor);
    const QSizeF size = editor.imagePixelSize();
    editor.selection().selectionNormalized = QRectF(2700 / size.width(), 1800 / size.height(), 600 / size.width(),
                                                    400 / size.height());
    std::vector<double> ours;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        SelectionOps::contentAwareFillSelection(editor);
        ours.push_back(ms(Clock::now() - t0));
        editor.waitUntilIdle();
        editor.undo();
        editor.waitUntilIdle();
    }

    // OpenCV gets the region its inpainting reads (a margin of its radius).
    const QImage region = editor.processor.makeCGImage(
        imaging::crop(*editor.currentSourceImage(), imaging::Rect(2600, 1700, 800, 600)), 4096);
    cv::Mat rgba(region.height(), region.width(), CV_8UC4, const_cast<uchar*>(region.constBits()),
                 size_t(region.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    cv::Mat mask = cv::Mat::zeros(bgr.size(), CV_8UC1);
    mask(cv::Rect(100, 100, 600, 400)).setTo(255);
    std::vector<double> theirs;
    for (int i = 0; i < 5; ++i) {
        cv::Mat out;
        const auto t0 = Clock::now();
        cv::inpaint(bgr, mask, out, 3, cv::INPAINT_TELEA);
        theirs.push_back(ms(Clock::now() - t0));
    }
    const double a = *std::min_element(ours.begin(), ours.end());
    const double b = *std::min_element(theirs.begin(), theirs.end());
    std::printf("ratio content-aware fill 600x400 ours %.1f ms / opencv-inpaint-telea %.1f ms = %.2f\n", a, b, a / b);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::printf("brush strokes on a %dx%d JPEG, 200 dabs each\n", benchphoto::kW, benchphoto::kH);
    // --only=masks or --only=fill runs that part alone.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty()) brushes();
    if (only == QLatin1String("--only=masks")) masks();
    if (only.isEmpty() || only == QLatin1String("--only=fill")) contentAwareFill();
    QFile::remove(benchphoto::path());
    return 0;
}
