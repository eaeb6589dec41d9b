// Thumbnails from each format's cheapest source that is still large enough:
// which source is taken for which box, and that the pixels come out upright.
#include "CodecFixtures.h"

#include "platform/codecs/HeifHevcFastDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ThumbnailDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <libheif/heif.h>
#include <random>

using namespace codecs;
using fixtures::Bytes;

namespace {

ThumbnailDecodeResult thumb(const Bytes& bytes, QSize box) { return decodeThumbnail(bytes.data(), bytes.size(), box); }

// Red where the stored picture's top-left quadrant lands on screen.
void expectRedAt(const PixelBuffer& px, double fx, double fy) {
    const std::vector<int> p = fixtures::pixelAt(px, int(px.width * fx), int(px.height * fy));
    EXPECT_GT(p[0], 180) << fx << "," << fy;
    EXPECT_LT(p[1], 90) << fx << "," << fy;
    EXPECT_LT(p[2], 90) << fx << "," << fy;
}

}  // namespace

TEST(ThumbnailDecode, JpegTakesTheSmallestDctScaleThatCoversTheBox) {
    const PixelBuffer stored = fixtures::quadrants(1000, 600);
    const Bytes upright = fixtures::jpegWithOrientation(stored, 1);
    const Bytes turned = fixtures::jpegWithOrientation(stored, 6);
    struct Case {
        QSize box;
        int width, height;  // of the decode, as stored
    };
    const Case cases[] = {
        {{100, 60}, 125, 75},   {{125, 75}, 125, 75},     {{126, 75}, 250, 150}, {{125, 76}, 250, 150},
        {{250, 150}, 250, 150}, {{251, 100}, 500, 300},   {{100, 151}, 500, 300}, {{500, 300}, 500, 300},
        {{600, 600}, 1000, 600}, {{2000, 2000}, 1000, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height());
        const ThumbnailDecodeResult r = thumb(upright, c.box);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(r.source, ThumbnailSource::jpegScaled);
        EXPECT_EQ(r.pixels.width, c.width);
        EXPECT_EQ(r.pixels.height, c.height);
        EXPECT_EQ(r.fullWidth, 1000);
        EXPECT_EQ(r.fullHeight, 600);
        EXPECT_EQ(r.colorModel, QStringLiteral("RGB"));
        expectRedAt(r.pixels, 0.25, 0.25);

        // A quarter turn: the box is upright, so its sides swap against the stored picture.
        const ThumbnailDecodeResult t = thumb(turned, c.box.transposed());
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t.pixels.width, c.height);
        EXPECT_EQ(t.pixels.height, c.width);
        EXPECT_EQ(t.fullWidth, 600);
        EXPECT_EQ(t.fullHeight, 1000);
        expectRedAt(t.pixels, 0.75, 0.25);  // turned clockwise: top-left goes top-right
    }
}

TEST(ThumbnailDecode, TheExifThumbnailServesOnlyWhenLargeEnoughAndOfTheSameShape) {
    const PixelBuffer stored = fixtures::quadrants(1600, 1200);
    const Bytes upright = fixtures::jpegWithExifThumbnail(stored, fixtures::quadrants(160, 120), 1);
    struct Case {
        QSize box;
        ThumbnailSource source;
        int width, height;
    };
    const Case cases[] = {
        {{150, 110}, ThumbnailSource::exifThumbnail, 160, 120},
        {{160, 120}, ThumbnailSource::exifThumbnail, 160, 120},
        {{40, 30}, ThumbnailSource::exifThumbnail, 40, 30},  // itself DCT-scaled
        {{161, 100}, ThumbnailSource::jpegScaled, 200, 150},
        {{150, 121}, ThumbnailSource::jpegScaled, 200, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height());
        const ThumbnailDecodeResult r = thumb(upright, c.box);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.pixels.width, c.width);
        EXPECT_EQ(r.pixels.height, c.height);
        EXPECT_EQ(r.fullWidth, 1600);
        EXPECT_EQ(r.fullHeight, 1200);
        expectRedAt(r.pixels, 0.25, 0.25);
    }

    // Turned by the main picture's orientation like the picture itself.
    const Bytes turned = fixtures::jpegWithExifThumbnail(stored, fixtures::quadrants(160, 120), 6);
    const ThumbnailDecodeResult t = thumb(turned, QSize(110, 150));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.source, ThumbnailSource::exifThumbnail);
    EXPECT_EQ(t.pixels.width, 120);
    EXPECT_EQ(t.pixels.height, 160);
    EXPECT_EQ(t.fullWidth, 1200);
    EXPECT_EQ(t.fullHeight, 1600);
    expectRedAt(t.pixels, 0.75, 0.25);
    // The same box across: the thumbnail is too narrow that way round.
    EXPECT_EQ(thumb(turned, QSize(150, 110)).source, ThumbnailSource::jpegScaled);

    // A letterboxed thumbnail (4:3 on a 2:1 picture) is not the same picture.
    const Bytes wide = fixtures::jpegWithExifThumbnail(fixtures::quadrants(2000, 1000), fixtures::quadrants(160, 120), 1);
    const ThumbnailDecodeResult w = thumb(wide, QSize(100, 50));
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.source, ThumbnailSource::jpegScaled);
    EXPECT_EQ(w.pixels.width, 250);
}

