#include "platform/codecs/CodecInternal.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

namespace codecs::detail {

// Qt's BMP reader covers every BMP variant (RLE, bit fields, palettes).
RawDecoded decodeBmp(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    // Qt fills a truncated uncompressed BMP silently; check the pixel array fits in the file.
    auto u16 = [&](std::size_t o) { return std::uint32_t(data[o]) | std::uint32_t(data[o + 1]) << 8; };
    auto u32 = [&](std::size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (size < 30) corrupt("BMP: truncated header");
    const std::uint32_t headerSize = u32(14);
    if (headerSize >= 40 && size >= 34) {
        const long long w = std::int32_t(u32(18)), h = std::int32_t(u32(22));
        const std::uint32_t bpp = u16(28), compression = u32(30);
        checkSize(w < 0 ? -w : w, h < 0 ? -h : h, options);
        if (compression == 0 || compression == 3 || compression == 6) {
            const unsigned long long rowBytes = (static_cast<unsigned long long>(w < 0 ? -w : w) * bpp + 31) / 32 * 4;
            const unsigned long long needed = u32(10) + rowBytes * static_cast<unsigned long long>(h < 0 ? -h : h);
            if (needed > size) corrupt("BMP: truncated pixel data");
        }
    }
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    const QSize sz = reader.size();
    if (!sz.isValid()) corrupt("BMP: damaged header");
    checkSize(sz.width(), sz.height(), options);
    QImage img;
    if (!reader.read(&img) || img.isNull()) corrupt("BMP: " + reader.errorString().toStdString());
    img = img.convertToFormat(QImage::Format_RGBA8888);
    RawDecoded out;
    out.pixels = PixelBuffer::allocate(img.width(), img.height(), PixelBuffer::Format::RGBA8);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.pixels.data.data() + std::size_t(y) * out.pixels.bytesPerRow(), img.constScanLine(y), out.pixels.bytesPerRow());
    return out;
}

}  // namespace codecs::detail
