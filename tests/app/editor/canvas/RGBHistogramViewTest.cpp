/*
 * Checks the histogram that RGBHistogramView draws and the panel that shows it over the canvas.
 * RGBHistogramView::bins is called directly to count how many samples it takes from images of
 * several sizes, and in which bin each colour component lands across integer, float, premultiplied
 * and indexed formats. The view is then shown, grabbed and clicked on its close mark. Finally
 * ImageCanvasView shows it as CanvasHistogramPanel, and the test checks the panel's frame, how it
 * darkens the photo, how it holds drags and how its close mark turns the editor screen's
 * showHistogram flag off.
 */
#include "CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasHistogramPanel.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/canvas/RGBHistogramView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

using namespace CanvasTestSupport;

namespace {

// Sums one channel's bins; in every case below this sum equals the number of samples taken from
// the image.
int total(const std::vector<int>& bins) { return std::accumulate(bins.begin(), bins.end(), 0); }

QImage filled(int w, int h, QColor c, QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, format);
    img.fill(c);
    return img;
}

// A float picture with the same components in every pixel.
QImage floats(int w, int h, float r, float g, float b) {
    QImage img(w, h, QImage::Format_RGBA32FPx4);
    for (int y = 0; y < h; ++y) {
        // Format_RGBA32FPx4 stores four 32-bit floats per pixel in R, G, B, A order, so pixel x
        // starts at float 4·x of the scan line, and alpha is set to 1 for an opaque colour.
        auto* px = reinterpret_cast<float*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            px[4 * x] = r, px[4 * x + 1] = g, px[4 * x + 2] = b, px[4 * x + 3] = 1.f;
        }
    }
    return img;
}

}  // namespace

TEST(RGBHistogramBins, SamplesAGridOfAboutEightyBySixty) {
    struct Case {
        QSize size;
        int samples;
    };
    // The expected counts follow a step of width / 80 columns and height / 60 rows, never below 1.
    // For 4000 × 3000, 4000 / 80 = 50 and 3000 / 60 = 50 give 80 × 60 = 4800. For 159 wide, 159 /
    // 80 is 1, so all 1590 pixels count. For 160 wide the step is 2, and all 10 rows count, giving
    // 80 × 10 = 800.
    const Case cases[] = {
        {{40, 30}, 1200},        // every pixel
        {{4000, 3000}, 4800},    // step 50: 80 × 60
        {{159, 10}, 1590},       // under 160 wide: every column
        {{160, 10}, 800},        // step 2: 80 columns
        {{80, 60}, 4800},
        {{1, 1}, 1},
    };
    for (const Case& c : cases) {
        const auto bins = RGBHistogramView::bins(filled(c.size.width(), c.size.height(), Qt::darkCyan), 64);
        EXPECT_EQ(total(bins.r), c.samples) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(total(bins.g), c.samples);
        EXPECT_EQ(total(bins.b), c.samples);
    }
    // A null image gives the requested number of empty bins, and a request for 0 bins is raised to
    // one bin.
    const auto none = RGBHistogramView::bins(QImage(), 64);
    EXPECT_EQ(none.r, std::vector<int>(64, 0));
    EXPECT_EQ(RGBHistogramView::bins(QImage(), 0).r.size(), 1u) << "at least one bin";
}

TEST(RGBHistogramBins, ComponentsLandInTheirBinsAndNoneOutsideThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        QImage image;
        int r, g, b;  // the bin every sample lands in
    };
    // Every image is 10 × 10, under the sampling grid, so each pixel is sampled and the expected
    // bin holds all 100. The bins fit index = component × 63, truncated and clamped: 0.5 gives
    // 31.5, so 31, and 128/255 gives about 31.6, also 31. 2.5 clamps to 63, while −1 and NaN end
    // in 0. Premultiplied half-transparent red is still expected in bin 63, as a full red.
    const Case cases[] = {
        {"white", filled(10, 10, Qt::white), 63, 63, 63},
        {"black", filled(10, 10, Qt::black), 0, 0, 0},
        {"grey 0.5", floats(10, 10, 0.5f, 0.5f, 0.5f), 31, 31, 31},
        {"grey 128/255", filled(10, 10, QColor(128, 128, 128)), 31, 31, 31},
        {"red", filled(10, 10, Qt::red, QImage::Format_ARGB32_Premultiplied), 63, 0, 0},
        {"beyond 0…1 and NaN", floats(10, 10, 2.5f, -1.f, nan), 63, 0, 0},
        {"half-transparent red", filled(10, 10, QColor(255, 0, 0, 128), QImage::Format_RGBA8888_Premultiplied), 63, 0, 0},
        {"indexed", filled(10, 10, Qt::white).convertToFormat(QImage::Format_Indexed8), 63, 63, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bins = RGBHistogramView::bins(c.image, 64);
        // ASSERT ends this case before any indexing if the bin count is not 64.
        ASSERT_EQ(bins.r.size(), 64u);
        EXPECT_EQ(bins.r[std::size_t(c.r)], 100);
        EXPECT_EQ(bins.g[std::size_t(c.g)], 100);
        EXPECT_EQ(bins.b[std::size_t(c.b)], 100);
    }
}

