#pragma once
// The one part of the codecs that needs the imaging engine; kept in its own
// folder so the decoders proper build without it (the fuzz target does).
#include "platform/codecs/ImageDecoder.h"
#include "platform/imaging/TiledImage.h"

namespace imaging {
class RenderContext;
}

namespace codecs {

// A decode straight into the imaging engine's 8-bit tiles (with their
// reduced levels), upright when DecodeOptions says so.
struct TiledDecodeResult {
    imaging::TiledImage tiles;
    ImageFormat format = ImageFormat::Unknown;
    int orientation = 1;
    DecodeFailure failure = DecodeFailure::None;
    QString message;

    bool ok() const { return failure == DecodeFailure::None && !tiles.isEmpty(); }
};

// JPEG is decoded in strips straight into tiles, so its whole bitmap never
// exists beside them; other formats decode whole, are tiled and let go.
TiledDecodeResult decodeImageTiled(const std::uint8_t* data, std::size_t size, const imaging::RenderContext& context,
                                   const DecodeOptions& options = {});
TiledDecodeResult decodeImageFileTiled(const QString& path, const imaging::RenderContext& context,
                                       const DecodeOptions& options = {});

}  // namespace codecs
