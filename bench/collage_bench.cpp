// A 1800 x 1800 collage of nine 12-megapixel JPEGs (3 x 3) and a combine of
// four (the screen's first choice, vertical at the first photo's width, and
// the 2 x 2 tile), each through its module's model as the user waits for it:
// photos chosen until the result is there. The decode of the photos (as the
// models decode them) and the composition and render from decoded photos are
// timed apart, to show where the time goes. Run it also under `taskset -c 0,1` (the 2-core figure).
#include "app/collage/ops/CollageModel.h"
#include "app/collage/ops/CollageRenderer.h"
#include "app/combine/ops/CombineBlender.h"
#include "app/combine/ops/CombineModel.h"
#include "app/editor/session/PhotoSetDecoder.h"
#include "app/shell/AppViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/Folders.h"
#include "platform/system/ProcessAllocator.h"

#include "BenchPhotoSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr int kW = 4000, kH = 3000;  // 12 megapixels
constexpr int kRuns = 3;

// Sleeps in the event loop until `done` holds: a busy loop would take a
// core from the workers being measured.
template <class F>
bool until(F done, int timeoutMs = 600000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // only so the time-out is noticed when nothing else happens
    wake.start(100);
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The fastest and the middle of several runs, in ms.
struct Figure {
    double best = 0, median = 0;
};
Figure timeRuns(const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void line(const char* what, Figure f, const char* goal = nullptr) {
    std::printf("%-52s best %8.1f ms, median %8.1f ms%s%s\n", what, f.best, f.median, goal ? "  " : "", goal ? goal : "");
}

}  // namespace

int main(int argc, char** argv) {
    configureProcessAllocator();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    const QString root = Folders::makeTemporaryFolder(QStringLiteral("collage-bench-"));
    if (root.isEmpty()) return 1;
    QList<QUrl> urls;
    {
        std::vector<std::thread> makers;
        for (int i = 0; i < 9; ++i) {
            const QString path = root + QStringLiteral("/photo-%1.jpg").arg(i + 1);
            urls << QUrl::fromLocalFile(path);
            makers.emplace_back([path, i] {
                codecs::EncodeOptions o;
                o.quality = 0.9;
                benchset::writeBytes(path, codecs::encodeImage(benchset::photoPixels(kW, kH, std::uint32_t(i + 11)),
                                                               codecs::ImageFormat::JPEG, o));
            });
        }
        for (std::thread& t : makers) t.join();
    }
    const QList<QUrl> four = urls.mid(0, 4);

    AppViewModel app;
    CollageModel& collage = app.collage();
    CombineModel& combine = app.combine();

    // Through the models: the photos chosen until the picture is there.
    collage.layout = CollageLayout::grid3x3;
    const Figure collageModel = timeRuns([&] {
        collage.preview = RenderedPicture();
        collage.choosePhotos(urls);
        until([&] { return !collage.isRendering.get(); });
    });
    const bool collageOk = !collage.preview.get().isNull();
    const QString collageMessage = collage.message.get();

    auto combineRun = [&](CombineMode mode) {
        combine.mode = mode;
        combine.choosePhotos(four);
        return timeRuns([&] {
            combine.preview = RenderedPicture();
            combine.combine();
            until([&] { return !combine.isRendering.get(); });
        });
    };
    const Figure combineVertical = combineRun(CombineMode::vertical);
    const bool combineOk = !combine.preview.get().isNull();
    const QString combineMessage = combine.message.get();
    const Figure combineTile = combineRun(CombineMode::tile);

    // Where the time goes: the decodes as the models do them (each photo
    // at the size its place needs, several at once), and the composition and
    // render from those photos.
    const auto rects = CollageRenderer::cellRects(CollageLayout::grid3x3, CollageModel::canvasSide,
                                                  CollageModel::canvasSide, 16, 16);
    std::vector<imaging::Image> cellPhotos;
    std::vector<imaging::Rect> cellSizes;
    const Figure decodeNine = timeRuns([&] {
        const PhotoSetDecoder set(urls);
        const auto got = set.decode({0, 1, 2, 3, 4, 5, 6, 7, 8}, [&](int i, const imaging::Rect& full) {
            return CollageRenderer::neededScale(full, *rects[std::size_t(i)]);
        });
        cellPhotos.clear();
        cellSizes.clear();
        for (const auto& p : got)
            if (p) cellPhotos.push_back(p->image), cellSizes.push_back(p->fullSize);
    });
    const imaging::RenderContext context;
    const Figure collageRender = timeRuns([&] {
        const std::optional<imaging::Image> c =
            CollageRenderer::render(cellPhotos, CollageLayout::grid3x3, 1800, 1800, 16, 16, 0, cellSizes);
        if (c) context.render(*c, c->extent().integral());
    });
    std::vector<imaging::Image> firstFour;
    std::vector<imaging::Rect> fourSizes;
    std::vector<bool> fourOpaque;
    const Figure decodeFour = timeRuns([&] {
        const PhotoSetDecoder set(four);
        std::vector<imaging::Rect> headers;
        for (int i = 0; i < set.count(); ++i) headers.push_back(set.headerSize(i).value_or(imaging::Rect()));
        const std::vector<double> scales =
            CombineBlender::neededScales(headers, CombineMode::vertical, CombineFitMode::fitWidth);
        const auto got = set.decode({0, 1, 2, 3}, [&](int i, const imaging::Rect&) { return scales[std::size_t(i)]; });
        firstFour.clear();
        fourSizes.clear();
        fourOpaque.clear();
        for (const auto& p : got)
            if (p) firstFour.push_back(p->image), fourSizes.push_back(p->fullSize), fourOpaque.push_back(p->opaque);
    });
    auto combineRender = [&](CombineMode mode) {
        return timeRuns([&] {
            const std::optional<imaging::Image> c =
                CombineBlender::stitch(firstFour, mode, CombineFitMode::fitWidth, fourSizes, fourOpaque);
            if (c) RenderedPicture::from(context.render(*c, c->extent().integral()));
        });
    };
    const Figure verticalRender = combineRender(CombineMode::vertical);
    const Figure tileRender = combineRender(CombineMode::tile);
    const std::optional<imaging::Rect> verticalSize =
        CombineBlender::stitchedExtent(firstFour, CombineMode::vertical, CombineFitMode::fitWidth);
    const std::optional<imaging::Rect> tileSize =
        CombineBlender::stitchedExtent(firstFour, CombineMode::tile, CombineFitMode::fitWidth);

    std::printf("\n12 MP JPEG photos (%dx%d); %d CPUs usable; %d runs each\n", kW, kH, QThread::idealThreadCount(),
                kRuns);
    std::printf("collage: \"%s\"%s; combine: \"%s\"%s\n", qPrintable(collageMessage), collageOk ? "" : " (no picture)",
                qPrintable(combineMessage), combineOk ? "" : " (no picture)");
    line("collage 1800x1800 of 9 photos, through the model", collageModel, "(goal 500 ms on 2 cores)");
    line("  decode of the 9 photos at their cells' sizes", decodeNine);
    line("  composition + render from decoded photos", collageRender);
    std::printf("%-52s %.0f x %.0f pixels\n", "combine of 4, vertical at the first's width:",
                verticalSize ? verticalSize->width : 0.0, verticalSize ? verticalSize->height : 0.0);
    line("combine 4 photos vertical, through the model", combineVertical, "(goal 500 ms on 2 cores)");
    line("  decode of the 4 photos (in full: the result needs it)", decodeFour);
    line("  composition + render from decoded photos", verticalRender);
    std::printf("%-52s %.0f x %.0f pixels\n", "combine of 4, tile:", tileSize ? tileSize->width : 0.0,
                tileSize ? tileSize->height : 0.0);
    line("combine 4 photos tile 2x2, through the model", combineTile, "(goal 500 ms on 2 cores)");
    line("  composition + render from decoded photos", tileRender);
    std::printf("peak RSS %.1f MB\n", double(benchset::peakResidentKB()) / 1024);
    QDir(root).removeRecursively();
    return collageOk && combineOk ? 0 : 1;
}
