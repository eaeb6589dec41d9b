/*
 * Tests the codecs layer end to end. Pictures come from fixtures or encodeImage, are decoded with
 * decodeImage or decodeRawImage, and are checked for size, format, orientation, colour and failure
 * kind. kFormats drives the loops over every encodable format, each with a colour tolerance and
 * whether it keeps alpha. Further tests cover truncated and corrupted files, pixel and side caps
 * checked from headers, metadata carried into new files, ICC conversion, byte-identical ZIP
 * packages and GIF palette colours.
 */
#include "CodecFixtures.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageFileProperties.h"
#include "platform/codecs/ImageMetadata.h"
#include "support/PictureBomb.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include "platform/codecs/ZipPackage.h"
#include <QtEndian>

#include <array>

using namespace codecs;
using fixtures::Bytes;

namespace {

struct FormatCase {
    ImageFormat format;
    int tolerance;  // per channel, at quadrant centres
    // False only for JPEG, whose decoded alpha is expected to be 255 everywhere.
    bool keepsAlpha;
};

const FormatCase kFormats[] = {
    {ImageFormat::JPEG, 40, false}, {ImageFormat::PNG, 0, true},  {ImageFormat::HEIC, 48, true},
    {ImageFormat::TIFF, 0, true},   {ImageFormat::GIF, 8, true},  {ImageFormat::WebP, 40, true},
    {ImageFormat::BMP, 0, true},
};

std::string name(ImageFormat f) { return imageFormatName(f); }

void expectNear(const std::vector<int>& got, const std::vector<int>& want, int tol, const std::string& where) {
    // Only the three colour channels are compared; alpha is left to the callers.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << where << " channel " << k;
}

// Samples quadrant centres, away from the edges where lossy coding and chroma subsampling blur the
// boundaries.
void expectQuadrants(const PixelBuffer& px, int tol, const std::string& where) {
    const int w = px.width, h = px.height;
    expectNear(fixtures::pixelAt(px, w / 4, h / 4), {255, 0, 0}, tol, where + " top-left");
    expectNear(fixtures::pixelAt(px, 3 * w / 4, h / 4), {0, 255, 0}, tol, where + " top-right");
    expectNear(fixtures::pixelAt(px, w / 4, 3 * h / 4), {0, 0, 255}, tol, where + " bottom-left");
    expectNear(fixtures::pixelAt(px, 3 * w / 4, 3 * h / 4), {255, 255, 255}, tol, where + " bottom-right");
}

}  // namespace

TEST(Codecs, EveryFormatRoundTripsThroughOurEncoderAndDecoder) {
    const PixelBuffer src = fixtures::quadrants(48, 32);
    for (const FormatCase& c : kFormats) {
        const Bytes bytes = encodeImage(src, c.format, {});
        ASSERT_FALSE(bytes.empty()) << name(c.format);
        // The format must also be recognised from the bytes alone.
        EXPECT_EQ(sniffImageFormat(bytes.data(), bytes.size()), c.format) << name(c.format);
        const DecodeResult r = decodeImage(bytes.data(), bytes.size());
        ASSERT_TRUE(r.ok()) << name(c.format) << ": " << r.message.toStdString();
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.pixels.width, 48) << name(c.format);
        EXPECT_EQ(r.pixels.height, 32) << name(c.format);
        EXPECT_EQ(r.pixels.encoding, PixelBuffer::Encoding::SRGB);
        expectQuadrants(r.pixels, c.tolerance, name(c.format));
    }
}

