// The animated GIF writer: 120 photo-like 640 × 480 frames with crossfade
// (239 images) written by our exporter, beside ImageMagick (`convert` with
// the same images and delays, `-layers optimize`) for time and size and
// beside `gifsicle -O3` for size, each with its mean colour error (CIE76 ΔE
// in Lab) against the images it was given. Then the import of a 10 s 1080p
// movie at 10 frames a second beside `ffmpeg -vf fps=10`, both writing PNG
// frames of the same size. Goals: write time <= 0.5, size <= 1.0 at an equal
// or smaller ΔE, movie import <= 1.5.
#include "app/gif/model/GIFTiming.h"
#include "app/gif/ops/GIFExporter.h"
#include "app/gif/ops/GIFMovieImport.h"
#include "platform/system/Folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kFrames = 120, kW = 640, kH = 480;

// A wide photo-like scene (sky gradient, soft rings, hills, a little grain)
// that the frames pan across, so that neighbouring frames differ a little.
QImage scene() {
    QImage img(kW * 2, kH, QImage::Format_RGB32);
    std::uint32_t seed = 11;
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 29) - 4;
            const int ring = ((x - 700) * (x - 700) + (y - 160) * (y - 160)) / 1400;
            const double hill = 300 + 60 * std::sin(x / 130.0) + 30 * std::sin(x / 47.0);
            int r, g, b;
            if (y < hill) {
                r = 70 + y * 140 / kH + (ring & 15);
                g = 120 + y * 90 / kH + (ring & 15);
                b = 220 - y * 60 / kH;
            } else {
                r = 40 + int(30 * std::sin(x / 23.0));
                g = 110 + int(40 * std::sin(x / 61.0 + y / 17.0));
                b = 50;
            }
            line[x] = qRgb(std::clamp(r + n, 0, 255), std::clamp(g + n, 0, 255), std::clamp(b + n, 0, 255));
        }
    }
    return img;
}

double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool has(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// sRGB → CIE Lab (D65).
std::array<double, 3> lab(QRgb c) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    const double r = linear[qRed(c)], g = linear[qGreen(c)], b = linear[qBlue(c)];
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Mean ΔE of every frame of the GIF against the images it was made from
// (every other pixel in each direction); -1 when the frame count differs.
double meanDeltaE(const QString& gif, const std::vector<QImage>& sources) {
    QImageReader reader(gif);
    double sum = 0;
    long long count = 0;
    std::size_t frame = 0;
    for (QImage img = reader.read(); !img.isNull(); img = reader.read(), ++frame) {
        if (frame >= sources.size()) return -1;
        const QImage a = img.convertToFormat(QImage::Format_RGB32);
        const QImage& s = sources[frame];
        for (int y = 0; y < kH; y += 2)
            for (int x = 0; x < kW; x += 2) {
                const auto p = lab(a.pixel(x, y)), q = lab(s.pixel(x, y));
                sum += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                 (p[2] - q[2]) * (p[2] - q[2]));
                ++count;
            }
    }
    return frame == sources.size() && count ? sum / double(count) : -1;
}

double kb(const QString& path) { return double(QFileInfo(path).size()) / 1024.0; }

void ratio(const char* what, double ours, const char* peer, double theirs, const char* unit) {
    std::printf("ratio %-28s ours %9.1f %s / %s %9.1f %s = %.2f\n", what, ours, unit, peer, theirs, unit,
                theirs > 0 ? ours / theirs : 0.0);
}

