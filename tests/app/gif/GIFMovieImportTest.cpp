/*
 * Checks how GIFMovieImport turns a movie into GIF frames. It first tests the pure planning step,
 * which takes a duration and options and decides how many frames to sample, how far apart they are
 * and what delay each gets. It then tests real extraction on clips built on the fly with an ffmpeg
 * found on the PATH. The table implies options ordered as {max frames, fps, long edge} and
 * defaults of 10 frames a second and at most 48 frames.
 */
#include "app/gif/ops/GIFMovieImport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Count is expected to be duration times the clamped rate, capped by max frames and never below
// one, and step is duration over count. For example, 10 s at 10 fps wants 100 frames, is cut to
// 48, and so steps 10/48 s. Delay follows the rate, not the step, and never drops below 0.05 s:
// 1/25 s still gives 0.05.
TEST(GIFMovieImport, PlansSampleTimesCountsAndDelays) {
    struct Case {
        const char* name;
        double seconds;
        GIFMovieOptions options;
        int count;
        double step, delay;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"2 s at the defaults", 2, {}, 20, 0.1, 0.1},
        {"0.05 s clip", 0.05, {}, 1, 0.05, 0.1},
        {"10 s: the cap of 48", 10, {}, 48, 10.0 / 48, 0.1},
        {"fps 60 is used as 30", 1, {48, 60, 640}, 30, 1.0 / 30, 0.05},
        {"fps 25", 1, {48, 25, 640}, 25, 0.04, 0.05},
        {"fps 20", 1, {48, 20, 640}, 20, 0.05, 0.05},
        {"fps 0.5 is used as 1", 4, {48, 0.5, 640}, 4, 1.0, 1.0},
        {"fps NaN is used as 30", 1, {48, nan, 640}, 30, 1.0 / 30, 0.05},
        {"max frames 0 still gives one", 3, {0, 10, 640}, 1, 3.0, 0.1},
        {"an enormous movie does not overflow", 1e300, {120, 30, 640}, 120, 1e300 / 120, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = GIFMovieImport::plan(c.seconds, c.options, "x.mov");
        EXPECT_EQ(p.count, c.count);
        // The tolerance grows with the step, so the 1e300 case is checked to about nine
        // significant digits instead of an absolute 1e-9.
        EXPECT_NEAR(p.step, c.step, 1e-9 * std::max(1.0, c.step));
        EXPECT_DOUBLE_EQ(p.delay, c.delay);
    }
    // Zero, negative, NaN and infinite durations must all throw, and the message must equal
    // corruptFileText for the given name. ADD_FAILURE is reached only when nothing is thrown.
    for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        try {
            GIFMovieImport::plan(bad, {}, "clip.mov");
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), GIFMovieImport::corruptFileText("clip.mov"));
        }
    }
}

// Writes a 2 s, 25 fps, 320 × 240 moving test pattern from ffmpeg's lavfi source. Extra arguments
// go before the output path, so they act as output options. Returns false on a non-zero exit or if
// ffmpeg runs longer than 60 s.
bool makeClip(const QString& ffmpeg, const QString& path, const QStringList& extra) {
    QProcess p;
    QStringList args = {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2"};
    args << extra << path;
    p.start(ffmpeg, args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

TEST(GIFMovieImport, ExtractsExactFramesFromARealMovie) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    // Without ffmpeg the test is skipped, not failed.
    if (ffmpeg.isEmpty()) GTEST_SKIP() << "ffmpeg is missing";
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    ASSERT_TRUE(makeClip(ffmpeg, clip, {"-pix_fmt", "yuv420p"}));
    int lastDone = -1;
    // The callback gets the number of frames done and returns whether to go on. Returning true
    // throughout should end with done at 20, the count planned for 2 s at the defaults.
    const auto frames = GIFMovieImport::extractFrames(QUrl::fromLocalFile(clip), {}, [&](int done, int) {
        lastDone = done;
        return true;
    });
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(lastDone, 20);
    EXPECT_EQ(frames[0].first.fileName(), "frame_0000.png");
    EXPECT_EQ(frames[19].first.fileName(), "frame_0019.png");
    EXPECT_DOUBLE_EQ(frames[0].second, 0.1);
    const QImage first(frames[0].first.toLocalFile());
    EXPECT_EQ(first.size(), QSize(320, 240));  // never enlarged
    // Frames 0.1 s apart differ (the test pattern moves).
    EXPECT_NE(QImage(frames[1].first.toLocalFile()), first);

    // Small long edge and a cancel half-way.
    const auto small = GIFMovieImport::extractFrames(QUrl::fromLocalFile(clip), {10, 8, 160}, nullptr);
    // 2 s at 8 fps wants 16 frames, capped at 10. The 160 long edge keeps the 4:3 shape, giving
    // 160 × 120.
    ASSERT_EQ(small.size(), 10u);
    EXPECT_EQ(QImage(small[0].first.toLocalFile()).size(), QSize(160, 120));
    // Each call writes into its own directory, so a later extraction leaves earlier frame files in
    // place.
    EXPECT_NE(small[0].first.adjusted(QUrl::RemoveFilename), frames[0].first.adjusted(QUrl::RemoveFilename));
    const auto cancelled = GIFMovieImport::extractFrames(QUrl::fromLocalFile(clip), {},
                                                         [](int done, int) { return done < 3; });
    // Stopping once done reaches 3 yields no frames at all, not a partial list.
    EXPECT_TRUE(cancelled.empty());

    // A portrait recording: the display matrix turns it upright.
    const QString rotated = dir.filePath("rotated.mp4");
    QProcess p;
    p.start(ffmpeg, {"-v", "error", "-y", "-display_rotation", "90", "-i", clip, "-c", "copy", rotated});
    // If this ffmpeg refuses -display_rotation, the block is skipped. Stream copy leaves the coded
    // frames at 320 × 240, so the 240 × 320 result comes from extraction applying the rotation.
    if (p.waitForFinished(60000) && p.exitCode() == 0) {
        const auto upright = GIFMovieImport::extractFrames(QUrl::fromLocalFile(rotated), {2, 10, 640}, nullptr);
        ASSERT_FALSE(upright.empty());
        EXPECT_EQ(QImage(upright[0].first.toLocalFile()).size(), QSize(240, 320));
    }

    QFile junk(dir.filePath("junk.mov"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a movie");
    junk.close();
    // A file that is not a movie must throw, not return an empty list.
    EXPECT_THROW(GIFMovieImport::extractFrames(QUrl::fromLocalFile(junk.fileName()), {}, nullptr), std::runtime_error);
}

}  // namespace