TEST(Codecs, TransparencySurvivesWhereTheFormatHasIt) {
    PixelBuffer src = fixtures::quadrants(32, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) src.data[(std::size_t(y) * 32 + x) * 4 + 3] = 0;  // top half clear
    for (const FormatCase& c : kFormats) {
        const Bytes bytes = encodeImage(src, c.format, {});
        const DecodeResult r = decodeImage(bytes.data(), bytes.size());
        ASSERT_TRUE(r.ok()) << name(c.format);
        // (8, 4) lies in the cleared top half and (8, 28) in the opaque bottom half.
        const int topAlpha = fixtures::pixelAt(r.pixels, 8, 4)[3];
        const int bottomAlpha = fixtures::pixelAt(r.pixels, 8, 28)[3];
        EXPECT_EQ(bottomAlpha, 255) << name(c.format);
        EXPECT_EQ(topAlpha, c.keepsAlpha ? 0 : 255) << name(c.format);
    }
}

TEST(Codecs, ExifOrientationSixDecodesUprightWithSidesSwapped) {
    // Stored 40 wide, 20 high; orientation 6 means "turn 90° clockwise to view".
    const PixelBuffer stored = fixtures::quadrants(40, 20);
    const Bytes jpeg = fixtures::jpegWithOrientation(stored, 6);
    const DecodeResult r = decodeImage(jpeg.data(), jpeg.size());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.orientation, 6);
    EXPECT_EQ(r.pixels.width, 20);
    EXPECT_EQ(r.pixels.height, 40);
    // After a clockwise quarter turn the stored bottom-left (blue) is at the top-left.
    expectNear(fixtures::pixelAt(r.pixels, 5, 10), {0, 0, 255}, 40, "top-left");
    expectNear(fixtures::pixelAt(r.pixels, 15, 10), {255, 0, 0}, 40, "top-right");
    expectNear(fixtures::pixelAt(r.pixels, 5, 30), {255, 255, 255}, 40, "bottom-left");
    expectNear(fixtures::pixelAt(r.pixels, 15, 30), {0, 255, 0}, 40, "bottom-right");

    DecodeOptions asStored;
    asStored.applyOrientation = false;
    // With applyOrientation off, the stored 40 by 20 layout comes back unchanged.
    const DecodeResult raw = decodeImage(jpeg.data(), jpeg.size(), asStored);
    EXPECT_EQ(raw.pixels.width, 40);
    EXPECT_EQ(raw.pixels.height, 20);
}

TEST(Codecs, SixteenBitPngKeepsItsDepth) {
    const Bytes png = fixtures::png16(256, 2);
    const DecodeResult r = decodeImage(png.data(), png.size());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(r.pixels.format, PixelBuffer::Format::RGBA16);
    // RGBA16 holds four 16-bit values per pixel, so index 4 is the second pixel's red and 255 * 4
    // is column 255's red.
    const auto* p = reinterpret_cast<const std::uint16_t*>(r.pixels.data.data());
    // Values that 8 bits could not hold come back exactly.
    EXPECT_EQ(p[0], 1000);
    EXPECT_EQ(p[4], 1200);
    EXPECT_EQ(p[1], 0x1234);
    EXPECT_EQ(p[2], 0xFEDC);
    // The PNG has no alpha, so it comes back fully opaque.
    EXPECT_EQ(p[3], 0xFFFF);
    // 1000 + 200 * 255 = 52000, which is under the cap.
    EXPECT_EQ(p[255 * 4], 52000);
}

TEST(Codecs, CmykJpegComesOutAsRgb) {
    // Full cyan ink, nothing else: roughly (0, 255, 255).
    const Bytes jpeg = fixtures::cmykJpeg(16, 16, 1.0, 0.0, 0.0, 0.0);
    const DecodeResult r = decodeImage(jpeg.data(), jpeg.size());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // A tolerance of 12 allows for the CMYK-to-RGB conversion and JPEG loss.
    expectNear(fixtures::pixelAt(r.pixels, 8, 8), {0, 255, 255}, 12, "cyan");
    const Bytes black = fixtures::cmykJpeg(16, 16, 0.0, 0.0, 0.0, 1.0);
    const DecodeResult k = decodeImage(black.data(), black.size());
    ASSERT_TRUE(k.ok());
    expectNear(fixtures::pixelAt(k.pixels, 8, 8), {0, 0, 0}, 12, "black");
}

