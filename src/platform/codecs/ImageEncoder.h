#pragma once
#include "platform/codecs/ImageFormat.h"
#include "platform/codecs/ImageMetadata.h"
#include "platform/imaging/PixelBuffer.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace codecs {

// Failure of an encoder or of metadata writing; the message is plain English.
struct CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct EncodeOptions {
    double quality = 0.9;        // 0…1 for JPEG, HEIC and WebP; other formats are lossless
    std::optional<double> dpi;   // written in the format's own resolution field when > 0
    const ImageMetadata* metadata = nullptr;  // carried over onto the (upright) pixels
};

// Encodes the bitmap (any PixelBuffer format; converted to 8-bit sRGB) into a
// complete file in memory. GIF is one frame, quantised to 256 colours.
// Throws CodecError; WebP refuses images wider or taller than 16383 pixels.
std::vector<std::uint8_t> encodeImage(const PixelBuffer& pixels, ImageFormat format, const EncodeOptions& options = {});

// 8-bit, un-premultiplied, sRGB-encoded copy of any PixelBuffer.
PixelBuffer toRGBA8(const PixelBuffer& pixels);

}  // namespace codecs
