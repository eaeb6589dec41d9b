#pragma once
#include "platform/codecs/ImageMetadata.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace codecs {

// What an image file says about itself without decoding its pixels: its
// stored pixel size, colour model and tags.
struct ImageFileProperties {
    std::optional<int> pixelWidth;
    std::optional<int> pixelHeight;
    // The EXIF orientation tag (1 to 8) when the file has one.
    std::optional<int> orientation;
    // "RGB", "Gray", "CMYK" or "Lab"; empty when the header does not say.
    QString colorModel;
    ImageMetadata metadata;
};

// None when the data is not an image the codecs know.
std::optional<ImageFileProperties> readImageFileProperties(const std::uint8_t* data, std::size_t size);
// Reads the file as SafeFileRead does (regular files within kMaxImageFileBytes).
std::optional<ImageFileProperties> readImageFileProperties(const QString& path);

}  // namespace codecs
