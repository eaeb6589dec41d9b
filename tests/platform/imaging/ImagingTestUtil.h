#pragma once
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include "TestPaths.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstring>
#include <vector>

namespace imaging::testutil {

// A w x h 8-bit bitmap filled by fn(x, yTopDown) -> RGBA.
template <class Fn>
PixelBuffer bitmap8(int w, int h, Fn fn, PixelBuffer::Encoding enc = PixelBuffer::Encoding::SRGB,
                    bool premul = false) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    b.encoding = enc;
    b.premultiplied = premul;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<std::uint8_t, 4> c = fn(x, y);
            std::memcpy(b.data.data() + (std::size_t(y) * w + x) * 4, c.data(), 4);
        }
    return b;
}

// A w x h float bitmap of working values (linear, premultiplied).
template <class Fn>
PixelBuffer bitmapF(int w, int h, Fn fn) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Linear;
    b.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<float, 4> c = fn(x, y);
            std::memcpy(b.data.data() + (std::size_t(y) * w + x) * 16, c.data(), 16);
        }
    return b;
}

inline Image solidF(int w, int h, std::array<float, 4> c) {
    return Image::fromPixels(bitmapF(w, h, [&](int, int) { return c; }));
}

inline const std::uint8_t* px8(const PixelBuffer& b, int x, int yTopDown) {
    return b.data.data() + (std::size_t(yTopDown) * b.width + x) * 4;
}
inline const float* pxF(const PixelBuffer& b, int x, int yTopDown) {
    return reinterpret_cast<const float*>(b.data.data()) + (std::size_t(yTopDown) * b.width + x) * 4;
}

// Unmanaged, uncached: reads and renders values as plain data.
inline const RenderContext& plainContext() {
    static const RenderContext c(RenderOptions{false, false, 0});
    return c;
}
// Colour-managed, uncached.
inline const RenderContext& managedContext() {
    static const RenderContext c(RenderOptions{false, true, 0});
    return c;
}

// Working value of the pixel whose lower-left corner is (x, y), read as plain data.
inline std::array<float, 4> pixelAt(const Image& image, double x, double y) {
    return plainContext().readPixel(image, {x + 0.5, y + 0.5});
}
inline float redAt(const Image& image, double x, double y) { return pixelAt(image, x, y)[0]; }

// Red rises to the right, green upwards: a pixel's colour says where it came from.
inline Image ramps(int w, int h) {
    return Image::fromPixels(bitmapF(w, h, [&](int x, int yTop) {
        return std::array<float, 4>{(x + 0.5f) / w, (h - yTop - 0.5f) / h, 0.3f, 1};
    }));
}

inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Saves a rendering for a look at it; returns the path.
inline QString savePng(const PixelBuffer& b, const QString& name) {
    QImage img(b.data.data(), b.width, b.height, int(b.bytesPerRow()), QImage::Format_RGBA8888_Premultiplied);
    const QString path = TestPaths::buildDir() + "/imaging-" + name + ".png";
    img.copy().save(path);
    return path;
}

}  // namespace imaging::testutil
