// Thumbnails of PNG, GIF, TIFF and WebP made without the whole bitmap: the
// rows summed as they arrive give what a whole decode averaged down gives,
// and a cancel stops the decode between rows.
#include "CodecFixtures.h"

#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ThumbnailDecoder.h"
#include "support/PictureBomb.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace codecs;
using fixtures::Bytes;

namespace {

Bytes encoded(const PixelBuffer& px, ImageFormat format) { return encodeImage(px, format); }

Bytes bytesOf(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

// A picture with a soft gradient over the quadrants, so averages differ per area.
PixelBuffer sample(int w, int h, std::uint8_t alpha = 255) {
    PixelBuffer px = fixtures::quadrants(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.data[(std::size_t(y) * w + x) * 4 + 2] = std::uint8_t((x * 255) / std::max(1, w - 1));
    return px;
}

}  // namespace

TEST(ThumbnailStream, RowsSummedAsTheyArriveEqualAWholeDecodeAveragedDown) {
    struct Case {
        const char* name;
        Bytes bytes;
        ImageFormat format;
    };
    const Case cases[] = {
        {"png", encoded(sample(301, 203, 200), ImageFormat::PNG), ImageFormat::PNG},
        {"png 16-bit", fixtures::png16(301, 203), ImageFormat::PNG},
        {"png interlaced", fixtures::pngAdam7(sample(301, 203, 180)), ImageFormat::PNG},
        {"png interlaced, passes left empty", fixtures::pngAdam7(sample(3, 2)), ImageFormat::PNG},
        {"gif", encoded(sample(301, 203), ImageFormat::GIF), ImageFormat::GIF},
        {"tiff", encoded(sample(301, 203, 220), ImageFormat::TIFF), ImageFormat::TIFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThumbnailDecodeResult t = decodeThumbnail(c.bytes.data(), c.bytes.size(), QSize(40, 30));
        ASSERT_TRUE(t.ok()) << t.message.toStdString();
        EXPECT_EQ(t.source, ThumbnailSource::streamed);
        EXPECT_EQ(t.format, c.format);
        const DecodeResult whole = decodeImage(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(whole.ok());
        EXPECT_EQ(t.fullWidth, whole.pixels.width);
        EXPECT_EQ(t.fullHeight, whole.pixels.height);
        // The whole-number reduction that keeps both sides at least the box's.
        const int f = std::max(1, std::min(whole.pixels.width / 40, whole.pixels.height / 30));
        ASSERT_EQ(t.pixels.width, std::max(1, whole.pixels.width / f));
        ASSERT_EQ(t.pixels.height, std::max(1, whole.pixels.height / f));
        const PixelBuffer expected = averageDown(whole.pixels, QSize(t.pixels.width, t.pixels.height));
        ASSERT_EQ(expected.data.size(), t.pixels.data.size());
        int worst = 0;
        for (std::size_t i = 0; i < expected.data.size(); ++i)
            worst = std::max(worst, std::abs(int(expected.data[i]) - int(t.pixels.data[i])));
        EXPECT_LE(worst, 1);
    }
}

TEST(ThumbnailStream, AStillWebpIsScaledByItsDecoderAndAPngTurnedByItsExif) {
    const Bytes webp = encoded(fixtures::quadrants(400, 300), ImageFormat::WebP);
    const ThumbnailDecodeResult w = decodeThumbnail(webp.data(), webp.size(), QSize(40, 30));
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    EXPECT_EQ(w.source, ThumbnailSource::streamed);
    EXPECT_EQ(QSize(w.pixels.width, w.pixels.height), QSize(40, 30));
    EXPECT_EQ(QSize(w.fullWidth, w.fullHeight), QSize(400, 300));
    const std::vector<int> topLeft = fixtures::pixelAt(w.pixels, 8, 6);
    EXPECT_GT(topLeft[0], 180);
    EXPECT_LT(topLeft[1], 90);

    // Stored 300 × 200 with orientation 6: upright 200 × 300, the stored top-left (red) at the top right.
    const Bytes turned = fixtures::pngAdam7(fixtures::quadrants(300, 200), 6);
    const ThumbnailDecodeResult t = decodeThumbnail(turned.data(), turned.size(), QSize(20, 30));
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    EXPECT_EQ(t.orientation, 6);
    EXPECT_EQ(QSize(t.fullWidth, t.fullHeight), QSize(200, 300));
    EXPECT_EQ(QSize(t.pixels.width, t.pixels.height), QSize(20, 30));
    const std::vector<int> topRight = fixtures::pixelAt(t.pixels, 15, 5);
    EXPECT_GT(topRight[0], 180);
    EXPECT_LT(topRight[1], 90);
    const std::vector<int> topLeftTurned = fixtures::pixelAt(t.pixels, 4, 5);
    EXPECT_LT(topLeftTurned[0], 90);
}

TEST(ThumbnailStream, ASmallFileOfAHugePictureIsReadNotRefused) {
    // 8000 × 8000 grey in a file of a few kilobytes: as a whole decode 256 MB,
    // streamed only a row and the box's sums.
    const Bytes bomb = bytesOf(picturebomb::png(8000, 8000));
    const ThumbnailDecodeResult t = decodeThumbnail(bomb.data(), bomb.size(), QSize(144, 144));
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    EXPECT_EQ(t.source, ThumbnailSource::streamed);
    EXPECT_EQ(QSize(t.pixels.width, t.pixels.height), QSize(145, 145));
    EXPECT_EQ(fixtures::pixelAt(t.pixels, 70, 70), (std::vector<int>{0, 0, 0, 255}));
    // One cut short: a failure, not a picture of what came.
    const Bytes cut = bytesOf(picturebomb::png(800, 800, 300));
    const ThumbnailDecodeResult c = decodeThumbnail(cut.data(), cut.size(), QSize(144, 144));
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(c.failure, DecodeFailure::Corrupt);
}

TEST(ThumbnailStream, ATiffOfOneTallStripIsDecodedOnce) {
    // 6000 × 6000 in one Deflate strip: read by scanline, the strip is
    // inflated once, not again for each band of rows.
    const Bytes strip = bytesOf(picturebomb::tiff(6000, 6000));
    int rowsAsked = 0;
    const ThumbnailDecodeResult t =
        decodeThumbnail(strip.data(), strip.size(), QSize(144, 144), {}, [&rowsAsked] { return ++rowsAsked < 0; });
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    EXPECT_EQ(t.source, ThumbnailSource::streamed);
    EXPECT_EQ(t.colorModel, QStringLiteral("Gray"));
    EXPECT_EQ(QSize(t.fullWidth, t.fullHeight), QSize(6000, 6000));
    EXPECT_EQ(fixtures::pixelAt(t.pixels, 10, 10), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(rowsAsked, 6000);  // once a row, in order
}

TEST(ThumbnailStream, CancelStopsTheDecodeBetweenRows) {
    const Bytes cases[] = {
        bytesOf(picturebomb::png(2000, 2000)),
        fixtures::pngAdam7(sample(400, 400)),
        encoded(sample(400, 400), ImageFormat::GIF),
        encoded(sample(400, 400), ImageFormat::TIFF),
    };
    for (const Bytes& bytes : cases) {
        int asked = 0;
        const ThumbnailDecodeResult r =
            decodeThumbnail(bytes.data(), bytes.size(), QSize(40, 40), {}, [&asked] { return ++asked > 10; });
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure, DecodeFailure::Cancelled);
        EXPECT_EQ(asked, 11);  // asked once more after the tenth row, then stopped
    }
}
