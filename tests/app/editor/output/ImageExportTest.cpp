/*
 * Exercises FileHandlingManager's pixel export for seven MIME types. Each export is written into a
 * temporary folder and checked with outside tools (identify and convert from ImageMagick,
 * exiftool, exiv2 and per-format info programs) and with the project's own decoder. The tests
 * cover acceptance by those readers, quality, each format's resolution field, carried metadata
 * with the orientation reset, preserved dates, and error domains, codes and texts. They also check
 * that a failed export leaves the target folder as it was. Later tests go through the imaging
 * engine with decoded and infinite images and the JPEG preview, and one checks why
 * RAWImportManager refuses a file.
 */
#include "platform/codecs/CodecFixtures.h"

#include "TestPaths.h"
#include "app/editor/output/OutputTestSupport.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageMetadata.h"
#include "platform/system/ErrnoText.h"
#include "support/FileSizeLimit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

namespace fhm = FileHandlingManager;
using fixtures::Bytes;

namespace {

// One row per output type: the export MIME type, the file extension, and how an outside reader
// checks the written file. The reader's output is whitespace-collapsed before expect is searched
// for in it.
struct Kind {
    const char* mime;
    const char* ext;
    const char* reader;  // a third-party program that must accept the file
    QStringList args;    // the file path is appended
    const char* expect;  // text the reader prints for a good file
};

// Every row expects the 48×32 size of the quadrants fixture. The identify rows print format, width
// and height through -format, while the other readers print their own layouts, so only a fragment
// is matched.
const Kind kKinds[] = {
    {"image/jpeg", "jpg", "identify", {"-format", "%m %w %h"}, "JPEG 48 32"},
    {"image/png", "png", "identify", {"-format", "%m %w %h"}, "PNG 48 32"},
    {"image/heic", "heic", "heif-info", {}, "48x32"},
    {"image/tiff", "tif", "tiffinfo", {}, "Image Width: 48 Image Length: 32"},
    {"image/bmp", "bmp", "identify", {"-format", "%m %w %h"}, "BMP3 48 32"},
    {"image/gif", "gif", "identify", {"-format", "%m %w %h"}, "GIF 48 32"},
    {"image/webp", "webp", "webpinfo", {}, "Width: 48"},
};

// Lists every entry, hidden ones included, so that hidden leftovers beside the targets are counted
// as well.
QStringList entries(const QString& dir) { return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden); }

}  // namespace

TEST(ImageExport, EveryFormatIsAcceptedByAThirdPartyReader) {
    QTemporaryDir dir;
    const PixelBuffer px = fixtures::quadrants(48, 32);
    for (const Kind& k : kKinds) {
        const QString path = dir.filePath(QString("out.") + k.ext);
        // ASSERT ends the whole test on a throw, since nothing could be checked without the file;
        // the MIME type is streamed to name the failing row.
        ASSERT_NO_THROW(fhm::exportPixels(px, QUrl::fromLocalFile(path), k.mime, 0.9)) << k.mime;
        QString out;
        // The Kind row's arguments get the file path appended last, as its field comment requires.
        const int rc = fixtures::run(k.reader, k.args + QStringList{path}, &out);
        EXPECT_EQ(rc, 0) << k.reader << " rejected " << k.mime << ":\n" << out.toStdString();
        EXPECT_TRUE(out.simplified().contains(k.expect)) << k.mime << ":\n" << out.toStdString();
        // And ImageMagick reads the pixels back as we wrote them (HEIC is lossy, so loosely).
        QString pixel;
        // The fx expressions read the red channel at (36,24) and the blue at (12,24), scaled to
        // 0–255. In the 48×32 quadrants picture these fall in the bottom-right and bottom-left
        // quadrants, and the threshold of 200 leaves room for lossy codecs.
        fixtures::run("/usr/bin/convert", {path, "-colorspace", "sRGB", "-format", "%[fx:int(255*u.p{36,24}.r)] %[fx:int(255*u.p{12,24}.b)]", "info:"}, &pixel);
        const QStringList parts = pixel.trimmed().split(' ');
        ASSERT_EQ(parts.size(), 2) << k.mime << ": " << pixel.toStdString();
        EXPECT_GT(parts[0].toInt(), 200) << k.mime << " bottom-right red";
        EXPECT_GT(parts[1].toInt(), 200) << k.mime << " bottom-left blue";
    }
    // Each of the seven Kind rows writes one file under its own extension, so the count equals the
    // row count exactly when nothing else remains.
    EXPECT_EQ(entries(dir.path()).size(), 7);  // no temporary files left beside the targets
}

