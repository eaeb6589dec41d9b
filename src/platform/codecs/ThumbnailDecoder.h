#pragma once
// Small pictures for grids of files: each format's cheapest source of
// pixels that still covers the cell.
#include "platform/codecs/ImageDecoder.h"

#include <QSize>

#include <functional>

namespace codecs {

// Where a thumbnail's pixels came from.
enum class ThumbnailSource {
    none,           // failed
    exifThumbnail,  // the small JPEG in a JPEG's EXIF block
    jpegScaled,     // the JPEG itself, DCT-scaled
    heifThumbnail,  // a thumbnail image stored in the HEIF file
    heifPlanes,     // the HEIF primary image, averaged down before colour conversion
    rawPreview,     // a camera RAW file's embedded preview
    streamed,       // PNG, GIF, TIFF rows summed into the small size as they arrive; WebP scaled by its decoder
    whole,          // a whole decode averaged down
};

struct ThumbnailDecodeResult : ReducedDecodeResult {
    ThumbnailSource source = ThumbnailSource::none;
    // "RGB", "Gray", "CMYK" or "Lab" as the header says; empty when it does not.
    QString colorModel;
};

// The picture upright as RGBA8, reduced as cheaply as the format allows
// while both sides stay at least the box's (or the picture's own when it is
// smaller): a JPEG's EXIF thumbnail or the smallest DCT scale that is large
// enough, a HEIF thumbnail that is large enough or else the primary image's
// planes averaged down, a RAW file's preview; PNG, GIF and TIFF rows are
// summed into the small size as they arrive and a still WebP is scaled by its
// decoder, so no format's whole bitmap exists (BMP and animated WebP, which
// decode whole, excepted). fullWidth/fullHeight are the upright stored size.
// `isCancelled` is asked between rows: true ends the decode with
// DecodeFailure::Cancelled.
ThumbnailDecodeResult decodeThumbnail(const std::uint8_t* data, std::size_t size, QSize box,
                                      const DecodeOptions& options = {},
                                      const std::function<bool()>& isCancelled = {});
// The memory decodeThumbnail takes at its peak for these bytes, whose stored
// size is `stored`: a progressive JPEG holds every coefficient of the whole
// picture whatever the scale it is reduced to; a format decoded whole, its
// whole bitmap.
double thumbnailDecodeBytes(const std::uint8_t* data, std::size_t size, QSize stored, QSize box);
// Reads the file once, as decodeImageFile does; RAW files by their extension.
ThumbnailDecodeResult decodeThumbnailFile(const QString& path, QSize box, const DecodeOptions& options = {},
                                          const std::function<bool()>& isCancelled = {});

// An RGBA8 or RGBA16 bitmap shrunk to `size` by averaging whole areas
// (colours weighted by alpha), as RGBA8.
PixelBuffer averageDown(const PixelBuffer& in, QSize size);

}  // namespace codecs
