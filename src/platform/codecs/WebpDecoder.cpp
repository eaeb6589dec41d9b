#include "platform/codecs/CodecInternal.h"

#include <cstring>
#include <webp/decode.h>
#include <webp/demux.h>

namespace codecs::detail {

RawDecoded decodeWebp(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    WebPData wd{data, size};
    WebPDemuxer* demux = WebPDemux(&wd);
    if (!demux) corrupt("WebP: damaged or truncated data");
    RawDecoded out;
    const std::uint32_t canvasW = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t canvasH = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    const std::uint32_t flags = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS);
    try {
        checkSize(canvasW, canvasH, options);
    } catch (...) {
        WebPDemuxDelete(demux);
        throw;
    }
    WebPChunkIterator chunk;
    if ((flags & ICCP_FLAG) && WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
        out.icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    if ((flags & EXIF_FLAG) && WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
        out.orientation = exifOrientation(chunk.chunk.bytes, chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    const bool animated = flags & ANIMATION_FLAG;
    WebPDemuxDelete(demux);

    out.pixels = PixelBuffer::allocate(int(canvasW), int(canvasH), PixelBuffer::Format::RGBA8);
    if (!animated) {
        const int stride = int(out.pixels.bytesPerRow());
        if (!WebPDecodeRGBAInto(data, size, out.pixels.data.data(), out.pixels.data.size(), stride))
            corrupt("WebP: damaged or truncated data");
        return out;
    }
    // Animated: the first frame as composed on the canvas.
    WebPAnimDecoderOptions opts;
    WebPAnimDecoderOptionsInit(&opts);
    opts.color_mode = MODE_RGBA;
    opts.use_threads = 0;
    WebPAnimDecoder* dec = WebPAnimDecoderNew(&wd, &opts);
    if (!dec) corrupt("WebP: damaged animation");
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    const bool ok = WebPAnimDecoderGetNext(dec, &frame, &timestamp) && frame;
    if (ok) std::memcpy(out.pixels.data.data(), frame, out.pixels.data.size());
    WebPAnimDecoderDelete(dec);
    if (!ok) corrupt("WebP: damaged animation frame");
    return out;
}

}  // namespace codecs::detail