TEST(ImageExport, QualityChangesWhatTheReaderSees) {
    QTemporaryDir dir;
    // A busy picture, so that quality matters.
    PixelBuffer px = PixelBuffer::allocate(96, 96, PixelBuffer::Format::RGBA8);
    // Every fourth byte (alpha in RGBA8) is opaque. The colour bytes come from multiplying the
    // index by a large constant and keeping the bits above 13, which scatters the values so that
    // neighbouring pixels differ and compression cannot hide the quality setting.
    for (std::size_t i = 0; i < px.data.size(); ++i) px.data[i] = (i % 4 == 3) ? 255 : std::uint8_t((i * 2654435761u) >> 13);
    const QString low = dir.filePath("low.jpg"), high = dir.filePath("high.jpg");
    fhm::exportPixels(px, QUrl::fromLocalFile(low), "image/jpeg", 0.3);
    fhm::exportPixels(px, QUrl::fromLocalFile(high), "image/jpeg", 0.95);
    QString qLow, qHigh;
    // identify's %Q reports the JPEG quality ImageMagick reads from the file, so the arguments 0.3
    // and 0.95 must come out as 30 and 95.
    fixtures::run("identify", {"-format", "%Q", low}, &qLow);
    fixtures::run("identify", {"-format", "%Q", high}, &qHigh);
    EXPECT_EQ(qLow.trimmed(), "30");
    EXPECT_EQ(qHigh.trimmed(), "95");
    for (const char* mime : {"image/webp", "image/heic"}) {
        // mid(6) drops the leading "image/", giving "webp" or "heic" as the extension.
        const QString ext = QString(mime).mid(6);
        const QString a = dir.filePath("low." + ext), b = dir.filePath("high." + ext);
        fhm::exportPixels(px, QUrl::fromLocalFile(a), mime, 0.2);
        fhm::exportPixels(px, QUrl::fromLocalFile(b), mime, 0.95);
        // For these two types the check is on size instead: the file written at 0.95 must be more
        // than twice as large as the one written at 0.2.
        EXPECT_LT(exiftool("FileSize", a).toLongLong() * 2, exiftool("FileSize", b).toLongLong()) << mime;
    }
}

TEST(ImageExport, ResolutionIsWrittenInEachFormatsOwnField) {
    QTemporaryDir dir;
    const PixelBuffer px = fixtures::quadrants(48, 32);
    // Each format stores resolution in its own unit. JPEG, TIFF and the EXIF blocks of WebP and
    // HEIC use dots per inch, so 300 reads back as 300. PNG and BMP use pixels per metre, so 300
    // dpi becomes 300 / 0.0254 ≈ 11811.02, stored as 11811.
    struct Field {
        const char* mime;
        const char* ext;
        const char* tag;
        const char* at300;
    };
    const Field fields[] = {
        {"image/jpeg", "jpg", "JFIF:XResolution", "300"},     {"image/png", "png", "PNG:PixelsPerUnitX", "11811"},
        {"image/tiff", "tif", "IFD0:XResolution", "300"},     {"image/bmp", "bmp", "PixelsPerMeterX", "11811"},
        {"image/webp", "webp", "EXIF:XResolution", "300"},    {"image/heic", "heic", "EXIF:XResolution", "300"},
    };
    for (const Field& f : fields) {
        const QString with = dir.filePath(QString("dpi300.") + f.ext), zero = dir.filePath(QString("dpi0.") + f.ext);
        // Throughout this file the trailing arguments are the metadata source, keepMetadata,
        // preserveDate and dpi. Here there is no source and both flags are off, so only the
        // resolution differs between the two files.
        fhm::exportPixels(px, QUrl::fromLocalFile(with), f.mime, 0.9, std::nullopt, false, false, 300.0);
        fhm::exportPixels(px, QUrl::fromLocalFile(zero), f.mime, 0.9, std::nullopt, false, false, 0.0);
        EXPECT_EQ(exiftool(f.tag, with), f.at300) << f.mime;
        const QString none = exiftool(f.tag, zero);
        // With a dpi of 0 the tag may be missing or hold 0 or 1; all three are accepted as no
        // resolution.
        EXPECT_TRUE(none.isEmpty() || none == "0" || none == "1") << f.mime << " with dpi 0: " << none.toStdString();
    }
    // ImageMagick agrees for the common formats.
    QString res;
    fixtures::run("identify", {"-units", "PixelsPerInch", "-format", "%x", dir.filePath("dpi300.png")}, &res);
    // exiftool reads the stored integer, while identify converts pixels per metre back to inches:
    // 11811 × 0.0254 = 299.9994, hence the second accepted prefix.
    EXPECT_TRUE(res.startsWith("300") || res.startsWith("299.99")) << res.toStdString();
}