TEST(Codecs, RawDngDevelopsFlatAndUpright) {
    const Bytes dng = fixtures::dng(64, 48, 20000);
    ASSERT_FALSE(dng.empty());
    const DecodeResult r = decodeRawImage(dng.data(), dng.size());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.format, ImageFormat::RAW);
    EXPECT_EQ(r.pixels.format, PixelBuffer::Format::RGBA16);
    EXPECT_EQ(r.pixels.width, 64);
    EXPECT_EQ(r.pixels.height, 48);
    // A flat grey sensor at about 30 % comes out neutral and unbrightened.
    const auto c = fixtures::pixelAt(r.pixels, 32, 24);
    // Neutral means red and blue lie within 6 of green on the 8-bit scale that pixelAt returns.
    EXPECT_NEAR(c[0], c[1], 6);
    EXPECT_NEAR(c[2], c[1], 6);
    // sRGB of 20000/65535 linear is about 151 of 255; an automatic boost would push it far higher.
    EXPECT_NEAR(c[1], 151, 20);

    const Bytes turned = fixtures::dng(64, 48, 20000, 6);
    const DecodeResult t = decodeRawImage(turned.data(), turned.size());
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    // Orientation 6 must swap the sides to 48 by 64, as it does for JPEG.
    EXPECT_EQ(t.pixels.width, 48);
    EXPECT_EQ(t.pixels.height, 64);
}

