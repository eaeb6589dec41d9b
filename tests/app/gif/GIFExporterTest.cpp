/*
 * Tests GIFExporter through both of its entry points: finished images with per-frame delays, and a
 * GIFFrameSource that makes each frame on demand. Files are written into temporary folders and
 * read back with QImageReader, and also with gifsicle, ffprobe and identify when these are on the
 * PATH. The cases cover empty input, in-between blending, keeping the old file on failure or
 * cancel, the encoding of the loop count, per-frame delays, colours, and writing frames while
 * later ones are still being made.
 */
#include "app/gif/ops/GIFExporter.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds one solid ARGB image per colour, 40 × 30 unless a size is given.
std::vector<QImage> solidFrames(const std::vector<QColor>& colours, QSize size = {40, 30}) {
    std::vector<QImage> out;
    for (const QColor& c : colours) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(c);
        out.push_back(img);
    }
    return out;
}

// Starts the tool, waits up to 30 s, and returns standard output followed by standard error as one
// text, so checks can match either stream.
QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

TEST(GIFExporter, EmptyFrameListWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    GIFExporter().exportGIF({}, {}, path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(GIFExporter, InBetweenImagesHaveTheFirstFramesSizeAndBlend) {
    auto frames = solidFrames({Qt::black, Qt::white});
    // The second frame gets another size so the test can show that in-betweens take the first
    // frame's 40 × 30.
    frames[1] = frames[1].scaled(80, 20);
    const auto cross = GIFExporter::blendTransitionFrames(frames, GIFTransitionEffect::crossfade);
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_EQ(cross[0].size(), QSize(40, 30));
    // Half black and half white gives a red of about 128, and the result is opaque.
    EXPECT_NEAR(qRed(cross[0].pixel(5, 5)), 128, 2);
    EXPECT_EQ(qAlpha(cross[0].pixel(5, 5)), 255);
    const auto fade = GIFExporter::blendTransitionFrames(frames, GIFTransitionEffect::fade);
    // 0.35 of black, then white at 0.65 over it: alpha 0.7725, white share 0.65 / 0.7725.
    EXPECT_NEAR(qAlpha(fade[0].pixel(5, 5)), 197, 2);
}

// A failed write leaves the file it would have replaced as it was.
TEST(GIFExporter, FailureKeepsTheReplacedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.gif");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old content");
    f.close();
    // A single null image makes the write fail after the old file already exists.
    std::vector<QImage> frames = {QImage()};
    EXPECT_THROW(GIFExporter().exportGIF(frames, {0.5}, path), GIFWriteError);
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("old content"));
    // A path inside folders that do not exist must also throw GIFWriteError.
    EXPECT_THROW(GIFExporter().exportGIF(solidFrames({Qt::red}), {0.5}, dir.filePath("no/such/folder/x.gif")),
                 GIFWriteError);
}

struct ReaderCase {
    const char* name;
    // std::nullopt writes no loop extension; 0 and negative counts mean endless, and counts above
    // 65535 are clamped.
    std::optional<int> loop;
    GIFTransitionEffect transition;
    // Crossfade adds one in-between after each frame but the last: 3 frames plus 2 gives 5.
    int images;
    // An empty string is checked through its first character in the test body.
    const char* loopText;  // what gifsicle --info says of the loop; empty: no loop line
};

// Real readers see the frame count, the delays and the loop each fixture should have.
TEST(GIFExporter, ReadersSeeFramesDelaysAndLoop) {
    QTemporaryDir dir;
    const auto frames = solidFrames({Qt::red, Qt::green, Qt::blue});
    const std::vector<double> delays = {0.2, 0.5, 0.3};
    const std::vector<ReaderCase> cases = {
        {"endless", 0, GIFTransitionEffect::none, 3, "loop forever"},
        {"repeat twice more", 2, GIFTransitionEffect::none, 3, "loop count 2"},
        {"over the limit", 70000, GIFTransitionEffect::none, 3, "loop count 65535"},
        {"negative is endless", -3, GIFTransitionEffect::none, 3, "loop forever"},
        {"play once", std::nullopt, GIFTransitionEffect::none, 3, ""},
        {"crossfade", 0, GIFTransitionEffect::crossfade, 5, "loop forever"},
    };
    const QString gifsicle = QStandardPaths::findExecutable("gifsicle");
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    const QString identify = QStandardPaths::findExecutable("identify");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".gif");
        GIFExporter().exportGIF(frames, delays, path, c.transition, c.loop, 1.0);
        QImageReader reader(path);
        EXPECT_EQ(reader.imageCount(), c.images);
        if (!gifsicle.isEmpty()) {
            const QString info = run(gifsicle, {"--info", path});
            EXPECT_TRUE(info.contains(QStringLiteral("%1 images").arg(c.images))) << info.toStdString();
            if (*c.loopText) EXPECT_TRUE(info.contains(QLatin1String(c.loopText))) << info.toStdString();
            else EXPECT_FALSE(info.contains("loop")) << info.toStdString();
            if (c.transition == GIFTransitionEffect::none)
                for (const char* d : {"delay 0.20s", "delay 0.50s", "delay 0.30s"})
                    EXPECT_TRUE(info.contains(QLatin1String(d))) << d;
            else
                for (const char* d : {"delay 0.14s", "delay 0.06s", "delay 0.35s", "delay 0.15s", "delay 0.21s"})
                    EXPECT_TRUE(info.contains(QLatin1String(d))) << d;
        }
        if (!ffprobe.isEmpty()) {
            const QString out = run(ffprobe, {"-v", "error", "-show_frames", "-of", "compact", path});
            EXPECT_EQ(out.count(QStringLiteral("frame|")), c.images) << out.toStdString();
        }
        if (!identify.isEmpty()) {
            const QString out = run(identify, {path});
            EXPECT_EQ(out.count(QStringLiteral(" GIF ")), c.images) << out.toStdString();
        }
    }
    // The test skips only after all checks have run, so a missing tool shows as a skip while Qt's
    // reader results still count.
    if (gifsicle.isEmpty() || ffprobe.isEmpty() || identify.isEmpty())
        GTEST_SKIP() << "gifsicle, ffprobe or identify is missing; only Qt's reader was checked";
}