TEST(ThumbnailDecode, HeifUsesItsStoredThumbnailOnlyWhenLargeEnoughElseItsPlanesAveragedDown) {
    const Bytes withThumb = fixtures::heicWithThumbnail(fixtures::quadrants(640, 480), 160);
    const Bytes without = fixtures::heicWithThumbnail(fixtures::quadrants(640, 480), 0);
    if (withThumb.empty() || without.empty()) GTEST_SKIP() << "no HEVC encoder in libheif here";
    struct Case {
        const Bytes* file;
        QSize box;
        ThumbnailSource source;
        int width, height;
    };
    const Case cases[] = {
        {&withThumb, {150, 110}, ThumbnailSource::heifThumbnail, 160, 120},
        {&withThumb, {160, 120}, ThumbnailSource::heifThumbnail, 160, 120},
        {&withThumb, {161, 100}, ThumbnailSource::heifPlanes, 213, 160},
        {&withThumb, {200, 150}, ThumbnailSource::heifPlanes, 213, 160},
        {&without, {150, 110}, ThumbnailSource::heifPlanes, 160, 120},
        {&without, {1000, 1000}, ThumbnailSource::heifPlanes, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height());
        const ThumbnailDecodeResult r = thumb(*c.file, c.box);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(r.format, ImageFormat::HEIC);
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.pixels.width, c.width);
        EXPECT_EQ(r.pixels.height, c.height);
        EXPECT_EQ(r.fullWidth, 640);
        EXPECT_EQ(r.fullHeight, 480);
        // The colours survive the conversion done at thumbnail size.
        expectRedAt(r.pixels, 0.25, 0.25);
        const std::vector<int> green = fixtures::pixelAt(r.pixels, r.pixels.width * 3 / 4, r.pixels.height / 4);
        EXPECT_LT(green[0], 60);
        EXPECT_GT(green[1], 200);
        const std::vector<int> white = fixtures::pixelAt(r.pixels, r.pixels.width * 3 / 4, r.pixels.height * 3 / 4);
        EXPECT_GT(white[2], 220);
        EXPECT_EQ(white[3], 255);
    }
}

// The primary image's planes as decoded by libheif's own decoder, or by the
// threaded one; empty when the file does not decode.
std::vector<std::vector<std::uint8_t>> heifPlanesOf(const Bytes& file, bool fast, int& width, int& height) {
    std::vector<std::vector<std::uint8_t>> planes;
    heif_context* ctx = heif_context_alloc();
    if (fast) detail::useFastHevcDecoder(ctx);
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_memory_without_copy(ctx, file.data(), file.size(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(ctx, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_YCbCr, heif_chroma_420, nullptr).code == heif_error_Ok) {
        width = heif_image_get_width(image, heif_channel_Y);
        height = heif_image_get_height(image, heif_channel_Y);
        for (heif_channel c : {heif_channel_Y, heif_channel_Cb, heif_channel_Cr}) {
            int stride = 0;
            const std::uint8_t* p = heif_image_get_plane_readonly(image, c, &stride);
            const int w = heif_image_get_width(image, c), h = heif_image_get_height(image, c);
            std::vector<std::uint8_t>& plane = planes.emplace_back();
            for (int y = 0; p && y < h; ++y) plane.insert(plane.end(), p + std::size_t(y) * stride, p + std::size_t(y) * stride + w);
        }
    }
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return planes;
}

TEST(ThumbnailDecode, TheThreadedHevcDecodeGivesTheSamePlanesAsLibheifsOwn) {
    // Noise, so the picture is large enough to decode on several threads;
    // odd sides, so the chroma planes round up.
    PixelBuffer noisy = fixtures::quadrants(1201, 901);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < noisy.data.size(); ++i)
        if (i % 4 != 3) noisy.data[i] = std::uint8_t(std::clamp(int(noisy.data[i]) + int(random() % 61) - 30, 0, 255));
    const Bytes file = fixtures::heicWithThumbnail(noisy, 0);
    if (file.empty()) GTEST_SKIP() << "no HEVC encoder in libheif here";
    ASSERT_GT(file.size(), 256u * 1024u) << "too small for the threaded decode";
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    const auto own = heifPlanesOf(file, false, w0, h0);
    const auto fast = heifPlanesOf(file, true, w1, h1);
    ASSERT_EQ(own.size(), 3u);
    ASSERT_EQ(fast.size(), 3u);
    EXPECT_EQ(w1, 1201);
    EXPECT_EQ(h1, 901);
    // HEVC decoding is exact: every conforming decoder gives the same samples.
    for (std::size_t c = 0; c < 3; ++c) EXPECT_TRUE(own[c] == fast[c]) << "plane " << c;
    // A file cut short fails or decodes what it has; it never crashes.
    const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 2 / 3));
    int wc = 0, hc = 0;
    heifPlanesOf(cut, true, wc, hc);
    const ThumbnailDecodeResult r = thumb(cut, QSize(150, 110));
    if (r.ok()) EXPECT_TRUE(r.pixels.width >= 150 && r.pixels.height >= 110);
}