TEST(ImageExport, MetadataIsCarriedWithOrientationResetAndTheNewResolution) {
    QTemporaryDir dir;
    const QString source = dir.filePath("camera.jpg");
    // The source stores quadrants(40, 20) with EXIF orientation 6, so its stored pixels are
    // landscape, and a reader that honours the tag turns them to portrait.
    ASSERT_TRUE(fixtures::writeFile(source, fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6)));
    // Adds a make and a 72 dpi resolution, so the test can see the make carried over and the
    // resolution replaced.
    ASSERT_EQ(fixtures::run("exiftool", {"-q", "-overwrite_original", "-Make=Quilmar Camera", "-XResolution=72",
                                         "-YResolution=72", "-ResolutionUnit=inches", source}),
              0);
    // decodeImageFile applies the orientation, so upright holds pixels that need no further
    // rotation; that is why the exported tag must read 1.
    const codecs::DecodeResult upright = codecs::decodeImageFile(source);
    ASSERT_TRUE(upright.ok());
    for (const char* mime : {"image/jpeg", "image/png", "image/tiff", "image/webp", "image/heic"}) {
        const QString out = dir.filePath(QString("kept.") + QString(mime).mid(6));
        // The camera file itself is the metadata source, with keepMetadata on and a new resolution
        // of 300.
        fhm::exportPixels(upright.pixels, QUrl::fromLocalFile(out), mime, 0.9, QUrl::fromLocalFile(source), true, false, 300.0);
        EXPECT_EQ(exiftool("Make", out), "Quilmar Camera") << mime;
        EXPECT_EQ(exiftool("EXIF:Orientation", out), "1") << mime;  // the pixels are already upright
        EXPECT_EQ(exiftool("EXIF:XResolution", out), "300") << mime;
        if (QString(mime) == "image/heic") continue;  // the exiv2 tool of Debian 12 does not read HEIF
        QString tags;
        fixtures::run("exiv2", {"-q", "-pt", "-K", "Exif.Image.Make", "-K", "Exif.Image.Orientation", out}, &tags);
        EXPECT_TRUE(tags.contains("Quilmar Camera")) << mime << ": exiv2 says " << tags.toStdString();
        // exiv2 prints orientation 6 as "right, top", so its absence shows the source's rotation
        // tag did not come through unchanged.
        EXPECT_FALSE(tags.contains("right, top")) << mime << ": exiv2 says " << tags.toStdString();
    }
    // Without a source, keepMetadata changes nothing.
    const QString plain = dir.filePath("plain.jpg");
    fhm::exportPixels(upright.pixels, QUrl::fromLocalFile(plain), "image/jpeg", 0.9, std::nullopt, true);
    // An empty value means exiftool found no Make tag in a file exported without a source.
    EXPECT_TRUE(exiftool("Make", plain).isEmpty());
}

