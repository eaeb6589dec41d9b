// The quick reduced decode and the decode straight into tiles: sizes, turns
// and pixels against the ordinary whole decode.
#include "CodecFixtures.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/tiles/TiledDecode.h"
#include "platform/imaging/RenderContext.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <jpeglib.h>

using namespace codecs;
using fixtures::Bytes;

namespace {

// Busy pixels (no flat areas that would hide a misplaced row or column),
// sides that are not multiples of a tile or of a JPEG strip.
PixelBuffer busyPicture(int w, int h) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* d = b.data.data() + (std::size_t(y) * w + x) * 4;
            // Red ramps across and green ramps down; at x = 150 of 301, red is 150 * 255 / 301 =
            // 127.
            d[0] = std::uint8_t(x * 255 / w);
            d[1] = std::uint8_t(y * 255 / h);
            // Blue changes every 7 columns and every 5 rows, so a row or column out of place
            // changes it. The product wraps in uint8_t, e.g. 9 * 29 = 261 becomes 5.
            d[2] = std::uint8_t(((x / 7) ^ (y / 5)) * 29);
            d[3] = 255;
        }
    return b;
}

// Built once on first use and shared, so each tiled decode and both renders of a comparison go
// through the same context.
const imaging::RenderContext& context() {
    static const imaging::RenderContext ctx(imaging::RenderOptions{false, true, 1});
    return ctx;
}

}  // namespace

// For each EXIF orientation 1 to 8, the tiled decode must report that orientation and, rendered
// over the same extent, match the whole decode pixel for pixel.
TEST(TiledDecode, JpegStripsIntoTilesEqualTheWholeDecodeInEveryOrientation) {
    const PixelBuffer stored = busyPicture(301, 170);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Bytes jpeg = fixtures::jpegWithOrientation(stored, orientation);
        const DecodeResult whole = decodeImage(jpeg.data(), jpeg.size());
        ASSERT_TRUE(whole.ok());
        const TiledDecodeResult tiled = decodeImageTiled(jpeg.data(), jpeg.size(), context());
        ASSERT_TRUE(tiled.ok()) << tiled.message.toStdString();
        EXPECT_EQ(tiled.orientation, orientation);
        EXPECT_EQ(tiled.format, ImageFormat::JPEG);
        const imaging::Image fromWhole = imaging::Image::fromPixels(whole.pixels);
        ASSERT_EQ(tiled.tiles.extent(), fromWhole.extent());
        // Both images are rendered over one extent, so the comparison covers pixels whatever the
        // tile layout.
        EXPECT_EQ(context().render(tiled.tiles.image(), fromWhole.extent()).data,
                  context().render(fromWhole, fromWhole.extent()).data);
        // The tiles keep the file's colours: three bytes per (opaque) pixel, nothing beside.
        EXPECT_EQ(tiled.tiles.byteSize(), std::size_t(301) * 170 * 3);
    }
    // Without turning, the stored layout.
    DecodeOptions asStored;
    // With turning off, orientation 6 keeps the stored 301 by 170 extent instead of the upright
    // 170 by 301.
    asStored.applyOrientation = false;
    const Bytes turned = fixtures::jpegWithOrientation(stored, 6);
    EXPECT_EQ(decodeImageTiled(turned.data(), turned.size(), context(), asStored).tiles.extent(),
              imaging::Rect(0, 0, 301, 170));
}

// A JPEG with an ICC profile and a CMYK JPEG both need colour conversion, so each must come out of
// the tiled path as it does from the whole decode.
TEST(TiledDecode, ProfilesAndCmykAreConvertedStripByStripAsInTheWholeDecode) {
    // sRGB primaries with a linear curve: stored 128 is linear 0.5, which sRGB writes as 188.
    cmsCIExyY white;
    // A 6504 K white point, used with the sRGB primaries below.
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // The first call with a null buffer only reports the size, and the second writes the profile
    // into a buffer of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes icc(size);
    cmsSaveProfileToMem(profile, icc.data(), &size);
    cmsCloseProfile(profile);
    // The profile holds its own copy of the curve, so the one curve shared by all three channels
    // is freed once.
    cmsFreeToneCurve(linear);
    PixelBuffer grey = PixelBuffer::allocate(40, 37, PixelBuffer::Format::RGBA8);
    // Every colour byte is 128 and every alpha byte 255.
    for (std::size_t i = 0; i < grey.data.size(); ++i) grey.data[i] = i % 4 == 3 ? 255 : 128;

    const std::pair<const char*, Bytes> files[] = {
        {"profile", fixtures::jpegWithProfile(grey, icc)},
        {"cmyk", fixtures::cmykJpeg(40, 37, 0.2, 0.4, 0.6, 0.1)},
    };
    for (const auto& [label, jpeg] : files) {
        SCOPED_TRACE(label);
        const DecodeResult whole = decodeImage(jpeg.data(), jpeg.size());
        const TiledDecodeResult tiled = decodeImageTiled(jpeg.data(), jpeg.size(), context());
        ASSERT_TRUE(whole.ok());
        ASSERT_TRUE(tiled.ok());
        const imaging::Image fromWhole = imaging::Image::fromPixels(whole.pixels);
        EXPECT_EQ(context().render(tiled.tiles.image(), fromWhole.extent()).data,
                  context().render(fromWhole, fromWhole.extent()).data);
    }
    // Reads the centre of pixel (20, 20); the 3-level tolerance allows for JPEG loss around the
    // expected 188.
    const TiledDecodeResult converted = decodeImageTiled(files[0].second.data(), files[0].second.size(), context());
    const auto px = context().readPixel8(converted.tiles.image(), {20.5, 20.5});
    EXPECT_NEAR(px[0], 188, 3);
}