TEST(ThumbnailDecode, OtherFormatsStreamOrDecodeWholeAndAverageDownWeightedByAlpha) {
    // A BMP decodes whole; a PNG streams its rows into the same small size.
    const Bytes bmp = encodeImage(fixtures::quadrants(2000, 1000), ImageFormat::BMP, {});
    const ThumbnailDecodeResult b = thumb(bmp, QSize(100, 100));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.source, ThumbnailSource::whole);
    EXPECT_EQ(QSize(b.pixels.width, b.pixels.height), QSize(200, 100));
    expectRedAt(b.pixels, 0.25, 0.25);
    const Bytes png = encodeImage(fixtures::quadrants(2000, 1000), ImageFormat::PNG, {});
    const ThumbnailDecodeResult r = thumb(png, QSize(100, 100));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.source, ThumbnailSource::streamed);
    EXPECT_EQ(r.pixels.width, 200);  // a tenth keeps the height at the box's
    EXPECT_EQ(r.pixels.height, 100);
    EXPECT_EQ(r.fullWidth, 2000);
    EXPECT_EQ(r.colorModel, QStringLiteral("RGB"));
    expectRedAt(r.pixels, 0.25, 0.25);

    // A clear pixel lends its area but not its colour.
    PixelBuffer two = PixelBuffer::allocate(2, 1, PixelBuffer::Format::RGBA8);
    const std::uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 0};
    std::memcpy(two.data.data(), px, 8);
    const PixelBuffer one = averageDown(two, QSize(1, 1));
    EXPECT_EQ(fixtures::pixelAt(one, 0, 0), (std::vector<int>{255, 0, 0, 128}));

    const Bytes cut(png.begin(), png.begin() + 100);
    const ThumbnailDecodeResult bad = thumb(cut, QSize(100, 100));
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.source, ThumbnailSource::none);
    EXPECT_FALSE(bad.message.isEmpty());
    EXPECT_EQ(decodeThumbnailFile(QStringLiteral("/nonexistent/photo.heic"), QSize(10, 10)).failure,
              DecodeFailure::Unreadable);
}

TEST(ThumbnailDecode, AProgressiveJpegsCostCountsAllItsCoefficientsAndACancelStopsItsScans) {
    const Bytes progressive = fixtures::progressiveGreyJpeg(1600, 1200);
    const Bytes baseline = encodeImage(fixtures::quadrants(1600, 1200), ImageFormat::JPEG, {});
    const QSize stored(1600, 1200), box(144, 144);
    const double pixels = 1600.0 * 1200.0;
    // libjpeg keeps two bytes for each coefficient of the whole picture, whatever the scale.
    EXPECT_GE(thumbnailDecodeBytes(progressive.data(), progressive.size(), stored, box), pixels * 2.0);
    EXPECT_LT(thumbnailDecodeBytes(baseline.data(), baseline.size(), stored, box), pixels / 4.0);
    // A 1/8 decode of the progressive file is still right.
    const ThumbnailDecodeResult t = thumb(progressive, box);
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    EXPECT_EQ(QSize(t.pixels.width, t.pixels.height), QSize(200, 150));
    // The cancel is heard while the scans are read, before any row comes.
    int asked = 0;
    const ThumbnailDecodeResult stopped =
        decodeThumbnail(progressive.data(), progressive.size(), box, {}, [&asked] { return ++asked > 3; });
    EXPECT_EQ(stopped.failure, DecodeFailure::Cancelled);
    EXPECT_EQ(asked, 4);
}
