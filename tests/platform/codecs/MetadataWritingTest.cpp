// What readers check in the tags we write: the types the standard gives,
// the chunks it names, and tags kept where the container has no IPTC block.
#include "CodecFixtures.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageMetadata.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace codecs;
using fixtures::Bytes;

namespace {

// True when the text's bytes appear anywhere in the file, so a four-letter PNG chunk name or a
// text key can be spotted without parsing chunks.
bool contains(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The file path goes after the arguments, and the output is trimmed so a single printed value
// compares directly, such as "300".
QString exiftool(const QStringList& args, const QString& path) {
    QString out;
    fixtures::run(QStringLiteral("exiftool"), args + QStringList{path}, &out);
    return out.trimmed();
}

// Real Exif read back from a small JPEG, plus a distinctive Make, so each test can tell whether
// the encoder carried the block through to the written file.
ImageMetadata cameraTags() {
    const Bytes jpeg = fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 1);
    std::optional<ImageMetadata> meta = ImageMetadata::readFromData(jpeg.data(), jpeg.size());
    EXPECT_TRUE(meta);
    meta->setValue("Exif.Image.Make", "Quilmar Camera");
    return *meta;
}

}  // namespace

TEST(MetadataWriting, ResolutionIsAnUnsignedRational) {
    // The checks rely on exiftool's reading of the file, so the test is skipped rather than failed
    // without it.
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) GTEST_SKIP() << "exiftool missing";
    QTemporaryDir dir;
    const ImageMetadata tags = cameraTags();
    for (ImageFormat f : {ImageFormat::JPEG, ImageFormat::WebP}) {
        EncodeOptions o;
        o.metadata = &tags;
        o.dpi = 300;
        const QString path = dir.filePath(QString::fromStdString("out." + std::string(imageFormatName(f))));
        ASSERT_TRUE(fixtures::writeFile(path, encodeImage(fixtures::quadrants(40, 20), f, o)));
        // Lists every validation warning, repeats included; a resolution written as a signed
        // rational would show up here as "rational64s".
        const QString warnings = exiftool({"-validate", "-warning", "-a"}, path);
        EXPECT_FALSE(warnings.contains("rational64s")) << imageFormatName(f) << ": " << warnings.toStdString();
        // -n prints the raw number, so 300 dpi reads as "300" with no unit text.
        EXPECT_EQ(exiftool({"-s3", "-n", "-XResolution"}, path), "300") << imageFormatName(f);
    }
}

TEST(MetadataWriting, PngCarriesExifInItsStandardChunk) {
    const ImageMetadata tags = cameraTags();
    EncodeOptions o;
    o.metadata = &tags;
    const Bytes png = encodeImage(fixtures::quadrants(40, 20), ImageFormat::PNG, o);
    EXPECT_TRUE(contains(png, "eXIf"));
    // The legacy text-chunk form of Exif must not be written beside or instead of the eXIf chunk.
    EXPECT_FALSE(contains(png, "Raw profile type exif"));
    // Before the image data, where the PNG standard wants it.
    const auto at = [&](const std::string& t) { return std::search(png.begin(), png.end(), t.begin(), t.end()); };
    // std::search gives the first occurrence of each name, so this compares where the eXIf chunk
    // and the first image data chunk start.
    EXPECT_LT(at("eXIf"), at("IDAT"));
    const std::optional<ImageMetadata> back = ImageMetadata::readFromData(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value("Exif.Image.Make"), "Quilmar Camera");
    EXPECT_TRUE(decodeImage(png.data(), png.size()).ok());
    // Unlike the other tests, the byte checks above still run when exiftool is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) return;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.png");
    ASSERT_TRUE(fixtures::writeFile(path, png));
    EXPECT_EQ(exiftool({"-s3", "-Make"}, path), "Quilmar Camera");
    EXPECT_FALSE(exiftool({"-validate", "-warning", "-a"}, path).contains("Raw profile")) ;
}

TEST(MetadataWriting, IptcKeywordsReachWebPAndHeicAsXmp) {
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) GTEST_SKIP() << "exiftool missing";
    QTemporaryDir dir;
    ImageMetadata tags = cameraTags();
    // WebP and HEIC get this IPTC keyword as XMP; JPEG is checked too.
    tags.setValue("Iptc.Application2.Keywords", "lighthouse");
    for (ImageFormat f : {ImageFormat::WebP, ImageFormat::HEIC, ImageFormat::JPEG}) {
        EncodeOptions o;
        o.metadata = &tags;
        const QString path = dir.filePath(QString::fromStdString("out." + std::string(imageFormatName(f))));
        ASSERT_TRUE(fixtures::writeFile(path, encodeImage(fixtures::quadrants(40, 20), f, o)));
        // With -s3 each tag found prints on its own line, so only the first value, from Keywords
        // or Subject, is compared.
        EXPECT_EQ(exiftool({"-s3", "-Keywords", "-Subject"}, path).split('\n').first(), "lighthouse")
            << imageFormatName(f);
    }
}