TEST(Codecs, DamagedFilesOfEveryKindFailCleanly) {
    const PixelBuffer src = fixtures::quadrants(64, 48);
    std::vector<std::pair<std::string, Bytes>> files;
    for (const FormatCase& c : kFormats) files.emplace_back(name(c.format), encodeImage(src, c.format, {}));
    files.emplace_back("CMYK JPEG", fixtures::cmykJpeg(64, 48, 0.2, 0.4, 0.6, 0.1));
    files.emplace_back("16-bit PNG", fixtures::png16(64, 48));
    for (const auto& [label, bytes] : files) {
        // Each file is cut to half its size, then to 40, 12 and 3 bytes. The min keeps each cut
        // inside files shorter than 40 bytes.
        for (std::size_t keep : {bytes.size() / 2, std::size_t(40), std::size_t(12), std::size_t(3)}) {
            const Bytes cut(bytes.begin(), bytes.begin() + std::min(keep, bytes.size()));
            const DecodeResult r = decodeImage(cut.data(), cut.size());
            EXPECT_FALSE(r.ok()) << label << " truncated to " << keep;
            // A failure has to carry both a failure kind and a message.
            EXPECT_NE(r.failure, DecodeFailure::None) << label;
            EXPECT_FALSE(r.message.isEmpty()) << label;
        }
        // Garbage over everything after the signature.
        Bytes garbage = bytes;
        // The first 8 bytes are kept; every later byte i becomes i * 37 + 11, wrapped to a byte.
        for (std::size_t i = 8; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
        EXPECT_FALSE(decodeImage(garbage.data(), garbage.size()).ok()) << label << " with garbage body";
        // Flipped bytes inside the data may still decode, but must never crash.
        Bytes flipped = bytes;
        // Every seventh byte from a third of the way in is XORed with 0x5A. The result is ignored;
        // only a crash would fail the test.
        for (std::size_t i = flipped.size() / 3; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
        (void)decodeImage(flipped.data(), flipped.size());
    }
    const Bytes dng = fixtures::dng(32, 32, 1000);
    const Bytes cutDng(dng.begin(), dng.begin() + dng.size() / 2);
    EXPECT_FALSE(decodeRawImage(cutDng.data(), cutDng.size()).ok());
    // A null pointer with zero size has to be reported, not dereferenced.
    EXPECT_FALSE(decodeImage(nullptr, 0).ok());
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    // Five bytes of text match no signature, so the failure kind is UnknownFormat, not a decode
    // error.
    EXPECT_EQ(decodeImage(text.data(), text.size()).failure, DecodeFailure::UnknownFormat);
}

TEST(Codecs, SizeIsCheckedFromTheHeaderBeforeDecoding) {
    DecodeOptions small;
    small.maxSide = 40;
    // Only the width of 48 exceeds the 40 limit.
    const PixelBuffer src = fixtures::quadrants(48, 16);
    for (const FormatCase& c : kFormats) {
        const Bytes bytes = encodeImage(src, c.format, {});
        const DecodeResult r = decodeImage(bytes.data(), bytes.size(), small);
        EXPECT_EQ(r.failure, DecodeFailure::TooLarge) << name(c.format) << ": " << r.message.toStdString();
        // The refusal has to come before any pixel buffer is filled.
        EXPECT_TRUE(r.pixels.data.empty()) << name(c.format);
    }
    const Bytes dng = fixtures::dng(48, 24, 1000);  // LibRaw refuses sides under 22
    EXPECT_EQ(decodeRawImage(dng.data(), dng.size(), small).failure, DecodeFailure::TooLarge);
}

TEST(Codecs, ACapOnPixelsCoversEveryBitmapADecoderMakes) {
    // A 1 x 1 frame on a 30000 x 30000 screen: the screen is what a decode
    // allocates, and what the header reports.
    const QByteArray screen = picturebomb::gifScreen(30000, 30000);
    const auto* data = reinterpret_cast<const std::uint8_t*>(screen.constData());
    const std::size_t size = std::size_t(screen.size());
    // The properties come from the header alone, so they report the screen size without a decode.
    const auto props = readImageFileProperties(data, size);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->pixelWidth, 30000);
    EXPECT_EQ(props->pixelHeight, 30000);
    DecodeOptions capped;
    // 100 million is under 30000 * 30000 = 900 million pixels.
    capped.maxPixels = 100e6;
    const DecodeResult r = decodeImage(data, size, capped);
    EXPECT_EQ(r.failure, DecodeFailure::TooLarge);
    EXPECT_TRUE(r.pixels.data.empty());
    EXPECT_TRUE(r.message.contains(QStringLiteral("30000 \u00d7 30000 pixels"))) << r.message.toStdString();
    // Every format's own header check takes the same cap.
    capped.maxPixels = 48 * 16 - 1;
    const PixelBuffer src = fixtures::quadrants(48, 16);
    for (const FormatCase& c : kFormats) {
        const Bytes bytes = encodeImage(src, c.format, {});
        EXPECT_EQ(decodeImage(bytes.data(), bytes.size(), capped).failure, DecodeFailure::TooLarge) << name(c.format);
    }
    // At exactly 768 the PNG decodes, so a picture equal to the cap is allowed.
    capped.maxPixels = 48 * 16;
    const Bytes png = encodeImage(src, ImageFormat::PNG, {});
    EXPECT_TRUE(decodeImage(png.data(), png.size(), capped).ok());
}

TEST(Codecs, HeadersClaimingMoreThanThirtyThousandPixelsAreRefused) {
    // A real limit case: headers patched to 40000 pixels wide, no pixel data behind them.
    Bytes jpeg = encodeImage(fixtures::quadrants(16, 16), ImageFormat::JPEG, {});
    // Finds the first baseline or progressive frame header. The marker (2 bytes), length (2),
    // precision (1) and height (2) come first, so the big-endian width sits at i + 7 and i + 8.
    // The loop bound keeps both inside the file.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 7] = 40000 >> 8;
            jpeg[i + 8] = 40000 & 0xFF;
            break;
        }
    DecodeResult r = decodeImage(jpeg.data(), jpeg.size());
    EXPECT_EQ(r.failure, DecodeFailure::TooLarge);
    EXPECT_TRUE(r.message.contains("30000")) << r.message.toStdString();

    Bytes bmp = encodeImage(fixtures::quadrants(16, 16), ImageFormat::BMP, {});
    // BMP width is a little-endian 32-bit field at offset 18. Its upper two bytes are already zero
    // for a width of 16, and 40000 fits in the lower two.
    bmp[18] = 40000 & 0xFF;
    bmp[19] = 40000 >> 8;
    EXPECT_EQ(decodeImage(bmp.data(), bmp.size()).failure, DecodeFailure::TooLarge);

    Bytes gif = encodeImage(fixtures::quadrants(16, 16), ImageFormat::GIF, {});
    // The GIF screen width is little-endian at bytes 6 and 7.
    gif[6] = 40000 & 0xFF;
    gif[7] = 40000 >> 8;
    EXPECT_EQ(decodeImage(gif.data(), gif.size()).failure, DecodeFailure::TooLarge);
}