void gifFigures(const QString& dir) {
    const QImage wide = scene();
    std::vector<QImage> frames;
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(wide.copy(i * (wide.width() - kW) / (kFrames - 1), 0, kW, kH).convertToFormat(QImage::Format_ARGB32));
    const std::vector<double> delays(kFrames, 0.1);
    // The images and delays our writer produces, so the peers get exactly the same.
    const auto plan = GIFTiming::plan(kFrames, delays, GIFTransitionEffect::crossfade, 1.0);
    const auto between = GIFExporter::blendTransitionFrames(frames, GIFTransitionEffect::crossfade);
    std::vector<QImage> sequence;
    QStringList imArgs;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& s = plan[i];
        sequence.push_back((s.inBetween ? between[std::size_t(s.source)] : frames[std::size_t(s.source)])
                               .convertToFormat(QImage::Format_RGB32));
        const QString png = dir + QString::asprintf("/seq%04d.png", int(i));
        sequence.back().save(png);
        imArgs << QStringLiteral("-delay") << QString::number(GIFTiming::centiseconds(s.delay)) << png;
    }
    std::printf("\n%d frames of %d x %d with crossfade: %d images\n", kFrames, kW, kH, int(sequence.size()));

    const QString ours = dir + "/ours.gif";
    const double oursMs = bestOf(3, [&] {
        GIFExporter().exportGIF(frames, delays, ours, GIFTransitionEffect::crossfade, 0, 1.0);
    });
    const double oursDE = meanDeltaE(ours, sequence);

    if (!has("convert")) {
        std::printf("ImageMagick convert not found: no peer figures\n");
        std::printf("ours: %.1f ms, %.1f KB, mean dE %.2f\n", oursMs, kb(ours), oursDE);
        return;
    }
    const QString im = dir + "/imagemagick.gif";
    const double imMs = bestOf(2, [&] { run("convert", QStringList(imArgs) << "-loop" << "0" << "-layers" << "optimize" << im); });
    const double imDE = meanDeltaE(im, sequence);
    ratio("GIF write time", oursMs, "ImageMagick", imMs, "ms");
    ratio("GIF size", kb(ours), "ImageMagick", kb(im), "KB");
    ratio("GIF mean colour error dE", oursDE, "ImageMagick", imDE, "dE");

    if (!has("gifsicle")) {
        std::printf("gifsicle not found: no gifsicle figures\n");
        return;
    }
    // gifsicle optimises the plain GIF ImageMagick makes of the same images.
    const QString plain = dir + "/plain.gif", gs = dir + "/gifsicle.gif";
    run("convert", QStringList(imArgs) << "-loop" << "0" << plain);
    run("gifsicle", {"-O3", plain, "-o", gs});
    ratio("GIF size", kb(ours), "gifsicle -O3", kb(gs), "KB");
    ratio("GIF mean colour error dE", oursDE, "gifsicle -O3", meanDeltaE(gs, sequence), "dE");
}

void movieFigures(const QString& dir) {
    if (!has("ffmpeg")) {
        std::printf("ffmpeg not found: no movie import figures\n");
        return;
    }
    const QString clip = dir + "/clip.mp4";
    if (!run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-t", "10",
                        "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "veryfast", clip})) {
        std::printf("could not make the test movie: no movie import figures\n");
        return;
    }
    GIFMovieOptions options;
    options.fps = 10;
    options.maxFrames = 100;  // all of 10 s at 10 a second, as ffmpeg extracts them
    options.maxLongEdge = 640;
    int oursCount = 0;
    const double oursMs = bestOf(3, [&] {
        const auto files = GIFMovieImport::extractFrames(QUrl::fromLocalFile(clip), options, [](int, int) { return true; });
        oursCount = int(files.size());
        if (!files.empty()) QDir(QFileInfo(files.front().first.toLocalFile()).absolutePath()).removeRecursively();
    });
    int peerCount = 0;
    const double peerMs = bestOf(3, [&] {
        const QString out = dir + "/ffmpeg-frames";
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        run("ffmpeg", {"-v", "error", "-y", "-i", clip, "-vf", "fps=10,scale=640:-2", out + "/f%03d.png"});
        peerCount = int(QDir(out).entryList({"*.png"}, QDir::Files).size());
    });
    std::printf("\n10 s 1080p movie at 10 frames a second, long edge 640: ours %d frames, ffmpeg %d frames\n", oursCount,
                peerCount);
    ratio("movie import time", oursMs, "ffmpeg -vf fps=10", peerMs, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = Folders::makeTemporaryFolder(QStringLiteral("gif-bench-"));
    if (dir.isEmpty()) {
        std::printf("no temporary folder\n");
        return 1;
    }
    // `gif_bench gif` or `gif_bench movie` runs one half.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("gif"))) gifFigures(dir);
    if (args.isEmpty() || args.contains(QStringLiteral("movie"))) movieFigures(dir);
    QDir(dir).removeRecursively();
    return 0;
}
