#pragma once
// Photo-like JPEG files for the collage and combine tests (smooth shading,
// a few hard edges, one dominant colour per photo), and a comparison of two
// 8-bit renders.

#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/PixelBuffer.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace compositefixtures {

// `tint` (0…255 each) dominates; a diagonal shade and a grid of darker bars give edges.
inline PixelBuffer photo(int w, int h, int r, int g, int b) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double shade = 0.75 + 0.25 * (double(x) / w + double(y) / h) / 2;
            const bool bar = (x / std::max(1, w / 12)) % 4 == 0 && (y / std::max(1, h / 9)) % 3 == 1;
            const double k = bar ? shade * 0.55 : shade;
            std::uint8_t* px = p.data.data() + (std::size_t(y) * w + x) * 4;
            px[0] = std::uint8_t(std::lround(r * k));
            px[1] = std::uint8_t(std::lround(g * k));
            px[2] = std::uint8_t(std::lround(b * k));
            px[3] = 255;
        }
    return p;
}

inline bool writeJpeg(const QString& path, int w, int h, int r, int g, int b) {
    codecs::EncodeOptions o;
    o.quality = 0.95;
    const std::vector<std::uint8_t> bytes = codecs::encodeImage(photo(w, h, r, g, b), codecs::ImageFormat::JPEG, o);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

struct Difference {
    double mean = 0;  // per channel, 0…255
    int largest = 0;
};
// Only for buffers of the same size and format (RGBA8).
inline Difference compare(const PixelBuffer& a, const PixelBuffer& b) {
    Difference d;
    const std::size_t n = std::min(a.data.size(), b.data.size());
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int e = std::abs(int(a.data[i]) - int(b.data[i]));
        sum += e;
        d.largest = std::max(d.largest, e);
    }
    d.mean = n ? sum / double(n) : 0;
    return d;
}

}  // namespace compositefixtures
