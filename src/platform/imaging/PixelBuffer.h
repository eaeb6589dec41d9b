#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A plain top-down bitmap: the hand-over format between the codecs and the
// imaging engine (decoders fill it, Image::fromPixels reads it; renders write it).
struct PixelBuffer {
    enum class Format { RGBA8, RGBA16, RGBA32F };
    // How the colour values are encoded: sRGB transfer curve, linear light,
    // or plain data that no colour management may touch (masks, probes).
    enum class Encoding { SRGB, Linear, Data };

    int width = 0;
    int height = 0;
    Format format = Format::RGBA8;
    Encoding encoding = Encoding::SRGB;
    bool premultiplied = false;
    std::vector<std::uint8_t> data;  // rows top-down, tightly packed, native-endian channels

    static std::size_t bytesPerPixel(Format f) {
        switch (f) {
        case Format::RGBA8: return 4;
        case Format::RGBA16: return 8;
        case Format::RGBA32F: return 16;
        }
        return 4;
    }
    std::size_t bytesPerRow() const { return std::size_t(width) * bytesPerPixel(format); }
    bool isNull() const { return width <= 0 || height <= 0 || data.size() < bytesPerRow() * std::size_t(height); }

    static PixelBuffer allocate(int w, int h, Format f) {
        PixelBuffer b;
        b.width = w;
        b.height = h;
        b.format = f;
        allocateZeroed(b.data, std::size_t(w) * std::size_t(h) * bytesPerPixel(f));
        return b;
    }
    // `bytes` zeroed bytes; a large block is asked for in huge pages, so
    // its first touch faults a few hundred times rather than tens of thousands.
    static void allocateZeroed(std::vector<std::uint8_t>& into, std::size_t bytes);
};
