#include "platform/codecs/ImageEncoder.h"

#include "platform/codecs/CodecInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace codecs {
namespace {

std::uint8_t linearToSrgb8(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
    return std::uint8_t(std::lround(s * 255.f));
}

std::uint8_t unit8(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return std::uint8_t(std::lround(v * 255.f));
}

}  // namespace

PixelBuffer toRGBA8(const PixelBuffer& in) {
    if (in.isNull()) return {};
    const bool linear = in.encoding == PixelBuffer::Encoding::Linear;
    if (in.format == PixelBuffer::Format::RGBA8 && !linear && !in.premultiplied) {
        PixelBuffer copy = in;
        copy.encoding = PixelBuffer::Encoding::SRGB;
        return copy;
    }
    PixelBuffer out = PixelBuffer::allocate(in.width, in.height, PixelBuffer::Format::RGBA8);
    const std::size_t n = std::size_t(in.width) * std::size_t(in.height);
    std::uint8_t* d = out.data.data();
    for (std::size_t i = 0; i < n; ++i, d += 4) {
        float c[4];
        switch (in.format) {
        case PixelBuffer::Format::RGBA8:
            for (int k = 0; k < 4; ++k) c[k] = in.data[i * 4 + k] / 255.f;
            break;
        case PixelBuffer::Format::RGBA16: {
            const auto* s = reinterpret_cast<const std::uint16_t*>(in.data.data()) + i * 4;
            for (int k = 0; k < 4; ++k) c[k] = s[k] / 65535.f;
            break;
        }
        case PixelBuffer::Format::RGBA32F: {
            const auto* s = reinterpret_cast<const float*>(in.data.data()) + i * 4;
            for (int k = 0; k < 4; ++k) c[k] = s[k];
            break;
        }
        }
        const float a = std::clamp(std::isfinite(c[3]) ? c[3] : 0.f, 0.f, 1.f);
        if (in.premultiplied) {
            for (int k = 0; k < 3; ++k) c[k] = a > 0.f ? c[k] / a : 0.f;
        }
        for (int k = 0; k < 3; ++k) d[k] = linear ? linearToSrgb8(c[k]) : unit8(c[k]);
        d[3] = unit8(a);
    }
    return out;
}

std::vector<std::uint8_t> encodeImage(const PixelBuffer& pixels, ImageFormat format, const EncodeOptions& options) {
    if (pixels.isNull()) throw CodecError("no pixels to encode");
    // Straight 8-bit pixels are encoded where they are: a copy would add a
    // whole bitmap to the export's peak.
    const bool asGiven = pixels.format == PixelBuffer::Format::RGBA8 &&
                         pixels.encoding != PixelBuffer::Encoding::Linear && !pixels.premultiplied;
    PixelBuffer converted;
    if (!asGiven) converted = toRGBA8(pixels);
    const PixelBuffer& rgba = asGiven ? pixels : converted;
    const double dpi = options.dpi && *options.dpi > 0 && std::isfinite(*options.dpi) ? *options.dpi : 0.0;
    const double quality = std::isfinite(options.quality) ? std::clamp(options.quality, 0.0, 1.0) : 0.9;

    // Tags to carry: the source's (made true for upright pixels) plus the resolution.
    std::optional<ImageMetadata> tags;
    if (options.metadata) {
        tags = *options.metadata;
        tags->prepareForUprightPixels(rgba.width, rgba.height);
    }
    const bool exifOnlyResolution = format == ImageFormat::WebP || format == ImageFormat::HEIC;
    if (dpi > 0 && (tags || exifOnlyResolution)) {
        if (!tags) tags = ImageMetadata();
        tags->setResolution(dpi);
    }

    std::vector<std::uint8_t> out;
    switch (format) {
    case ImageFormat::PNG: out = detail::encodePng(rgba, dpi); break;
    case ImageFormat::TIFF: out = detail::encodeTiff(rgba, dpi); break;
    case ImageFormat::BMP: return detail::encodeBmp(rgba, dpi);  // BMP carries no tags
    case ImageFormat::GIF: return detail::encodeGif(rgba);      // nor does GIF
    case ImageFormat::WebP: out = detail::encodeWebp(rgba, quality); break;
    case ImageFormat::HEIC:
        return detail::encodeHeif(rgba, quality, tags ? tags->exifBlob() : std::vector<std::uint8_t>{},
                                  tags ? tags->xmpPacket() : std::string());
    case ImageFormat::JPEG:
    case ImageFormat::RAW:
    case ImageFormat::Unknown: out = detail::encodeJpeg(rgba, quality, dpi); break;
    }
    if (tags && !tags->isEmpty()) tags->writeInto(out);
    return out;
}

}  // namespace codecs
