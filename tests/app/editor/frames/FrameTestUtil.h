#pragma once
// Shared by the frame and text renderer tests: pictures made in code and
// pixel probes.

#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>

#include <array>
#include <cstdint>

#include "support/SyntheticPhoto.h"

namespace frametest {

inline const imaging::RenderContext& context() {
    static const imaging::RenderContext ctx;
    return ctx;
}

// 8-bit sRGB premultiplied RGBA of the pixel whose lower-left corner is (x, y), y up.
inline std::array<int, 4> pixel(const imaging::Image& image, double x, double y) {
    const auto p = context().readPixel8(image, imaging::Point{x + 0.5, y + 0.5});
    return {p[0], p[1], p[2], p[3]};
}

inline QImage toQImage(const imaging::Image& image) {
    const PixelBuffer b = context().render(image, image.extent());
    return QImage(b.data.data(), b.width, b.height, int(b.bytesPerRow()), QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

inline imaging::Image photo(int width, int height) {
    return imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(width, height));
}

// One flat opaque colour (8-bit sRGB values).
inline imaging::Image flat(int width, int height, int r, int g, int b) {
    return imaging::Image::constantColor(imaging::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1))
        .cropped(imaging::Rect(0, 0, width, height));
}

inline bool near(const std::array<int, 4>& got, const std::array<int, 4>& want, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

}  // namespace frametest
