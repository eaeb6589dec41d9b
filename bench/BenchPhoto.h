#pragma once
// The 24-megapixel JPEG the editor benchmarks open, written once per run into
// the program's private temporary folder.
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/Folders.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace benchphoto {

constexpr int kW = 6000, kH = 4000;  // 24 megapixels

// A photo-like picture: smooth gradients, soft shapes and a little noise, so
// the JPEG has realistic entropy.
inline const QString& path() {
    static const QString file = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        std::uint32_t seed = 99;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 29);  // 0..7
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                const int ring = ((x - 2500) * (x - 2500) + (y - 1800) * (y - 1800)) / 9000;
                d[0] = std::uint8_t(std::clamp(40 + x * 180 / kW + n, 0, 255));
                d[1] = std::uint8_t(std::clamp(60 + y * 150 / kH + (ring & 31) + n, 0, 255));
                d[2] = std::uint8_t(std::clamp(200 - (x + y) * 120 / (kW + kH) + n, 0, 255));
                d[3] = 255;
            }
        const QString name = Folders::makeTemporaryFile(QStringLiteral("editor-bench-"), QStringLiteral(".jpg"));
        codecs::EncodeOptions options;
        options.quality = 0.9;
        const auto bytes = codecs::encodeImage(p, codecs::ImageFormat::JPEG, options);
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
            std::fprintf(stderr, "could not write the benchmark photo\n");
        return name;
    }();
    return file;
}

}  // namespace benchphoto