// A PNG goes through the whole decode yet keeps its own format and extent in the tiled result; cut
// JPEGs must fail with a message.
TEST(TiledDecode, OtherFormatsAndDamagedFilesGoThroughTheWholeDecode) {
    const PixelBuffer src = fixtures::quadrants(64, 48);
    const Bytes png = encodeImage(src, ImageFormat::PNG, {});
    const TiledDecodeResult r = decodeImageTiled(png.data(), png.size(), context());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.format, ImageFormat::PNG);
    EXPECT_EQ(r.tiles.extent(), imaging::Rect(0, 0, 64, 48));

    const Bytes jpeg = encodeImage(src, ImageFormat::JPEG, {});
    // Half the file, 40 bytes and 3 bytes, so the cuts land in the scan data, the headers and the
    // start of the file.
    for (std::size_t keep : {jpeg.size() / 2, std::size_t(40), std::size_t(3)}) {
        const Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(keep));
        const TiledDecodeResult bad = decodeImageTiled(cut.data(), cut.size(), context());
        EXPECT_FALSE(bad.ok()) << keep;
        EXPECT_FALSE(bad.message.isEmpty()) << keep;
    }
}

// The scales are 1, 1/2, 1/4 and 1/8 of 1000 by 600. A long edge of 251 rules out 1/4 (250 < 251)
// and takes 1/2, giving 500. Limits of 1 and 0 both get the smallest scale, 125 by 75.
TEST(ReducedDecode, JpegTakesTheSmallestDctScaleStillLongEnough) {
    const PixelBuffer stored = fixtures::quadrants(1000, 600);
    const Bytes upright = fixtures::jpegWithOrientation(stored, 1);
    const Bytes turned = fixtures::jpegWithOrientation(stored, 6);
    struct Case {
        int maxLongEdge, width, height;
    };
    const Case cases[] = {
        {5000, 1000, 600}, {1000, 1000, 600}, {600, 1000, 600}, {500, 500, 300},
        {251, 500, 300},   {250, 250, 150},   {126, 250, 150},  {125, 125, 75},
        {1, 125, 75},      {0, 125, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLongEdge);
        const ReducedDecodeResult r = decodeReduced(upright.data(), upright.size(), c.maxLongEdge);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.format, ImageFormat::JPEG);
        EXPECT_EQ(r.pixels.width, c.width);
        EXPECT_EQ(r.pixels.height, c.height);
        EXPECT_EQ(r.fullWidth, 1000);
        EXPECT_EQ(r.fullHeight, 600);
        // The same picture, only smaller: red stays top-left.
        const std::vector<int> topLeft = fixtures::pixelAt(r.pixels, r.pixels.width / 4, r.pixels.height / 4);
        EXPECT_GT(topLeft[0], 200);
        EXPECT_LT(topLeft[2], 60);

        // Turned upright, the sides swap for the reduced and the full size.
        const ReducedDecodeResult t = decodeReduced(turned.data(), turned.size(), c.maxLongEdge);
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t.pixels.width, c.height);
        EXPECT_EQ(t.pixels.height, c.width);
        EXPECT_EQ(t.fullWidth, 600);
        EXPECT_EQ(t.fullHeight, 1000);
    }
}

TEST(ReducedDecode, OtherFormatsComeWholeAndFailuresSaySo) {
    const Bytes png = encodeImage(fixtures::quadrants(64, 48), ImageFormat::PNG, {});
    const ReducedDecodeResult r = decodeReduced(png.data(), png.size(), 16);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.pixels.width, 64);
    EXPECT_EQ(r.fullWidth, 64);
    EXPECT_EQ(r.fullHeight, 48);

    const Bytes jpeg = encodeImage(fixtures::quadrants(64, 48), ImageFormat::JPEG, {});
    const Bytes cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2));
    const ReducedDecodeResult bad = decodeReduced(cut.data(), cut.size(), 16);
    EXPECT_FALSE(bad.ok());
    // A failed decode reports a full size of zero, not whatever it had read of the header.
    EXPECT_EQ(bad.fullWidth, 0);
    EXPECT_FALSE(bad.message.isEmpty());

    // A RAW file without an embedded preview has no quick look to give.
    const Bytes dng = fixtures::dng(32, 32, 1000);
    // The DNG fixture has no preview, so the RAW quick look must fail with a message.
    const ReducedDecodeResult raw = decodeRawReduced(dng.data(), dng.size(), 16);
    EXPECT_FALSE(raw.ok());
    EXPECT_FALSE(raw.message.isEmpty());
    // A path that cannot be read is told apart from a file that does not decode.
    EXPECT_EQ(decodeReducedFile(QStringLiteral("/nonexistent/photo.jpg"), 16).failure, DecodeFailure::Unreadable);
}

