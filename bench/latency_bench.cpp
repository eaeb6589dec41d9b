// How long the window stops answering while long operations run on a
// 24-megapixel photo: a 1 ms timer on the main thread records the longest gap
// between event-loop turns from the moment the operation is asked for until
// its result is installed and the editor is idle again. The call that starts
// the operation and every delivery count as gaps. Each row is run three times
// and the median of the three longest gaps is printed, one line per row:
// `stall <operation> X ms`. The window should never stop for more than 50 ms.
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/TransformEditSession.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/design/model/CircuitKinds.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/view/GIFModuleView.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/view/GrabPhotosModuleView.h"
#include "app/shell/AppViewModel.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/Folders.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchPhoto.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using benchphoto::kH;
using benchphoto::kW;

// Pumps events until the editor's own work and its job queue are done.
void settle(ImageEditorViewModel& editor) {
    for (;;) {
        editor.waitUntilIdle();
        if (!editor.jobs().isBusy() && !editor.hasPendingPreviewUpdate()) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    editor.waitUntilIdle();
}

// The longest gap between event-loop turns while `run` starts the work and
// the editor then settles. `run` may start more work from timers of its own;
// `busy` says whether that is still going on.
double longestGap(ImageEditorViewModel& editor, const std::function<void()>& run,
                  const std::function<bool()>& busy = {}) {
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 lastTurn = 0;
    double longest = 0;
    auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, double(now - lastTurn) / 1e6);
        lastTurn = now;
    };
    QObject::connect(&tick, &QTimer::timeout, turn);
    tick.start();
    clock.start();
    run();
    if (busy)
        while (busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    settle(editor);
    turn();
    tick.stop();
    return longest;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Rows whose name contains one of these texts (all when none): `latency_bench compare,GIF`.
QStringList onlyRows;

void row(const char* name, const std::function<double()>& once, int runs = 3) {
    const QString title = QString::fromUtf8(name);
    if (!onlyRows.isEmpty() && std::none_of(onlyRows.begin(), onlyRows.end(), [&](const QString& part) {
            return title.contains(part);
        }))
        return;
    std::vector<double> gaps;
    for (int i = 0; i < runs; ++i) gaps.push_back(once());
    std::printf("stall %s %.0f ms\n", name, median(gaps));
    std::fflush(stdout);
}

// A saved gallery page of `count` images beside it, the first 80 real small
// JPEGs (the thumbnails load those), the rest only named.
QString writeGalleryPage(const QString& folder, int count) {
    QDir().mkpath(folder + QStringLiteral("/pics"));
    PixelBuffer pixels = PixelBuffer::allocate(320, 240, PixelBuffer::Format::RGBA8);
    for (std::size_t i = 0; i < pixels.data.size(); ++i) pixels.data[i] = std::uint8_t((i * 2654435761u) >> 24);
    const auto jpeg = codecs::encodeImage(pixels, codecs::ImageFormat::JPEG);
    QByteArray html = "<html><body>";
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "pics/photo-" + QByteArray::number(i) + ".jpg";
        if (i < 80) {
            QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
            if (f.open(QIODevice::WriteOnly)) f.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
        }
        html += "<figure><img src=\"" + name + "\" width=\"1600\" height=\"1200\" alt=\"Photo " +
                QByteArray::number(i) + "\"></figure>\n";
    }
    html += "</body></html>";
    const QString page = folder + QStringLiteral("/gallery.html");
    QFile f(page);
    if (f.open(QIODevice::WriteOnly)) f.write(html);
    return page;
}

// A drag: `dabs` dabs one 60 Hz frame apart along a line across the photo.
double drag(ImageEditorViewModel& editor, int dabs, const std::function<void(QPointF)>& dab) {
    int done = 0;
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(16);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (done >= dabs) return frames.stop();
        const double t = double(done) / std::max(1, dabs - 1);
        dab(QPointF(kW * (0.2 + 0.6 * t), kH * (0.3 + 0.2 * t)));
        ++done;
    });
    return longestGap(editor, [&] { frames.start(); }, [&] { return done < dabs; });
}

void undoAll(ImageEditorViewModel& editor) {
    while (editor.canUndo.get()) {
        editor.undo();
        settle(editor);
    }
}

