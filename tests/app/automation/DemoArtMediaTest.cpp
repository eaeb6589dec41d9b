/*
 * Checks the demo media writers. For writeCartoonMouseStreetGIF it checks the frame count, the 90
 * ms delays, the endless loop and the mouse's walk across the street. For writeDemoMovie it checks
 * the size, duration and hue of each frame, the rejected counts, cancellation and a result
 * delivered through a work executor. Movies are read back with MovieFrameReader and, when the tool
 * is installed, counted with ffprobe.
 */
#include "app/automation/art/DemoArtMedia.h"

#include "app/gif/ops/GIFExporter.h"

#include "platform/media/MovieFrameReader.h"
#include "platform/tasks/WorkExecutor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace DemoArtFactory;

namespace {

// A pixel counts as black when every channel is below 40, as the mouse's head is.
bool isBlack(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }

// "key=value" lines of ffprobe for the movie's first video stream and container.
QMap<QString, QString> probe(const QString& path) {
    // -count_frames makes ffprobe decode the first video stream to report nb_read_frames, and
    // default=nw=1 prints bare key=value lines; the wait is capped at 60 s.
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "default=nw=1", path});
    p.waitForFinished(60000);
    QMap<QString, QString> out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const int eq = line.indexOf('=');
        // eq > 0 skips lines with no key before the equals sign; values are trimmed.
        if (eq > 0) out.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return out;
}

}  // namespace

TEST(DemoArtMedia, TheMouseGIFHasItsFramesDelaysAndEndlessLoop) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cartoon-mouse-street.gif");
    writeCartoonMouseStreetGIF(path, 18);
    QImageReader reader(path);
    ASSERT_TRUE(reader.canRead());
    EXPECT_EQ(reader.imageCount(), 18);
    EXPECT_EQ(reader.loopCount(), -1) << "endless";
    std::vector<QImage> frames;
    std::vector<int> delays;
    for (int i = 0; i < 18; ++i) {
        frames.push_back(reader.read().convertToFormat(QImage::Format_RGB32));
        delays.push_back(reader.nextImageDelay());
    }
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(frames[i].size(), QSize(640, 360));
        EXPECT_EQ(delays[i], 90) << "frame " << i;
    }
    // The head (centre x + 15, 113 px above the bottom on the ground) walks from x = 40 to x = 540.
    EXPECT_TRUE(isBlack(frames[0].pixel(55, 359 - 113)));
    EXPECT_FALSE(isBlack(frames[0].pixel(555, 359 - 113)));
    EXPECT_TRUE(isBlack(frames[17].pixel(555, 359 - 113)));
    EXPECT_FALSE(isBlack(frames[17].pixel(55, 359 - 113)));
    // Frame 9 stands at x = 40 + 500·9/17 ≈ 304.7, lifted by 10·|sin(4π·9/17)| ≈ 1.8.
    EXPECT_TRUE(isBlack(frames[9].pixel(320, 359 - 113)));
}