TEST(GIFExporter, FramesKeepTheirColours) {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.gif");
    // This overload takes no delays, only the frames and the path.
    GIFExporter().exportGIF(solidFrames({QColor(200, 40, 10), QColor(10, 90, 220)}), path);
    QImageReader reader(path);
    const QImage first = reader.read();
    const QImage second = reader.read();
    // The tolerance of 3 allows for the colours being quantised into the GIF palette.
    EXPECT_NEAR(qRed(first.pixel(3, 3)), 200, 3);
    EXPECT_NEAR(qBlue(second.pixel(3, 3)), 220, 3);
}

}  // namespace

// Frames are written while later ones are still being made: the file grows
// during the export, and frames that give no image are left out.
TEST(GIFExporter, StreamsFramesIntoTheFileAsTheyAreMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stream.gif");
    // Reports the largest file in the folder other than the target, which is the file being
    // written while the export runs.
    auto written = [&] {
        qint64 bytes = 0;
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName() != "stream.gif") bytes = std::max(bytes, f.size());
        return bytes;
    };
    const int count = 400;
    std::vector<qint64> sizes;
    GIFFrameSource source;
    source.count = count;
    // Records the growing file size each time a frame is asked for, before making it.
    source.image = [&](int i) {
        sizes.push_back(written());
        // Indices 7, 57, … 357 give no image, 8 of the 400, so 392 frames are written.
        if (i % 50 == 7) return QImage();  // unreadable
        QImage img(64, 48, QImage::Format_ARGB32);
        img.fill(QColor::fromHsv(i % 360, 200, 220));
        return img;
    };
    // Only the first frame has 0.2 s; the rest have 0.1 s.
    source.delay = [](int i) { return i == 0 ? 0.2 : 0.1; };
    const GIFExportResult r =
        GIFExporter().exportGIF(source, {64, 48}, path, GIFTransitionEffect::crossfade, 0, 1.0);
    EXPECT_EQ(r.framesWritten, count - 8);
    EXPECT_FALSE(r.cancelled);
    ASSERT_EQ(int(sizes.size()), count);
    EXPECT_LT(sizes.front(), 100) << "nothing much written before the first frame";
    EXPECT_GT(sizes[count / 2], 10000) << "half-way, earlier frames are already in the file";
    QImageReader reader(path);
    // 392 frames with an in-between after each but the last: 392 + 391 = 783 images.
    EXPECT_EQ(reader.imageCount(), 2 * (count - 8) - 1);  // each frame and the in-between after it
    reader.read();
    EXPECT_EQ(reader.nextImageDelay(), 140);  // 0.2 s × 0.7 before the crossfade
    if (!QStandardPaths::findExecutable("gifsicle").isEmpty())
        EXPECT_TRUE(run("gifsicle", {"--info", path}).contains(QString("%1 images").arg(2 * (count - 8) - 1)));

    // Cancelled half-way: the old file stays.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    int asked = 0;
    // Reports cancelled from the 101st query on, part-way through the 400 frames.
    source.cancelled = [&] { return ++asked > 100; };
    const GIFExportResult c = GIFExporter().exportGIF(source, {64, 48}, path, GIFTransitionEffect::none, 0, 1.0);
    EXPECT_TRUE(c.cancelled);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // The only file left in the folder is the old GIF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stream.gif"}) << "no temporary left";
}
