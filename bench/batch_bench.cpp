// The batch module on a folder of 12-megapixel JPEGs through a typical stack
// (exposure +0.5 EV, the default film look, long edge 1920, JPEG 0.92),
// beside libvips doing the same operations per file and ImageMagick's
// `mogrify`. Every side works one file after another with each file's work
// spread over all cores, as the batch does. Each side runs in a process of
// its own, so its peak resident memory is its own. Files per second and peak
// memory are printed. QUILMAR_BATCH_PHOTOS sets the number of photos
// (default 24). Run it also under `taskset -c 0,1`.
// libvips (glib) first: Qt's `signals` keyword macro breaks glib's headers.
#include <vips/vips8>

#include "app/batch/ops/BatchProcessor.h"
#include "platform/system/Folders.h"
#include "platform/system/ProcessAllocator.h"

#include "BenchPhotoSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int kW = 4000, kH = 3000;  // 12 megapixels
constexpr double kExposureEV = 0.5;
constexpr int kLongEdge = 1920;

QStringList inputFiles(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

// ---- the sides, each in a child process -----------------------------------------

int runOurs(const QString& in, const QString& out) {
    const QStringList files = inputFiles(in);
    std::vector<BatchJobItem> items;
    for (const QString& f : files) items.emplace_back(QUrl::fromLocalFile(f));
    ColorAdjustments adjustments = ColorAdjustments::defaultValue();
    adjustments.exposure = kExposureEV;
    // The typical stack in the user's order; the film look is the default one.
    const std::vector<BatchStackItem> stack = {{BatchOperation::colorAdjust, true},
                                               {BatchOperation::filmLook, true},
                                               {BatchOperation::resizeLongEdge, true},
                                               {BatchOperation::convertJPEG, true}};
    const BatchProcessor processor(adjustments, kLongEdge, QString());
    const long startKB = benchset::residentKB();
    QElapsedTimer t;
    t.start();
    // QUILMAR_BATCH_TRACE: resident and peak memory after each file, on standard error.
    const bool trace = qEnvironmentVariableIsSet("QUILMAR_BATCH_TRACE");
    const BatchProcessor::Outcome outcome =
        processor.process(items, stack, QUrl::fromLocalFile(out), [trace, &t](double fraction) {
            if (trace)
                std::fprintf(stderr, "%5.1f%% %8.0f ms  RSS %7.1f MB  peak %7.1f MB\n", fraction * 100,
                             double(t.nsecsElapsed()) / 1e6, benchset::residentKB() / 1024.0,
                             benchset::peakResidentKB() / 1024.0);
        });
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %ld %d %ld\n", ms, startKB, outcome.written, benchset::peakResidentKB());
    return outcome.ending == BatchProcessor::Ending::completed ? 0 : 1;
}

// The same stack in libvips: linear light for exposure and the film's colour
// matrix, its tone curve as a table, the vignette as a radial mask, Lanczos
// down to 1920, JPEG at 92.
int runVips(const QString& in, const QString& out) {
    vips_cache_set_max(0);  // files are independent: nothing to reuse
    using vips::VImage;
    const QStringList files = inputFiles(in);
    const double gain = std::pow(2.0, kExposureEV);
    const VImage matrix = VImage::new_matrixv(3, 3, 1.05, 0.02, -0.04, -0.02, 0.98, 0.04, -0.06, 0.04, 1.08);
    const VImage curve = VImage::identity().linear(1.32, 128 * (1 - 1.32)).cast(VIPS_FORMAT_UCHAR);
    const long startKB = benchset::residentKB();
    QElapsedTimer t;
    t.start();
    int written = 0;
    for (const QString& f : files) {
        VImage x = VImage::new_from_file(f.toLocal8Bit().constData(),
                                         VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        const int w = x.width(), h = x.height();
        x = x.colourspace(VIPS_INTERPRETATION_scRGB).linear({gain, gain, gain}, {0, 0, 0});
        x = x.recomb(matrix).colourspace(VIPS_INTERPRETATION_sRGB).maplut(curve);
        const VImage d2 = (VImage::xyz(w, h) - std::vector<double>{w / 2.0, h / 2.0}).pow(2).bandmean() * 2.0;
        const VImage mask = 1.0 - d2 * (0.35 / (w * w / 4.0 + h * h / 4.0));
        x = (x * mask).cast(VIPS_FORMAT_UCHAR);
        x = x.resize(double(kLongEdge) / std::max(w, h), VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
        const QString name = QDir(out).absoluteFilePath(QFileInfo(f).completeBaseName() + QStringLiteral("-batch.jpg"));
        x.jpegsave(name.toLocal8Bit().constData(), VImage::option()->set("Q", 92));
        ++written;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %ld %d %ld\n", ms, startKB, written, benchset::peakResidentKB());
    return 0;
}

// ---- the parent: photos, the three runs, the figures ------------------------------

struct Side {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
    double startMB = 0;
    double floorMB = 0;  // a peak read from outside is at least this
    int written = 0;
};

Side runSelf(const char* self, const char* mode, const QString& in, const QString& out) {
    const benchset::ChildRun r = benchset::runChild({QString::fromLocal8Bit(self), QString::fromLatin1(mode), in, out});
    Side s;
    double ms = 0;
    long startKB = 0, peakKB = 0;
    if (!r.ok || std::sscanf(r.output.c_str(), "%lf %ld %d %ld", &ms, &startKB, &s.written, &peakKB) != 4) return s;
    s.ok = true;
    s.seconds = ms / 1000;
    s.peakMB = double(peakKB) / 1024;  // its own reading: exact
    s.startMB = double(startKB) / 1024;
    return s;
}

Side runMogrify(const QString& in, const QString& out) {
    // The same stack as far as mogrify has it: exposure as a gain, the film's
    // colour matrix, a contrast curve, saturation, Lanczos, quality 92.
    QStringList args = {QStringLiteral("mogrify"),      QStringLiteral("-path"),         out,
                        QStringLiteral("-evaluate"),    QStringLiteral("multiply"),      QString::number(std::pow(2.0, kExposureEV)),
                        QStringLiteral("-color-matrix"), QStringLiteral("1.05 0.02 -0.04 -0.02 0.98 0.04 -0.06 0.04 1.08"),
                        QStringLiteral("-sigmoidal-contrast"), QStringLiteral("3,50%"),
                        QStringLiteral("-modulate"),    QStringLiteral("100,92"),
                        QStringLiteral("-filter"),      QStringLiteral("Lanczos"),
                        QStringLiteral("-resize"),      QStringLiteral("%1x%1").arg(kLongEdge),
                        QStringLiteral("-quality"),     QStringLiteral("92")};
    args += inputFiles(in);
    const benchset::ChildRun r = benchset::runChild(args);
    Side s;
    if (!r.ok) return s;
    s.ok = true;
    s.seconds = r.wallMs / 1000;
    s.peakMB = r.peakMB;
    s.floorMB = r.floorMB;
    s.written = int(QDir(out).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
    return s;
}

void makePhotos(const QString& folder, int count) {
    // A few distinct photos; the rest are further names of them.
    const int distinct = std::min(count, 6);
    std::vector<std::thread> makers;
    for (int i = 0; i < distinct; ++i)
        makers.emplace_back([&folder, i] {
            const PixelBuffer p = benchset::photoPixels(kW, kH, std::uint32_t(i + 1));
            codecs::EncodeOptions o;
            o.quality = 0.9;
            benchset::writeBytes(folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')),
                                 codecs::encodeImage(p, codecs::ImageFormat::JPEG, o));
        });
    for (std::thread& t : makers) t.join();
    for (int i = distinct; i < count; ++i)
        benchset::linkOrCopy(folder + QStringLiteral("/IMG_%1.jpg").arg(i % distinct + 1, 4, 10, QLatin1Char('0')),
                             folder + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
}

void report(const char* name, const Side& s, int count) {
    if (!s.ok) {
        std::printf("%-8s failed\n", name);
        return;
    }
    std::printf("%-8s %3d of %d files in %7.2f s = %6.2f files/s, peak RSS %7.1f MB", name, s.written, count, s.seconds,
                s.written / s.seconds, s.peakMB);
    if (s.floorMB > 0)
        std::printf(" (wall time; the peak is the kernel's, floor %.1f MB)\n", s.floorMB);
    else
        std::printf(" (%.1f MB at the start of the run)\n", s.startMB);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "--ours" && argc >= 4) {
        configureProcessAllocator();  // as the program starts
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runOurs(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (mode == "--vips" && argc >= 4) {
        if (VIPS_INIT(argv[0])) return 1;
        return runVips(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }

    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = std::max(1, qEnvironmentVariableIntValue("QUILMAR_BATCH_PHOTOS") > 0
                                      ? qEnvironmentVariableIntValue("QUILMAR_BATCH_PHOTOS")
                                      : 24);
    const QString root = Folders::makeTemporaryFolder(QStringLiteral("batch-bench-"));
    if (root.isEmpty()) return 1;
    const QString in = root + QStringLiteral("/in");
    QDir().mkpath(in);
    makePhotos(in, count);
    auto outFolder = [&root](const char* name) {
        const QString f = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(f);
        return f;
    };

    const Side ours = runSelf(argv[0], "--ours", in, outFolder("ours"));
    const Side vips = runSelf(argv[0], "--vips", in, outFolder("vips"));
    const Side magick = runMogrify(in, outFolder("mogrify"));

    const double decodedMB = double(kW) * kH * 4 / (1024 * 1024);
    std::printf("\n%d photos of %dx%d (12 MP) JPEG: exposure +%.1f EV, film look, long edge %d, JPEG 0.92; %d CPUs usable\n",
                count, kW, kH, kExposureEV, kLongEdge, QThread::idealThreadCount());
    std::printf("every side: one file at a time, each file's work over all cores\n");
    report("ours", ours, count);
    report("libvips", vips, count);
    report("mogrify", magick, count);
    // One file in flight: the budget is one decoded photo (8-bit RGBA) and a half.
    std::printf("peak memory goal: 1.5 x %.1f MB x 1 file in flight = %.1f MB; ours %.1f MB (%.1f MB above the start)\n",
                decodedMB, 1.5 * decodedMB, ours.peakMB, ours.peakMB - ours.startMB);
    if (ours.ok) {
        benchset::printRatio("batch peak-memory", ours.peakMB, "goal", 1.5 * decodedMB, "MB");
        benchset::printRatio("batch peak-memory above start", ours.peakMB - ours.startMB, "goal", 1.5 * decodedMB, "MB");
    }
    if (ours.ok && vips.ok) {
        benchset::printRatio("batch time", ours.seconds, "libvips", vips.seconds, "s");
        benchset::printRatio("batch peak RSS", ours.peakMB, "libvips", vips.peakMB, "MB");
    }
    if (ours.ok && magick.ok) {
        benchset::printRatio("batch time", ours.seconds, "mogrify", magick.seconds, "s");
        benchset::printRatio("batch peak RSS", ours.peakMB, "mogrify", magick.peakMB, "MB");
    }
    QDir(root).removeRecursively();
    return ours.ok ? 0 : 1;
}