TEST(DemoArtMedia, FewMouseFramesStandOnTheGroundAndNoneWritesNothing) {
    QTemporaryDir dir;
    // Zero frames write no file, while a negative count throws invalid_argument.
    writeCartoonMouseStreetGIF(dir.filePath("none.gif"), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.gif")));
    EXPECT_THROW(writeCartoonMouseStreetGIF(dir.filePath("neg.gif"), -1), std::invalid_argument);

    writeCartoonMouseStreetGIF(dir.filePath("one.gif"), 1);
    QImageReader one(dir.filePath("one.gif"));
    EXPECT_EQ(one.imageCount(), 1);
    const QImage only = one.read().convertToFormat(QImage::Format_RGB32);
    // The left shoe's centre (x + 3, 0.12·H + 2) is yellow only without lift.
    const QRgb shoe = only.pixel(43, 359 - 45);
    EXPECT_GT(qRed(shoe), 200);
    EXPECT_GT(qGreen(shoe), 200);
    EXPECT_LT(qBlue(shoe), 60);

    writeCartoonMouseStreetGIF(dir.filePath("two.gif"), 2);
    QImageReader two(dir.filePath("two.gif"));
    two.read();
    const QImage second = two.read().convertToFormat(QImage::Format_RGB32);
    // With two frames the second is the last, standing at x = 540, so its head is at 555 and its
    // grounded shoe at 543.
    EXPECT_TRUE(isBlack(second.pixel(555, 359 - 113)));
    EXPECT_GT(qRed(second.pixel(543, 359 - 45)), 200) << "the last frame touches the ground";
}

TEST(DemoArtMedia, TheMovieTurnsTheHueOnceAroundAtItsFrameTimes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("demo-clip.mp4");
    {
        // A file that is not a movie already sits at the path, so the write has to replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a movie");
    }
    writeDemoMovie(path, 12, 8);
    media::MovieFrameReader reader(path);
    EXPECT_EQ(reader.displaySize(), QSize(320, 240));
    // 12 frames at 8 fps last 1.5 s, and frame i shows hue i/12 at time i/8.
    EXPECT_NEAR(reader.duration(), 1.5, 0.01);
    // Frame 0 (hue 0) is red, frame 6 (hue 0.5, at 0.75 s) cyan, frame 4 (1/3, at 0.5 s) green.
    const QImage red = reader.frameAt(0.0, 320), green = reader.frameAt(0.5, 320), cyan = reader.frameAt(0.75, 320);
    const QRgb r = red.pixel(20, 20), g = green.pixel(20, 20), c = cyan.pixel(20, 20);
    EXPECT_GT(qRed(r), 180);
    EXPECT_LT(qGreen(r), 90);
    EXPECT_GT(qGreen(g), 180);
    EXPECT_LT(qRed(g), 90);
    EXPECT_LT(qRed(c), 90);
    EXPECT_GT(qBlue(c), 180);
    EXPECT_GT(qRed(cyan.pixel(160, 120)), 200) << "the white line at half height";
}

TEST(DemoArtMedia, FfprobeCountsTheFramesAndTheDuration) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()) GTEST_SKIP() << "ffprobe is not installed";
    QTemporaryDir dir;
    const struct {
        int frames, fps;
        const char* frameCount;
        double seconds;
    } cases[] = {{12, 8, "12", 1.5}, {3, 0, "3", 3.0}, {3, -5, "3", 3.0}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("m%1-%2.mp4").arg(c.frames).arg(c.fps));
        writeDemoMovie(path, c.frames, c.fps);
        const auto info = probe(path);
        EXPECT_TRUE(info.value("codec_name") == "h264" || info.value("codec_name") == "mpeg4") << info.value("codec_name").toStdString();
        EXPECT_EQ(info.value("width"), "320");
        EXPECT_EQ(info.value("height"), "240");
        EXPECT_EQ(info.value("nb_read_frames"), c.frameCount) << c.fps;
        EXPECT_NEAR(info.value("duration").toDouble(), c.seconds, 0.02) << c.fps;
    }
}

TEST(DemoArtMedia, TheMovieRefusesBadCountsAndStopsWhenCancelled) {
    QTemporaryDir dir;
    EXPECT_THROW(writeDemoMovie(dir.filePath("a.mp4"), -1, 8), std::invalid_argument);
    // 2^40 frames is refused up front, like -1.
    EXPECT_THROW(writeDemoMovie(dir.filePath("a.mp4"), qint64(1) << 40, 8), std::invalid_argument);
    auto cancelled = std::make_shared<std::atomic<bool>>(true);
    // A cancel flag that is already true makes the write throw MediaError, as does an unwritable
    // folder.
    EXPECT_THROW(writeDemoMovie(dir.filePath("c.mp4"), 12, 8, cancelled), media::MediaError);
    EXPECT_THROW(writeDemoMovie(dir.filePath("missing/folder/m.mp4"), 2, 8), media::MediaError);
}

TEST(DemoArtMedia, TheWorkerWriteDeliversItsOutcome) {
    QTemporaryDir dir;
    InlineWorkExecutor executor;
    QObject context;
    QString outcome = "not delivered";
    // The inline executor has already run the job and the callback by the next line; an empty
    // error string means success.
    writeDemoMovie(&context, executor, dir.filePath("ok.mp4"), 4, 8, [&](const QString& error) { outcome = error; });
    EXPECT_EQ(outcome, QString());
    EXPECT_TRUE(QFile::exists(dir.filePath("ok.mp4")));
    // A failed write reports a non-empty message through the same callback instead of throwing.
    writeDemoMovie(&context, executor, dir.filePath("no/such/dir/x.mp4"), 4, 8, [&](const QString& error) { outcome = error; });
    EXPECT_FALSE(outcome.isEmpty());
}