TEST(RGBHistogramView, DrawsThreeCurvesSharingOnePeakAndClosesFromItsMark) {
    int closed = 0;
    // The callback counts how often the close mark fires.
    RGBHistogramView view(filled(200, 100, Qt::white), [&] { ++closed; });
    EXPECT_EQ(view.size(), RGBHistogramView::panelSize());
    // The plot area inside the panel is 160 × 72.
    EXPECT_EQ(RGBHistogramView::plotRect(QRectF(QPointF(), view.size())).size(), QSizeF(160, 72));
    view.show();
    // Handles the events that show() queued before the picture is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    shot.save(shotPath("histogram-view-white.png"));
    // White: the curves lie along the bottom edge and spike to the top at the right end, blue drawn last.
    const QRectF plot = RGBHistogramView::plotRect(QRectF(QPointF(), view.size()));
    // Probed one pixel inside the right edge, half way up. With every white sample in the last
    // bin, all three curves climb there, and a pixel bluer than red shows the blue curve covering
    // the others.
    const QColor spike = shot.pixelColor(int(plot.right()) - 1, int(plot.top() + plot.height() / 2));
    EXPECT_GT(spike.blue(), spike.red()) << "blue over red and green where they coincide";
    // The middle of the plot holds only empty bins, so the curves stay on the bottom edge and this
    // pixel keeps the background's low blue.
    const QColor midPlot = shot.pixelColor(int(plot.center().x()), int(plot.top() + plot.height() / 2));
    EXPECT_LT(midPlot.blue(), 90) << "nothing drawn in the middle of the plot";

    const QPointF mark = RGBHistogramView::closeButtonRect(QRectF(QPointF(), view.size())).center();
    // A release on the mark calls the callback once; the later release over the plot leaves the
    // count at 1.
    release(&view, mark);
    EXPECT_EQ(closed, 1);
    release(&view, plot.center());
    EXPECT_EQ(closed, 1);
}

TEST(CanvasHistogramPanel, SitsBottomLeftOverThePhotoAndItsMarkTurnsItOff) {
    QTemporaryDir dir;
    ManualClock clock;
    // The app model runs on a ManualClock instead of real time.
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    const QString path = dir.filePath("photo.png");
    ASSERT_TRUE(testPhoto(1200, 800).save(path));
    ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(path)));
    ImageCanvasView canvas(&app.editorScreen(), false, false);
    canvas.resize(900, 600);
    canvas.show();
    app.editorScreen().zoomScale = 3;  // the photo covers the canvas: a drag anywhere else would pan it
    app.editorScreen().showHistogram = true;
    // Three rounds of event processing let the zoom and the histogram flag reach the canvas before
    // it is measured and grabbed.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    // The panel sits 12 points in from the left and bottom edges of the 900 × 600 canvas.
    const QRectF frame = CanvasHistogramPanel::frame(QSizeF(canvas.size()));
    EXPECT_EQ(frame.left(), 12);
    EXPECT_EQ(frame.bottom(), 600 - 12);
    const QImage shot = canvas.grab().toImage();
    shot.save(shotPath("canvas-histogram.png"));
    // Same row, 4 points inside the panel and 20 points beyond its right edge, so both pixels lie
    // over the photo.
    const QColor inside = shot.pixelColor(int(frame.left()) + 4, int(frame.top()) + 4);
    const QColor outside = shot.pixelColor(int(frame.right()) + 20, int(frame.top()) + 4);
    EXPECT_LT(inside.lightness(), outside.lightness()) << "the panel darkens the photo beneath it";

    // A drag that starts on the panel stays there; beside it the photo pans.
    press(&canvas, frame.center());
    // The drag ends 200 points up and to the right, over the photo. A zero pan offset and a
    // histogram still shown mean the panel took the drag without panning or closing.
    move(&canvas, frame.center() + QPointF(200, -200));
    release(&canvas, frame.center() + QPointF(200, -200));
    EXPECT_EQ(app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
    EXPECT_TRUE(app.editorScreen().showHistogram());

    const QPointF mark = RGBHistogramView::closeButtonRect(frame).center();
    // Press and release both land on the close mark. Afterwards the pixel that was inside the
    // panel must no longer match its earlier colour.
    press(&canvas, mark);
    release(&canvas, mark);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.editorScreen().showHistogram());
    const QImage after = canvas.grab().toImage();
    EXPECT_NE(after.pixelColor(int(frame.left()) + 4, int(frame.top()) + 4), inside);

    // Without a photo the panel still shows, with flat curves.
    app.editor->clearDocument();
    app.editorScreen().showHistogram = true;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    canvas.grab().toImage().save(shotPath("canvas-histogram-empty.png"));
}