// A project of the photo and `count` small image layers, saved once.
QString writeLayeredProject(const QString& folder, int count) {
    ImageEditorViewModel editor(Clock::system(), WorkExecutor::threadPool());
    editor.openImage(QUrl::fromLocalFile(benchphoto::path()));
    settle(editor);
    PixelBuffer pixels = PixelBuffer::allocate(160, 120, PixelBuffer::Format::RGBA8);
    std::fill(pixels.data.begin(), pixels.data.end(), std::uint8_t(180));
    const imaging::TiledImage tiles = imaging::TiledImage::materialize(imaging::Image::fromPixels(std::move(pixels)));
    std::vector<CanvasImageLayer> layers;
    for (int i = 0; i < count; ++i) {
        CanvasImageLayer l;
        l.pixels = tiles;
        l.positionX = (i % 20) / 20.0;
        l.positionY = ((i / 20) % 10) / 10.0;
        layers.push_back(l);
    }
    editor.layers().imageLayers = layers;
    const QString package = QDir(folder).filePath(QStringLiteral("Layers.zantprj"));
    ProjectOps::saveProject(editor, QUrl::fromLocalFile(package));
    settle(editor);
    return package;
}

// 5000 small photos, each a little different.
QList<QUrl> writeGIFFrames(const QString& folder, int count) {
    QDir().mkpath(folder);
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QImage img(320, 320, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 7 % 360, 160, 200));
        QPainter p(&img);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(40 + i % 240, 160), 30, 30);
        p.end();
        const QString path = QDir(folder).filePath(QStringLiteral("f%1.png").arg(i, 5, 10, QLatin1Char('0')));
        img.save(path);
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

// Playback of `frames` frames of 0.05 s on the shown screen for three
// seconds: every tick moves to another frame, so the strip, the stage and the
// panel redraw each time. The longest gap between event-loop turns.
double gifPlayback(const QList<QUrl>& frames, const QString& folder) {
    UserDefaults defaults(QDir(folder).filePath(QStringLiteral("defaults.json")));
    GIFCreatorViewModel::Options options;
    options.executor = &WorkExecutor::threadPool();
    options.defaults = &defaults;
    GIFCreatorViewModel model(std::move(options));
    GIFModuleView view(model, GIFPanels{});
    view.resize(1600, 1000);
    view.show();
    model.addFrames(frames);
    model.frames.mutate([](auto& list) {
        for (auto& f : list) f.duration = 0.05;
    });
    model.selectedIndex = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 lastTurn = 0;
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, double(now - lastTurn) / 1e6);
        lastTurn = now;
    });
    clock.restart();
    tick.start();
    model.togglePlay();
    while (clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double played = model.playElapsed.get();
    model.togglePlay();
    tick.stop();
    // The clock the animation keeps against the wall clock (should stay near 1).
    std::fprintf(stderr, "gif-play-%lld: %.2f s of animation in %.2f s\n", static_cast<long long>(frames.size()),
                 played, double(clock.elapsed()) / 1000.0);
    return longest;
}