TEST(BandedDecode, LargeJpegsDecodedInBandsEqualTheRowByRowDecode) {
    // Large enough to be split into bands; the reduced decode at full size
    // reads the same file row by row, in order.
    for (const int orientation : {1, 6}) {
        SCOPED_TRACE(orientation);
        // Odd sides, so the last band and the last strip are partial.
        const PixelBuffer stored = busyPicture(1999, 1203);
        const Bytes jpeg = fixtures::jpegWithOrientation(stored, orientation);
        const DecodeResult banded = decodeImage(jpeg.data(), jpeg.size());
        // A long edge of 1999 equals the width, so the reduced decode reads at full scale, row by
        // row in order, as the reference.
        const ReducedDecodeResult inOrder = decodeReduced(jpeg.data(), jpeg.size(), 1999);
        ASSERT_TRUE(banded.ok() && inOrder.ok());
        ASSERT_EQ(banded.pixels.width, inOrder.pixels.width);
        ASSERT_EQ(banded.pixels.height, inOrder.pixels.height);
        // The pixels must be byte for byte equal, not just close.
        EXPECT_TRUE(banded.pixels.data == inOrder.pixels.data);
        const TiledDecodeResult tiled = decodeImageTiled(jpeg.data(), jpeg.size(), context());
        ASSERT_TRUE(tiled.ok());
        const imaging::Image fromRows = imaging::Image::fromPixels(inOrder.pixels);
        EXPECT_TRUE(context().render(tiled.tiles.image(), fromRows.extent()).data ==
                    context().render(fromRows, fromRows.extent()).data);
    }
}

TEST(BandedDecode, ATruncatedLargeJpegFailsInBandsAsItDoesRowByRow) {
    const Bytes whole = fixtures::jpegWithOrientation(busyPicture(1999, 1203), 1);
    // Cut at 60%, after enough rows for the banded path to have started.
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 6 / 10));
    EXPECT_FALSE(decodeImage(cut.data(), cut.size()).ok());
    EXPECT_FALSE(decodeImageTiled(cut.data(), cut.size(), context()).ok());
}

namespace {
// The file read row by row at 1/scale by libjpeg itself, RGBA.
std::vector<std::uint8_t> libjpegRowByRow(const Bytes& jpeg, int scale, int& w, int& h) {
    // libjpeg's own scaled RGBA decode, used as the reference for the reduced decode.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(scale);
    jpeg_start_decompress(&cinfo);
    w = int(cinfo.output_width);
    h = int(cinfo.output_height);
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    // Reads one scanline at a time into its place in the output.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + std::size_t(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}
}  // namespace

TEST(ReducedDecode, LargeJpegsReducedMatchLibjpegsOwnRowByRowDecode) {
    // Sides that are not multiples of a reduced iMCU row, at two qualities.
    const PixelBuffer stored = busyPicture(2001, 1307);
    // Two encoder qualities, so the reference differs in its quantisation tables.
    for (const double quality : {0.9, 1.0}) {
        EncodeOptions o;
        o.quality = quality;
        const Bytes jpeg = encodeImage(stored, ImageFormat::JPEG, o);
        for (const int scale : {2, 4, 8}) {
            SCOPED_TRACE(testing::Message() << quality << " 1/" << scale);
            int w = 0, h = 0;
            const std::vector<std::uint8_t> expected = libjpegRowByRow(jpeg, scale, w, h);
            // The long edge asked for is 2001 divided by the scale, rounded up; at scale 4 that is
            // (2001 + 3) / 4 = 501, the width libjpeg gives at 1/4, so that scale is chosen.
            const ReducedDecodeResult r = decodeReduced(jpeg.data(), jpeg.size(), (2001 + scale - 1) / scale);
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            ASSERT_EQ(r.pixels.width, w);
            ASSERT_EQ(r.pixels.height, h);
            // Our own scan decoder rounds its own way: a fraction of a level on average.
            long long sum = 0;
            int worst = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // The differences run over every byte, alpha included.
                const int d = std::abs(int(r.pixels.data[i]) - int(expected[i]));
                sum += d;
                worst = std::max(worst, d);
            }
            // The mean must stay at a quarter of a level or less, and no byte may be off by more
            // than 4.
            EXPECT_LE(double(sum) / double(expected.size()), 0.25);
            EXPECT_LE(worst, 4);
        }
    }
}