TEST(ImageExport, PreserveDateKeepsTheSourcesDateEvenWhenSavingOverIt) {
    QTemporaryDir dir;
    const PixelBuffer px = fixtures::quadrants(16, 16);
    const QString source = dir.filePath("source.png");
    fhm::exportPixels(px, QUrl::fromLocalFile(source), "image/png");
    // A fixed past date: any fresh write gets the current time, so a 2019 prefix can only come
    // from preservation.
    const QDateTime old = QDateTime::fromString("2019-05-04T10:20:30", Qt::ISODate);
    {
        QFile f(source);
        // Opening in Append mode leaves the content untouched, and setFileTime needs an open file;
        // the scope closes the file before the export reads its date.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QString copy = dir.filePath("copy.png");
    fhm::exportPixels(px, QUrl::fromLocalFile(copy), "image/png", 0.9, QUrl::fromLocalFile(source), false, true);
    EXPECT_TRUE(exiftool("FileModifyDate", copy).startsWith("2019:05:04 10:20:30")) << exiftool("FileModifyDate", copy).toStdString();
    // Here the file is saved over its own date source, so the old date must be read before the new
    // file replaces it, or the new file's own time would be copied.
    fhm::exportPixels(px, QUrl::fromLocalFile(source), "image/png", 0.9, QUrl::fromLocalFile(source), false, true);
    EXPECT_TRUE(exiftool("FileModifyDate", source).startsWith("2019:05:04 10:20:30"));
    const QString fresh = dir.filePath("fresh.png");
    fhm::exportPixels(px, QUrl::fromLocalFile(fresh), "image/png", 0.9, QUrl::fromLocalFile(source), false, false);
    // Same source with preserveDate off: the new file keeps its fresh modification time.
    EXPECT_FALSE(exiftool("FileModifyDate", fresh).startsWith("2019"));
}

TEST(ImageExport, AWrongTargetFolderFailsWithTheExportTextAndLeavesNothing) {
    QTemporaryDir dir;
    const PixelBuffer px = fixtures::quadrants(16, 16);
    for (const char* mime : {"image/jpeg", "image/png", "image/heic", "image/tiff", "image/bmp", "image/gif", "image/webp"}) {
        // Each type is tried once without and once with a resolution, since for GIF the two paths
        // report different errors.
        for (std::optional<double> dpi : {std::optional<double>(), std::optional<double>(300.0)}) {
            const QString target = dir.filePath("no-such-folder/out.img");
            try {
                fhm::exportPixels(px, QUrl::fromLocalFile(target), mime, 0.9, std::nullopt, false, false, dpi);
                ADD_FAILURE() << mime << " exported into a missing folder";
            } catch (const ExportError& e) {
                EXPECT_EQ(e.domain(), "Export");
                // Only GIF without a resolution reports its own code 4 and GIF text. Every other
                // combination, GIF with a resolution included, fails in the shared destination
                // step with code 5.
                const bool gifPath = QString(mime) == "image/gif" && !dpi;
                EXPECT_EQ(e.code(), gifPath ? 4 : 5) << mime;
                EXPECT_EQ(e.localizedDescription(), gifPath ? "GIF destination failed" : "Destination failed") << mime;
            }
        }
    }
    // A failed export into a missing folder must create neither that folder nor any partial file.
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(ImageExport, AFailedExportKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("keep.webp");
    ASSERT_TRUE(fixtures::writeFile(target, {'o', 'l', 'd'}));
    // WebP cannot hold a side over 16383 pixels; with a resolution the export must fail, not fall back.
    const PixelBuffer wide = PixelBuffer::allocate(17000, 2, PixelBuffer::Format::RGBA8);
    try {
        fhm::exportPixels(wide, QUrl::fromLocalFile(target), "image/webp", 0.9, std::nullopt, false, false, 300.0);
        ADD_FAILURE() << "oversized WebP with a resolution was written";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.code(), 5);
        EXPECT_EQ(e.localizedDescription(), "Destination failed");
    }
    // The three-byte file survives unchanged, and no temporary file remains beside it.
    EXPECT_EQ(fixtures::readFile(target), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(entries(dir.path()), QStringList{"keep.webp"});

    // Without a resolution the same picture is written as JPEG data under the chosen name.
    fhm::exportPixels(wide, QUrl::fromLocalFile(target), "image/webp", 0.9);
    const Bytes now = fixtures::readFile(target);
    // sniffImageFormat looks at the leading bytes, so it reports JPEG although the name ends in
    // .webp.
    EXPECT_EQ(codecs::sniffImageFormat(now.data(), now.size()), codecs::ImageFormat::JPEG);
    EXPECT_EQ(entries(dir.path()), QStringList{"keep.webp"});
}

// A write that fails (here: the file size limit, as on a full disk) says
// why after the export's own text, and leaves nothing behind.
TEST(ImageExport, AFailedWriteGivesTheSystemsReason) {
    QTemporaryDir dir;
    const PixelBuffer px = fixtures::quadrants(64, 64);
    struct Case {
        const char* mime;
        int code;
        const char* text;
    };
    // PNG fails in its finalize step with code 6, while GIF reports the failure under its own code
    // 4 and text.
    const Case cases[] = {{"image/png", 6, "Finalize failed: "}, {"image/gif", 4, "GIF finalize failed: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mime);
        try {
            // The limit lasts until the try block ends, so it covers only this export; writes
            // beyond it fail with EFBIG, whose system text must follow the export's own text.
            testsupport::FileSizeLimit limit(16);
            fhm::exportPixels(px, QUrl::fromLocalFile(dir.filePath("out")), c.mime, 0.9);
            ADD_FAILURE() << "written past the limit";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.code(), c.code);
            // errnoText(EFBIG) supplies the platform's wording, so the expected string is built
            // the same way instead of being spelled out.
            EXPECT_EQ(e.localizedDescription(), QString::fromLatin1(c.text) + errnoText(EFBIG));
        }
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(ImageExport, RenderFailuresGiveTheirCodes) {
    QTemporaryDir dir;
    struct Case {
        const char* mime;
        int code;
        const char* text;
    };
    const Case cases[] = {{"image/tiff", 2, "TIFF render failed"},
                          {"image/bmp", 3, "BMP render failed"},
                          {"image/gif", 4, "GIF render failed"},
                          {"image/webp", 7, "WebP render failed"}};
    for (const Case& c : cases) {
        try {
            // A default-constructed PixelBuffer gives nothing to render; with a resolution set,
            // each of these four types fails in its render step under a distinct code.
            fhm::exportPixels(PixelBuffer(), QUrl::fromLocalFile(dir.filePath("x")), c.mime, 0.9, std::nullopt, false, false, 300.0);
            ADD_FAILURE() << c.mime;
        } catch (const ExportError& e) {
            EXPECT_EQ(e.code(), c.code) << c.mime;
            EXPECT_EQ(e.localizedDescription(), c.text);
        }
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(ImageExport, JpegPreviewQualityIsClamped) {
    PixelBuffer px = PixelBuffer::allocate(64, 64, PixelBuffer::Format::RGBA8);
    // Opaque alpha and colour bytes i * 7, wrapping at 256, make a varied picture, so different
    // qualities give different bytes.
    for (std::size_t i = 0; i < px.data.size(); ++i) px.data[i] = (i % 4 == 3) ? 255 : std::uint8_t(i * 7);
    // Quality is clamped to 0.01–1.0, so values outside that range produce the same bytes as the
    // nearest bound.
    EXPECT_EQ(fhm::jpegPreviewData(px, 0.0), fhm::jpegPreviewData(px, 0.01));
    EXPECT_EQ(fhm::jpegPreviewData(px, 1.5), fhm::jpegPreviewData(px, 1.0));
    EXPECT_NE(fhm::jpegPreviewData(px, 0.2), fhm::jpegPreviewData(px, 0.9));
    // An empty buffer yields no value at all rather than an empty array.
    EXPECT_FALSE(fhm::jpegPreviewData(PixelBuffer(), 0.5));
    const auto data = fhm::jpegPreviewData(px, 0.5);
    ASSERT_TRUE(data);
    // FF D8 FF is the JPEG start-of-image marker followed by the first segment marker.
    EXPECT_TRUE(data->startsWith("\xFF\xD8\xFF"));
}

// ---- through the imaging engine

#include "app/editor/session/RAWImportManager.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"

TEST(ImageExport, DecodedImagesRoundTripThroughTheEngine) {
    QTemporaryDir dir;
    const QString source = dir.filePath("portrait.jpg");
    ASSERT_TRUE(fixtures::writeFile(source, fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6)));
    // loadCIImage applies the orientation tag, so the stored 40×20 picture comes back 20 wide and
    // 40 high.
    const std::optional<imaging::Image> image = FileHandlingManager::loadCIImage(QUrl::fromLocalFile(source));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent().width, 20);
    EXPECT_EQ(image->extent().height, 40);

    imaging::RenderContext context;
    // The PNG goes into the build folder instead of the temporary one, so it is still there after
    // the run.
    const QString out = TestPaths::buildDir() + "/export-roundtrip.png";
    FileHandlingManager::exportImage(*image, QUrl::fromLocalFile(out), context, "image/png");
    const codecs::DecodeResult back = codecs::decodeImageFile(out);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.pixels.width, 20);
    EXPECT_EQ(back.pixels.height, 40);
    // Upright: blue was the stored bottom-left and is now the top-left.
    const auto topLeft = fixtures::pixelAt(back.pixels, 5, 10);
    // Pixel (5, 10) lies inside the top-left quadrant of the 20×40 result, where red must be low
    // and blue strong.
    EXPECT_LT(topLeft[0], 40);
    EXPECT_GT(topLeft[2], 215);

    // The preview path through the render context must also yield decodable JPEG bytes with the
    // upright width.
    const std::optional<QByteArray> preview = FileHandlingManager::jpegPreviewData(*image, context, 0.8);
    ASSERT_TRUE(preview);
    const codecs::DecodeResult p = codecs::decodeImage(reinterpret_cast<const std::uint8_t*>(preview->constData()), std::size_t(preview->size()));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.pixels.width, 20);
}

TEST(ImageExport, AnInfiniteImageIsWrittenAsOnePixel) {
    QTemporaryDir dir;
    imaging::RenderContext context;
    const QString out = dir.filePath("pattern.png");
    // A constant colour has no finite extent; the export still succeeds and writes a single pixel.
    FileHandlingManager::exportImage(imaging::Image::constantColor(imaging::Color(1, 0, 0, 1)), QUrl::fromLocalFile(out), context,
                                     "image/png");
    QString size;
    fixtures::run("identify", {"-format", "%w %h", out}, &size);
    EXPECT_EQ(size.trimmed(), "1 1");
}

TEST(RawImport, LoadImageNamesWhyAFileIsRefused) {
    QTemporaryDir dir;
    Bytes gif = codecs::encodeImage(fixtures::quadrants(16, 16), codecs::ImageFormat::GIF, {});
    // Bytes 6 and 7 of a GIF hold the logical screen width, little-endian. 40000 is 0x9C40, so
    // byte 6 gets 0x40 and byte 7 gets 0x9C, claiming a width beyond the 30000 limit.
    gif[6] = 40000 & 0xFF;
    gif[7] = 40000 >> 8;
    const QString path = dir.filePath("huge.gif");
    ASSERT_TRUE(fixtures::writeFile(path, gif));
    QString why;
    // loadImage returns nothing for the oversized GIF and fills why with the reason.
    EXPECT_FALSE(RAWImportManager().loadImage(QUrl::fromLocalFile(path), &why));
    EXPECT_TRUE(why.contains("larger than 30000 pixels")) << why.toStdString();
    const QString dng = dir.filePath("shot.dng");
    // A small DNG must still develop, so the refusal above depends on size, not on the file being
    // RAW.
    ASSERT_TRUE(fixtures::writeFile(dng, fixtures::dng(64, 48, 30000)));
    const std::optional<imaging::Image> developed = RAWImportManager().loadImage(QUrl::fromLocalFile(dng));
    ASSERT_TRUE(developed);
    EXPECT_EQ(developed->extent().width, 64);
}