TEST(Codecs, MetadataIsCopiedWithOrientationReset) {
    const Bytes jpeg = fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6);
    auto meta = ImageMetadata::readFromData(jpeg.data(), jpeg.size());
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->orientation(), 6);
    // A value set after reading has to reach every written file too.
    meta->setValue("Exif.Image.Make", "Quilmar Camera");
    const DecodeResult upright = decodeImage(jpeg.data(), jpeg.size());
    for (ImageFormat f : {ImageFormat::JPEG, ImageFormat::PNG, ImageFormat::TIFF, ImageFormat::WebP, ImageFormat::HEIC}) {
        EncodeOptions o;
        o.metadata = &*meta;
        // The pixels are already upright, so each writer is expected to store orientation 1, not
        // copy the 6.
        const Bytes out = encodeImage(upright.pixels, f, o);
        auto back = ImageMetadata::readFromData(out.data(), out.size());
        ASSERT_TRUE(back) << name(f);
        EXPECT_EQ(back->value("Exif.Image.Make"), "Quilmar Camera") << name(f);
        EXPECT_EQ(back->orientation(), 1) << name(f);
        // The next reader shows it as we wrote it: still 20 × 40.
        const DecodeResult again = decodeImage(out.data(), out.size());
        ASSERT_TRUE(again.ok()) << name(f);
        EXPECT_EQ(again.pixels.width, 20) << name(f);
        EXPECT_EQ(again.pixels.height, 40) << name(f);
    }
}

