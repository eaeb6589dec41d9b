#pragma once
#include "platform/codecs/ImageFormat.h"
#include "platform/imaging/PixelBuffer.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace codecs {

// The editor's limit on either side of an image, checked from the file's
// header before any pixel memory is allocated.
constexpr int kMaxImageSide = 30000;

// The largest image file the program reads (a 16-bit TIFF at the side limit
// is larger, but no camera or editor writes such files); a larger one is
// refused before a byte of it is read.
constexpr qint64 kMaxImageFileBytes = 2ll << 30;

enum class DecodeFailure {
    None,
    Unreadable,     // the file could not be read at all
    Refused,        // not a regular file, or over kMaxImageFileBytes: never read
    UnknownFormat,  // no decoder recognises the content
    Corrupt,        // damaged or truncated data
    TooLarge,       // a side exceeds the limit
    Cancelled,      // the caller stopped it between rows
};

struct DecodeOptions {
    bool applyOrientation = true;  // turn the pixels upright by the file's orientation tag
    int maxSide = kMaxImageSide;
    // The most pixels any bitmap the decoder makes may hold (a GIF's screen,
    // not only its frame); 0 for no limit beyond maxSide.
    double maxPixels = 0;
    // Asked while a decode runs (JPEG: between scans and rows); true ends it
    // with DecodeFailure::Cancelled.
    std::function<bool()> isCancelled;
};

// A decoded bitmap: top-down, un-premultiplied, sRGB-encoded (embedded colour
// profiles are converted to sRGB). 8-bit sources give RGBA8; deeper ones RGBA16.
struct DecodeResult {
    PixelBuffer pixels;
    ImageFormat format = ImageFormat::Unknown;
    int orientation = 1;  // the file's orientation tag (1 to 8), already applied when asked
    DecodeFailure failure = DecodeFailure::None;
    QString message;  // short English reason when failed, e.g. "image is larger than 30000 pixels on a side"

    bool ok() const { return failure == DecodeFailure::None && !pixels.isNull(); }
};

// Decodes JPEG, PNG, HEIC, TIFF, GIF (first frame), WebP (first frame) and BMP
// by content. RAW data is not developed here; see decodeRawImage.
DecodeResult decodeImage(const std::uint8_t* data, std::size_t size, const DecodeOptions& options = {});
// The *File forms read the file as SafeFileRead does: never blocking on a
// pipe or device, refusing anything but a regular file within kMaxImageFileBytes.
DecodeResult decodeImageFile(const QString& path, const DecodeOptions& options = {});

// Develops camera RAW data flat: no brightness or shadow boost, daylight
// (about 6500 K) white balance, sRGB, 16 bits per channel, orientation applied.
DecodeResult decodeRawImage(const std::uint8_t* data, std::size_t size, const DecodeOptions& options = {});
DecodeResult decodeRawImageFile(const QString& path, const DecodeOptions& options = {});

// The largest preview image embedded in a RAW file, decoded (no orientation applied,
// as the preview is stored). Used when the RAW data itself cannot be developed.
DecodeResult decodeRawEmbeddedPreview(const std::uint8_t* data, std::size_t size, const DecodeOptions& options = {});

// A quick first look, ahead of the full decode: at least `maxLongEdge` on the
// long side (or the full size when smaller), as small as the format makes
// cheap. JPEG decodes at 1/2, 1/4 or 1/8 by DCT scaling; other formats
// decode in full. Orientation as DecodeOptions says; fullWidth/fullHeight
// are the upright size the full decode will have.
struct ReducedDecodeResult : DecodeResult {
    int fullWidth = 0;
    int fullHeight = 0;
};
ReducedDecodeResult decodeReduced(const std::uint8_t* data, std::size_t size, int maxLongEdge,
                                  const DecodeOptions& options = {});
// A camera RAW file's embedded preview (itself DCT-scaled when a JPEG),
// turned upright like the developed image; fails when the file has none.
ReducedDecodeResult decodeRawReduced(const std::uint8_t* data, std::size_t size, int maxLongEdge,
                                     const DecodeOptions& options = {});
// By the file's extension: RAW files give their embedded preview.
ReducedDecodeResult decodeReducedFile(const QString& path, int maxLongEdge, const DecodeOptions& options = {});

}  // namespace codecs
