/*
 * Builds inputs for the project tests: PNG bytes of a synthetic photo or a flat colour, a PNG
 * whose header promises far more pixels than it holds, and images rendered to 8-bit buffers so two
 * can be compared by their worst channel. The file helpers write bytes, creating parent folders
 * first, and read them back. snapshotTree captures a whole folder as a map from relative path to
 * content, so a tree can be compared with == before and after an operation. pythonParsesJson
 * checks a written file with an outside JSON parser. The functions keep no shared state.
 */
#pragma once
// Fixtures shared by the project package and project command tests.

#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"
#include "support/SyntheticPhoto.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace projecttest {

inline imaging::Image photo(int width, int height) {
    return imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(width, height));
}

// Un-premultiplied 8-bit sRGB pixels of the image over its own extent.
inline PixelBuffer pixels8(const imaging::Image& image) {
    // A fresh context for each call, with intermediate caching off, rendered over the image's
    // whole extent.
    imaging::RenderContext context(imaging::RenderOptions{.cacheIntermediates = false});
    return context.render(image, image.extent(), PixelBuffer::Format::RGBA8, false);
}

// The largest difference of one channel; -1 when the sizes differ.
inline int maxChannelDifference(const imaging::Image& a, const imaging::Image& b) {
    const PixelBuffer pa = pixels8(a);
    const PixelBuffer pb = pixels8(b);
    // Also -1 when the first render is null. Equal sizes give equal byte counts, so one index can
    // walk both buffers.
    if (pa.width != pb.width || pa.height != pb.height || pa.isNull()) return -1;
    int worst = 0;
    // Every byte counts, alpha included; for example, bytes 200 and 187 give 13.
    for (std::size_t i = 0; i < pa.data.size(); ++i) worst = std::max(worst, std::abs(int(pa.data[i]) - int(pb.data[i])));
    return worst;
}

inline QByteArray pngBytes(int width, int height) {
    const auto png = codecs::encodeImage(testsupport::makeSyntheticPhoto(width, height), codecs::ImageFormat::PNG);
    return QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
}

// A flat-colour PNG, to tell images apart by one pixel.
inline QByteArray solidPNG(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PixelBuffer buf = PixelBuffer::allocate(width, height, PixelBuffer::Format::RGBA8);
    // Steps four bytes per pixel (R, G, B, A) and sets alpha to 255, so every pixel is opaque.
    for (std::size_t i = 0; i < buf.data.size(); i += 4) {
        buf.data[i] = r;
        buf.data[i + 1] = g;
        buf.data[i + 2] = b;
        buf.data[i + 3] = 255;
    }
    const auto png = codecs::encodeImage(buf, codecs::ImageFormat::PNG);
    return QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
}

// A PNG whose header claims a huge picture but that holds no pixel data.
inline QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height) {
    // Bitwise CRC-32 over a chunk's type and body, as each PNG chunk carries. The term 0u - (c &
    // 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in
    // without a branch.
    auto crc32 = [](const QByteArray& data) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (char ch : data) {
            c ^= std::uint8_t(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // Big-endian 32-bit, the byte order PNG uses for lengths, sizes and CRCs.
    auto be32 = [](std::uint32_t v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    auto chunk = [&](const QByteArray& type, const QByteArray& body) {
        // Chunk layout is body length, type, body, then the CRC of type and body; the length is
        // not part of the CRC.
        return be32(std::uint32_t(body.size())) + type + body + be32(crc32(type + body));
    };
    const QByteArray ihdr = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // Signature, header, a short IDAT and the end marker: the structure is well formed, so a
    // reader that trusts the header's size sees a picture far larger than its data.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           chunk("IEND", {});
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    // mkpath's result is not checked, so a failure there shows up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncate drops older, longer content; true only when the file opened and every byte was
    // written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    // A missing or unreadable file yields an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every item under a folder: files by content, folders and links by kind and target.
inline QMap<QString, QByteArray> snapshotTree(const QString& root) {
    QMap<QString, QByteArray> out;
    // Hidden and System bring in dot-files and special entries; without FollowSymlinks the
    // iterator does not descend through linked folders.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Keys are relative to root, so trees at different places compare equal when their
        // contents match.
        const QString rel = QDir(root).relativeFilePath(path);
        // Links are tested first because QFileInfo::isDir follows the link, so a link to a folder
        // would otherwise be recorded as a folder.
        if (info.isSymLink())
            out[rel] = "link:" + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            out[rel] = "folder";
        else
            out[rel] = readBytes(path);
    }
    // QMap keeps keys sorted, so == compares two snapshots entry by entry, whatever order the
    // iterator found them in.
    return out;
}

// Whether python3's own JSON reader accepts the file.
inline bool pythonParsesJson(const QString& path, QString* output = nullptr) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool"), path});
    // A timeout after 30 seconds, or a python3 that cannot start, counts as not parsed and leaves
    // output untouched.
    if (!p.waitForFinished(30000)) return false;
    // Receives stderr, where json.tool reports the parse error; stdout holds the reformatted JSON
    // and is ignored.
    if (output) *output = QString::fromUtf8(p.readAllStandardError());
    // A crash counts as failure even if the exit code reads zero.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace projecttest