TEST(Codecs, EmbeddedProfilesAreConvertedToSrgb) {
    // sRGB primaries with a linear (gamma 1) curve: stored 128 is linear 0.5, which sRGB writes as 188.
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // The first call, with a null buffer, only reports the size; the second writes the profile
    // into icc.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes icc(size);
    cmsSaveProfileToMem(profile, icc.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(linear);

    const Bytes png = fixtures::pngWithProfile(8, 8, 128, icc);
    const DecodeResult r = decodeImage(png.data(), png.size());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const auto c = fixtures::pixelAt(r.pixels, 4, 4);
    // A tolerance of 3 covers rounding in the colour transform.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], 188, 3) << "channel " << k;
    EXPECT_EQ(c[3], 255);
}


// Every entry carries the fixed 1 January 1980 stamp in its local and central
// headers, whatever the clock says, so two writes of one scene are equal.
TEST(ZipPackage, EntriesCarryAFixedStampSoTheSameScenesGiveTheSameBytes) {
    const std::vector<codecs::ZipPackageEntry> entries = {
        {QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
        {QStringLiteral("3D/3dmodel.model"), QByteArray(4000, 'v')},
    };
    const QByteArray zip = codecs::zipPackage(entries);
    int local = 0, central = 0;
    // Every byte offset is tried as a little-endian signature. 0x04034b50 marks a local header and
    // 0x02014b50 a central directory header.
    for (qsizetype at = 0; at + 4 <= zip.size(); ++at) {
        const auto* p = reinterpret_cast<const uchar*>(zip.constData() + at);
        const quint32 sig = qFromLittleEndian<quint32>(p);
        // Time and date sit 10 bytes into a local header, 12 into a central one.
        const int offset = sig == 0x04034b50 ? 10 : sig == 0x02014b50 ? 12 : -1;
        if (offset < 0) continue;
        // A header found too near the end fails the test instead of reading past the buffer.
        ASSERT_LE(at + offset + 4, zip.size());
        EXPECT_EQ(qFromLittleEndian<quint16>(p + offset), 0) << "time";
        // A DOS date keeps the day in the low 5 bits and the month in the next 4, with the year
        // offset above. So (1 << 5) | 1 is day 1, month 1, offset 0, and a time of 0 is midnight.
        EXPECT_EQ(qFromLittleEndian<quint16>(p + offset + 2), (1 << 5) | 1) << "date";
        (sig == 0x04034b50 ? local : central) += 1;
    }
    // Two entries give two local and two central headers. Any other count means a header was
    // missed or a signature was matched inside entry data.
    EXPECT_EQ(local, 2);
    EXPECT_EQ(central, 2);
    // A second write of the same entries has to give the same bytes.
    EXPECT_EQ(codecs::zipPackage(entries), zip);
}

// A GIF keeps the picture's colours: exactly where it has no more than a
// palette holds (white stays 255, not the median cut's 248), and each palette
// entry is the mean of its pixels where it has more.
TEST(Codecs, GifKeepsThePicturesColours) {
    // Builds an RGBA8 picture by asking colourAt for each pixel's four channels.
    const auto filled = [](int w, int h, auto colourAt) {
        PixelBuffer px = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::array<int, 4> c = colourAt(x, y);
                for (int k = 0; k < 4; ++k) px.data[(std::size_t(y) * w + x) * 4 + k] = std::uint8_t(c[k]);
            }
        return px;
    };
    struct Case {
        const char* what;
        PixelBuffer picture;
        // Only the last case has 4096 colours, more than a palette holds, so it alone is allowed a
        // mean error.
        double tolerance;  // 0: exact; else the mean error allowed
    } cases[] = {
        {"white", filled(24, 16, [](int, int) { return std::array<int, 4>{255, 255, 255, 255}; }), 0},
        {"quadrants", fixtures::quadrants(48, 32), 0},
        {"odd greys", filled(40, 8, [](int x, int) { return std::array<int, 4>{3 + 6 * x, 255 - x, 1 + x, 255}; }), 0},
        {"white beside a hole",
         filled(20, 20, [](int x, int) { return x < 10 ? std::array<int, 4>{0, 0, 0, 0} : std::array<int, 4>{255, 255, 255, 255}; }),
         0},
        // 64 × 64 distinct colours: more than a palette, so they are reduced.
        {"smooth ramp", filled(64, 64, [](int x, int y) { return std::array<int, 4>{x * 4 + 3, y * 4 + 3, 255, 255}; }), 6},
    };
    for (const Case& c : cases) {
        const Bytes bytes = encodeImage(c.picture, ImageFormat::GIF, {});
        const DecodeResult r = decodeImage(bytes.data(), bytes.size());
        ASSERT_TRUE(r.ok()) << c.what;
        int worst = 0;
        double sum = 0;
        int counted = 0;
        for (int y = 0; y < c.picture.height; ++y)
            for (int x = 0; x < c.picture.width; ++x) {
                const std::size_t at = (std::size_t(y) * c.picture.width + x) * 4;
                // Pixels with alpha under 128 count as transparent. For them only the decoded
                // alpha is checked, and their colour is left out of the error.
                if (c.picture.data[at + 3] < 128) {
                    EXPECT_LT(int(r.pixels.data[at + 3]), 128) << c.what;
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    // This is the per-channel absolute error. worst judges the exact cases, and
                    // sum / counted the reduced one.
                    const int off = std::abs(int(r.pixels.data[at + k]) - int(c.picture.data[at + k]));
                    worst = std::max(worst, off);
                    sum += off;
                    ++counted;
                }
            }
        // Exact pictures to the last bit; a reduced one within a mean error.
        if (c.tolerance == 0) EXPECT_EQ(worst, 0) << c.what;
        else EXPECT_LE(sum / std::max(counted, 1), c.tolerance) << c.what;
    }
}
