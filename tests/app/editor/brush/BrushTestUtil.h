#pragma once
// Reading masks, dabs and swatches back in the tests of the paint kernels.
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <QColor>
#include <QImage>

#include <array>
#include <cstring>

namespace brushtest {

// Plain values: masks and test colours read back as they were computed.
inline const imaging::RenderContext& dataContext() {
    static const imaging::RenderContext c(imaging::RenderOptions{false, false, 0});
    return c;
}

// Working value of the pixel whose centre is (x + 0.5, y + 0.5), y up.
inline std::array<float, 4> pixel(const imaging::Image& image, int x, int y) {
    return dataContext().readPixel(image, {x + 0.5, y + 0.5});
}

// A mask's coverage at a pixel (all four premultiplied channels carry it).
inline float coverage(const imaging::Image& mask, int x, int y) { return pixel(mask, x, y)[3]; }

// Float pixels of an image over a rectangle, for exact comparisons.
inline PixelBuffer floats(const imaging::Image& image, const imaging::Rect& rect) {
    return dataContext().render(image, rect, PixelBuffer::Format::RGBA32F, true);
}

inline bool samePixels(const imaging::Image& a, const imaging::Image& b, const imaging::Rect& rect) {
    const auto pa = floats(a, rect), pb = floats(b, rect);
    return pa.data.size() == pb.data.size() && std::memcmp(pa.data.data(), pb.data.data(), pa.data.size()) == 0;
}

// A uniform w x h image of plain values at the origin.
inline imaging::Image solid(int w, int h, std::array<float, 4> premultiplied) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Data;
    b.premultiplied = true;
    auto* f = reinterpret_cast<float*>(b.data.data());
    for (int i = 0; i < w * h; ++i) std::memcpy(f + i * 4, premultiplied.data(), 16);
    return imaging::Image::fromPixels(std::move(b));
}

// A swatch pixel in its own y-up coordinates.
inline QColor swatchPixel(const QImage& swatch, int x, int yUp) { return swatch.pixelColor(x, swatch.height() - 1 - yUp); }

}  // namespace brushtest
