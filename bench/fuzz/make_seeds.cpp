// Writes one small seed file per format for the decoder fuzzer.
#include "platform/codecs/ImageEncoder.h"
#include "../../tests/platform/codecs/BaselineJpegs.h"
#include "../../tests/platform/codecs/CodecFixtures.h"
#include "../../tests/support/PictureBomb.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const PixelBuffer px = fixtures::quadrants(24, 16, 200);
    auto put = [&](const char* dir, const char* name, const fixtures::Bytes& bytes) {
        QDir().mkpath(root + "/" + dir);
        fixtures::writeFile(root + "/" + dir + "/" + name, bytes);
    };
    using codecs::ImageFormat;
    const struct { const char* dir; ImageFormat f; } kinds[] = {
        {"jpeg", ImageFormat::JPEG}, {"png", ImageFormat::PNG}, {"tiff", ImageFormat::TIFF}, {"webp", ImageFormat::WebP},
        {"heic", ImageFormat::HEIC}, {"gif", ImageFormat::GIF},  {"bmp", ImageFormat::BMP}};
    for (const auto& k : kinds) put(k.dir, "plain", codecs::encodeImage(px, k.f, {}));
    put("jpeg", "orientation6", fixtures::jpegWithOrientation(px, 6));
    put("jpeg", "cmyk", fixtures::cmykJpeg(16, 16, 0.1, 0.5, 0.2, 0.3));
    put("png", "deep", fixtures::png16(16, 8));
    put("raw", "bayer.dng", fixtures::dng(32, 24, 12000, 6));
    put("metadata", "exif.jpg", fixtures::jpegWithOrientation(px, 3));
    // A picture bomb: a small file whose header names 6000 x 6000 pixels, for
    // the readers that must refuse it by its header, and inside a reply.
    const QByteArray bomb = picturebomb::png(6000, 6000);
    const fixtures::Bytes bombBytes(bomb.begin(), bomb.end());
    for (const char* dir : {"png", "sticker", "reduced"}) put(dir, "bomb.png", bombBytes);
    const QByteArray reply = "{\"data\":[{\"b64_json\":\"" + bomb.toBase64() + "\"}]}";
    put("reply", "bomb.json", fixtures::Bytes(reply.begin(), reply.end()));
    // Baseline files of every sampling, with and without restart intervals,
    // for the scan decoder (small: the 2 MP ones are the CI test's).
    for (const fixtures::JpegKind& k : fixtures::baselineJpegKinds())
        put("scan", (QString::fromLatin1(k.name).replace(' ', '-') + ".jpg").toLatin1().constData(),
            fixtures::baselineJpeg(k, 333, 229, 75));
    put("pngbytes", "seed", fixtures::Bytes{40, 30, 8, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    put("storedzip", "seed", fixtures::Bytes{0, 10, 4, 's', 'c', 'e', 'n', 'e', '.', 'u', 's', 'd', 'a', 1, 2, 3, 4});
    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