// Thirty parts of ten kinds in a ring, some on ground and some cross-linked:
// a board whose routing runs every layout the builder tries.
std::vector<VectorObject> thirtyPartCircuit() {
    constexpr double kPt = 72.0 / 25.4;
    std::vector<VectorObject> objects;
    const auto add = [&](CircuitKind kind, const QString& ref) {
        const QSizeF mm = defaultSizeMM(kind);
        VectorObject o(VectorShapeKind::circuit, 0, 0, mm.width() * kPt, mm.height() * kPt);
        o.circuitKind = kind;
        o.ports = defaultPorts(kind, 8);
        o.refDes = ref;
        objects.push_back(o);
        return o;
    };
    const auto wire = [&](const VectorObject& a, int pa, const VectorObject& b, int pb) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = a.id;
        w.wireFromPortID = a.ports[std::size_t(pa)].id;
        w.wireToObjectID = b.id;
        w.wireToPortID = b.ports[std::size_t(pb)].id;
        objects.push_back(w);
    };
    const CircuitKind kinds[] = {CircuitKind::resistor, CircuitKind::capacitor, CircuitKind::diode, CircuitKind::led,
                                 CircuitKind::npn,      CircuitKind::potentiometer, CircuitKind::inductor,
                                 CircuitKind::switchKey, CircuitKind::voltageSource, CircuitKind::ic};
    std::vector<VectorObject> parts;
    for (int i = 0; i < 30; ++i) parts.push_back(add(kinds[i % 10], QStringLiteral("P%1").arg(i + 1)));
    const VectorObject gnd = add(CircuitKind::ground, QStringLiteral("GND"));
    for (int i = 0; i < 30; ++i) {
        wire(parts[std::size_t(i)], 1, parts[std::size_t((i + 1) % 30)], 0);
        if (i % 4 == 0) wire(parts[std::size_t(i)], 0, gnd, 0);
        if (i % 7 == 0) wire(parts[std::size_t(i)], 0, parts[std::size_t((i + 11) % 30)], 1);
    }
    return objects;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc > 1) onlyRows = QString::fromLocal8Bit(argv[1]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    benchphoto::path();  // written before anything is timed
    QTemporaryDir folder(Folders::temporaryRoot() + QStringLiteral("/latency-bench-XXXXXX"));
    const QString project = writeLayeredProject(folder.path(), 200);
    const QString hostileProject = writeLayeredProject(folder.path() + QStringLiteral("/many"), 10000);

    AppViewModel app;
    ImageEditorViewModel& editor = *app.editor;
    editor.openImage(QUrl::fromLocalFile(benchphoto::path()));
    settle(editor);
    if (!editor.hasImage()) {
        std::fprintf(stderr, "the photo did not open\n");
        return 1;
    }

    auto commit = [&](const std::function<void()>& start) {
        return [&editor, start] {
            const double gap = longestGap(editor, start);
            undoAll(editor);
            return gap;
        };
    };
    row("upscale", commit([&] { EffectOps::applyEditEffect(editor, QStringLiteral("Upscale 2x")); }));
    row("effect", commit([&] { EffectOps::applyEditEffect(editor, QStringLiteral("Sepia")); }));
    row("turn", commit([&] { GeometryOps::rotateLeft(editor); }));
    row("merge layers", [&] {
        // Three small picture layers over the photo, merged in one step.
        PixelBuffer pixels = PixelBuffer::allocate(400, 300, PixelBuffer::Format::RGBA8);
        std::fill(pixels.data.begin(), pixels.data.end(), std::uint8_t(120));
        const imaging::TiledImage tiles = imaging::TiledImage::materialize(imaging::Image::fromPixels(std::move(pixels)));
        std::vector<CanvasImageLayer> layers(3);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            layers[i].pixels = tiles;
            layers[i].positionX = layers[i].positionY = 0.25 + 0.25 * double(i);
        }
        editor.layers().imageLayers = layers;
        const double gap = commit([&] { LayerOps::mergeAllLayers(editor); })();
        editor.layers().imageLayers = {};
        return gap;
    });
    row("wand click", [&] {
        return longestGap(editor, [&] { SelectionOps::applyMagicWandSelection(editor, QPointF(kW * 0.5, kH * 0.5)); });
    });
    row("magic-eraser drag of 20 dabs", [&] {
        const double gap = drag(editor, 20, [&](QPointF at) { VisionOps::magicErase(editor, at); });
        undoAll(editor);
        return gap;
    });
    row("quick-selection drag of 20 dabs", [&] {
        const double gap = drag(editor, 20, [&](QPointF at) { VisionOps::paintQuickSelection(editor, at); });
        undoAll(editor);
        return gap;
    });
    row("paint-bucket click", [&] {
        editor.brush().activeStudioEffect = StudioTool::paintBucket;
        const double gap = longestGap(editor, [&] {
            BrushOps::beginBrushStroke(editor);
            BrushOps::applyBrush(editor, QPointF(kW * 0.5, kH * 0.5));
            BrushOps::endBrushStroke(editor);
        });
        editor.brush().activeStudioEffect = std::nullopt;
        undoAll(editor);
        return gap;
    });
    row("project open with 200 layers", [&] {
        ImageEditorViewModel other(Clock::system(), WorkExecutor::threadPool());
        const double gap =
            longestGap(other, [&] { ProjectOps::openProjectInBackground(other, QUrl::fromLocalFile(project)); });
        return gap;
    });
    row("project open with 10000 layers", [&] {
        ImageEditorViewModel other(Clock::system(), WorkExecutor::threadPool());
        return longestGap(other, [&] { ProjectOps::openProjectInBackground(other, QUrl::fromLocalFile(hostileProject)); });
    });
    // Compare as the canvas asks for it: a new canvas renders the unedited photo once.
    row("compare", [&] {
        CanvasEditorBridge canvas(&editor);
        return longestGap(editor, [&] { (void)canvas.pristinePreviewImage(); });
    });
    row("first adjustment-mask dab", [&] {
        MaskOps::startPaintingMask(editor, MasksPart::Kind::film);
        settle(editor);
        const double gap = longestGap(editor, [&] { MaskOps::paintAdjustmentMask(editor, QPointF(kW * 0.5, kH * 0.5)); });
        MaskOps::clearAdjustmentMasks(editor);
        settle(editor);
        return gap;
    });
    row("transform edit: open and 20 handle moves", [&] {
        const double gap = longestGap(editor, [&] {
            GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
            settle(editor);
            drag(editor, 20, [&](QPointF at) {
                GeometryOps::updateTransformCorner(editor, 0, QPointF(at.x() / kW * 0.5, at.y() / kH * 0.5), 1024);
            });
        });
        GeometryOps::cancelTransformEdit(editor);
        settle(editor);
        return gap;
    });
    row("new blank canvas", [&] {
        ImageEditorViewModel other(Clock::system(), WorkExecutor::threadPool());
        return longestGap(other, [&] { other.createBlankCanvas(kW, kH); });
    });
    row("frame preview", [&] {
        editor.looks().framePreviewSource.reset();  // the scaled copy is made again, as for a new photo
        editor.looks().selectedFrame = PhotoFrameStyle::polaroid;
        const double gap = longestGap(editor, [&] { FrameOps::refreshFrameLivePreview(editor); });
        editor.looks().selectedFrame = PhotoFrameStyle::none;
        FrameOps::refreshFrameLivePreview(editor);
        return gap;
    });
    row("GIF hand-back", [&] {
        app.gifEditReturnIndex = std::optional<qint64>(0);
        app.gifEditReturnToken = QUuid::createUuid();
        // The frame is written on a worker: the row ends when it is handed back.
        const double gap = longestGap(
            editor, [&] { app.returnEditedFrameToGIF(); },
            [&] { return editor.statusText.get().startsWith(QStringLiteral("Returning frame")); });
        app.pendingGIFFrameURL = std::nullopt;
        app.pendingGIFFrameIndex = std::nullopt;
        app.pendingGIFFrameToken = std::nullopt;
        return gap;
    });
    if (onlyRows.isEmpty() || std::any_of(onlyRows.begin(), onlyRows.end(), [](const QString& part) {
            return QStringLiteral("gif-play-5000").contains(part);
        })) {
        const QString gifFolder = folder.path() + QStringLiteral("/gif");
        const QList<QUrl> gifFrames = writeGIFFrames(gifFolder, 5000);
        row("gif-play-5000", [&] { return gifPlayback(gifFrames, gifFolder); });
    }
    row("grab-10000", [&] {
        // The Grab Photos screen on screen: discovery of a page of 10 000
        // images with its thumbnails, every tick off and on again, then the
        // screen entered anew with all of it in place.
        const QString page = writeGalleryPage(folder.path() + QStringLiteral("/gallery"), 10000);
        GrabPhotosModel& grab = *app.grabPhotos;
        grab.candidates = {};
        GrabPhotosModuleView view(grab, [] { return std::nullopt; });
        view.resize(1280, 800);
        view.show();
        grab.pageURLText = page;
        double gap = longestGap(editor, [&] { grab.discover(); }, [&] { return grab.isBusy(); });
        if (grab.candidates->size() != 10000) std::fprintf(stderr, "found %zu images\n", grab.candidates->size());
        gap = std::max(gap, longestGap(editor, [&] { grab.selectNone(); }));
        gap = std::max(gap, longestGap(editor, [&] { grab.selectAll(); }));
        // Entering the screen again with the list and its thumbnails in place.
        gap = std::max(gap, longestGap(editor, [&] {
            GrabPhotosModuleView again(grab, [] { return std::nullopt; });
            again.resize(1280, 800);
            again.show();
            QCoreApplication::processEvents();
        }));
        return gap;
    });
    row("PCB build of thirty parts", [&] {
        DesignViewModel& design = *app.design;
        design.page().document.mutate([](VectorDocument& d) { d.objects = thirtyPartCircuit(); });
        return longestGap(editor, [&] { design.startCompactPCBBuild(); }, [&] { return design.simJobs().isBusy(); });
    });
    QFile::remove(benchphoto::path());
    return 0;
}
