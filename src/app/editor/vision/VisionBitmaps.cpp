/*
 * Turns Qt bitmaps into engine images by copying their rows into an RGBA8 PixelBuffer. Colour
 * bitmaps are tagged sRGB and premultiplied, and can be moved to an origin. Grey bitmaps are
 * spread into opaque RGBA with a data encoding, so their values stay raw coverage.
 */
#include "app/editor/vision/VisionBitmaps.h"

#include "platform/imaging/Geometry.h"
#include "platform/imaging/PixelBuffer.h"

#include <cstring>

namespace VisionBitmaps {

imaging::Image imageFromBitmap(const QImage& bitmap, imaging::Point origin) {
    if (bitmap.isNull()) return imaging::Image();
    // Converting first makes each source pixel four bytes, the same layout as the RGBA8 buffer.
    const QImage src = bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    PixelBuffer b = PixelBuffer::allocate(src.width(), src.height(), PixelBuffer::Format::RGBA8);
    b.premultiplied = true;
    b.encoding = PixelBuffer::Encoding::SRGB;
    for (int y = 0; y < src.height(); ++y)
        std::memcpy(b.data.data() + std::size_t(y) * b.bytesPerRow(), src.constScanLine(y), b.bytesPerRow());
    const imaging::Image image = imaging::Image::fromPixels(std::move(b));
    // The translation is skipped at the origin.
    if (origin.x == 0 && origin.y == 0) return image;
    return image.transformed(imaging::AffineTransform::translation(origin.x, origin.y));
}

imaging::Image maskFromGrey(const QImage& grey) {
    if (grey.isNull()) return imaging::Image();
    // An already grey bitmap is used as it stands, with no conversion.
    const QImage src = grey.format() == QImage::Format_Grayscale8 ? grey : grey.convertToFormat(QImage::Format_Grayscale8);
    PixelBuffer b = PixelBuffer::allocate(src.width(), src.height(), PixelBuffer::Format::RGBA8);
    b.premultiplied = true;
    b.encoding = PixelBuffer::Encoding::Data;
    for (int y = 0; y < src.height(); ++y) {
        const uchar* s = src.constScanLine(y);
        std::uint8_t* d = b.data.data() + std::size_t(y) * b.bytesPerRow();
        // The grey value fills R, G and B, and alpha is always 255: a value of 200 becomes (200,
        // 200, 200, 255).
        for (int x = 0; x < src.width(); ++x, d += 4) d[0] = d[1] = d[2] = s[x], d[3] = 255;
    }
    return imaging::Image::fromPixels(std::move(b));
}

}  // namespace VisionBitmaps
