#include "platform/media/MovieFrameReader.h"
#include "platform/media/MovieWriter.h"

#include "TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool near(QRgb a, QRgb b, int tolerance = 40) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Every pixel of `image` is `colour`, give or take the codec's rounding.
::testing::AssertionResult solid(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(image.pixel(x, y), colour))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is #" << std::hex
                                                     << image.pixel(x, y);
    return ::testing::AssertionSuccess();
}

// Frames smaller than the scaler's vector blocks, and sizes the chroma
// planes do not divide, in each kind of codec the import meets.
TEST(MovieFrameReader, TinyAndOddFramesComeOutWholeAndInTheirColour) {
    struct Case {
        const char* file;
        QSize shown;
        QRgb colour;
    };
    const Case cases[] = {
        {"tiny-2x2.mp4", {2, 2}, qRgb(255, 0, 0)},     {"tiny-1x1.mp4", {1, 1}, qRgb(0, 0, 255)},
        {"odd-3x5.mkv", {3, 5}, qRgb(0, 255, 0)},      {"odd-17x9.webm", {17, 9}, qRgb(128, 128, 128)},
        {"odd-7x3.mkv", {7, 3}, qRgb(255, 255, 255)},  {"wide-2x2.mp4", {6, 2}, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        media::MovieFrameReader reader(TestPaths::dataDir() + "/movies/" + c.file);
        EXPECT_EQ(reader.displaySize(), c.shown);
        EXPECT_NEAR(reader.duration(), 0.5, 0.15);
        for (double t : {0.0, 0.25, 0.45, 0.1}) {
            const QImage frame = reader.frameAt(t, 640);
            EXPECT_EQ(frame.size(), c.shown) << t;  // never enlarged
            EXPECT_TRUE(solid(frame, c.colour)) << t;
        }
        // Fitted into a box of one pixel.
        const QImage dot = reader.frameAt(0.2, 1);
        EXPECT_EQ(dot.size(), QSize(1, 1));
        EXPECT_TRUE(solid(dot, c.colour));
    }
}

// A stream declares its frame size at its start and again on any key frame;
// the decoder allocates whatever is declared. Here a 17 × 9 movie turns into
// 15377 × 15455 frames after a few: those are refused, not decoded.
TEST(MovieFrameReader, FramesBeyondTheLimitAreRefused) {
    const QString dir = TestPaths::dataDir() + "/movies/";
    media::MovieFrameReader grows(dir + "grows-huge.webm");
    EXPECT_EQ(grows.displaySize(), QSize(17, 9));
    for (double t : {0.0, 0.04, 0.3, 0.45, 1.0}) {  // onward, as the import reads
        try {
            EXPECT_EQ(grows.frameAt(t, 64).size(), QSize(17, 9)) << t;  // the last frame within the limit
        } catch (const media::MediaError&) {
        }
    }
    // Declared too large from the start: nothing is decoded.
    media::MovieReadLimits small;
    small.maxFramePixels = 17 * 9 - 1;
    // The failure says the limit, not only "could not be decoded".
    try {
        media::MovieFrameReader(dir + "odd-17x9.webm", small).frameAt(0.2, 640);
        ADD_FAILURE() << "read a movie over the limit";
    } catch (const media::MediaError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("no frame could be decoded; frames over 0.000152 megapixels are not read"));
    }
    small.maxFramePixels = 100 * 100;
    EXPECT_EQ(media::MovieFrameReader(dir + "odd-17x9.webm", small).frameAt(0.2, 640).size(), QSize(17, 9));
}

TEST(MovieWriter, TinyMoviesAreWrittenAndReadBack) {
    struct Case {
        QSize size;
        QSize source;  // the pictures appended, scaled to the movie's size
    };
    const Case cases[] = {{{2, 2}, {2, 2}}, {{2, 2}, {3, 1}}, {{4, 2}, {1, 1}}, {{6, 10}, {5, 7}}};
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 from %3x%4")
                         .arg(c.size.width()).arg(c.size.height()).arg(c.source.width()).arg(c.source.height())
                         .toStdString());
        const QString path = dir.filePath(QStringLiteral("tiny-%1.mp4").arg(n++));
        {
            media::MovieWriter writer(path, c.size.width(), c.size.height(), 10);
            const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
            for (int i = 0; i < 3; ++i) {
                QImage picture(c.source, QImage::Format_ARGB32);
                picture.fill(colours[i]);
                writer.append(picture, i * 2);
            }
            writer.finish();
        }
        media::MovieFrameReader reader(path);
        EXPECT_EQ(reader.displaySize(), c.size);
        const QImage first = reader.frameAt(0.05, 640);
        EXPECT_EQ(first.size(), c.size);
        // Small frames share their chroma with neighbours: the colour is
        // judged on the frame's average.
        const QImage one = first.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_TRUE(near(one.pixel(0, 0), qRgb(255, 0, 0), 60)) << std::hex << one.pixel(0, 0);
        const QImage last = reader.frameAt(0.45, 640);
        EXPECT_TRUE(near(last.scaled(1, 1).pixel(0, 0), qRgb(255, 255, 255), 60));
    }
}

}  // namespace
