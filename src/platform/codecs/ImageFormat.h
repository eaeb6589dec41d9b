#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

namespace codecs {

// The file formats the codecs read and write. RAW covers every camera RAW
// kind that LibRaw develops; it is only ever read.
enum class ImageFormat { Unknown, JPEG, PNG, HEIC, TIFF, GIF, WebP, BMP, RAW };

// Format by content (magic bytes). Camera RAW files mostly look like TIFF,
// so they are recognised here only when the signature is their own.
ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size);

// Format by file-name extension, case-insensitive ("jpg", "JPEG", "tif", "cr2"...).
ImageFormat imageFormatForExtension(const QString& extension);

// Lower-case name for messages ("JPEG", "PNG", ...).
const char* imageFormatName(ImageFormat format);

}  // namespace codecs
