#include "platform/codecs/HeifHevcFastDecoder.h"

#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace codecs::detail {
namespace {

// Above libheif's own HEVC decoder, so a context that has this one uses it.
constexpr int kPriority = 200;
// Less compressed data than this decodes faster on one thread than the
// threads take to start (stored thumbnails, grid tiles).
constexpr std::size_t kThreadedFrom = 256 * 1024;

heif_error ok() { return {heif_error_Ok, heif_suberror_Unspecified, "Success"}; }
heif_error failed(const char* why) { return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, why}; }

struct Decoder {
    // The NAL units with start codes, as FFmpeg reads a raw stream; a
    // start code takes the place of each length, so nothing grows.
    AVPacket* packet = av_packet_alloc();
    ~Decoder() { av_packet_free(&packet); }
};

const char* pluginName() { return "FFmpeg HEVC, threaded"; }
void noop() {}
int supports(heif_compression_format format) { return format == heif_compression_HEVC ? kPriority : 0; }

heif_error newDecoder(void** out) {
    auto* decoder = new (std::nothrow) Decoder;
    if (decoder && !decoder->packet) {
        delete decoder;
        decoder = nullptr;
    }
    *out = decoder;
    return decoder ? ok() : failed("out of memory");
}

void freeDecoder(void* d) { delete static_cast<Decoder*>(d); }

void setStrict(void*, int) {}

// libheif hands over NAL units each behind a 4-byte big-endian length.
heif_error pushData(void* d, const void* data, size_t size) {
    AVPacket* packet = static_cast<Decoder*>(d)->packet;
    const auto* p = static_cast<const std::uint8_t*>(data);
    const int before = packet->size;
    if (size > std::size_t(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE - before)) return failed("too much data");
    if ((before == 0 ? av_new_packet(packet, int(size)) : av_grow_packet(packet, int(size))) < 0)
        return failed("out of memory");
    std::uint8_t* to = packet->data + before;
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::size_t n = std::size_t(p[at]) << 24 | std::size_t(p[at + 1]) << 16 | std::size_t(p[at + 2]) << 8 |
                              std::size_t(p[at + 3]);
        if (n > size - at - 4) return failed("truncated NAL unit");
        to[at] = to[at + 1] = to[at + 2] = 0;
        to[at + 3] = 1;
        std::memcpy(to + at + 4, p + at + 4, n);
        at += 4 + n;
    }
    if (at != size) return failed("truncated NAL unit");
    return ok();
}

struct FFmpegFree {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    ~FFmpegFree() {
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

// The decoded frame as libheif's planes: YCbCr or monochrome, 8 to 16 bits.
heif_image* toHeifImage(const AVFrame* frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_HWACCEL |
                                 AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)) ||
        (desc->nb_components != 1 && !(desc->nb_components == 3 && (desc->flags & AV_PIX_FMT_FLAG_PLANAR))))
        return nullptr;
    const int depth = desc->comp[0].depth;
    if (depth < 8 || depth > 16) return nullptr;
    heif_colorspace space = heif_colorspace_monochrome;
    heif_chroma chroma = heif_chroma_monochrome;
    if (desc->nb_components == 3) {
        space = heif_colorspace_YCbCr;
        if (desc->log2_chroma_w == 1 && desc->log2_chroma_h == 1) chroma = heif_chroma_420;
        else if (desc->log2_chroma_w == 1 && desc->log2_chroma_h == 0) chroma = heif_chroma_422;
        else if (desc->log2_chroma_w == 0 && desc->log2_chroma_h == 0) chroma = heif_chroma_444;
        else return nullptr;
    }
    const int w = frame->width, h = frame->height;
    heif_image* image = nullptr;
    if (heif_image_create(w, h, space, chroma, &image).code != heif_error_Ok) return nullptr;
    const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    const int bytes = depth > 8 ? 2 : 1;
    for (int c = 0; c < desc->nb_components; ++c) {
        const int pw = c == 0 ? w : -((-w) >> desc->log2_chroma_w);
        const int ph = c == 0 ? h : -((-h) >> desc->log2_chroma_h);
        if (heif_image_add_plane(image, channels[c], pw, ph, depth).code != heif_error_Ok) {
            heif_image_release(image);
            return nullptr;
        }
        int stride = 0;
        std::uint8_t* to = heif_image_get_plane(image, channels[c], &stride);
        const int plane = desc->comp[c].plane;
        for (int y = 0; y < ph; ++y)
            std::memcpy(to + std::size_t(y) * std::size_t(stride),
                        frame->data[plane] + std::ptrdiff_t(y) * frame->linesize[plane], std::size_t(pw) * bytes);
    }
    // What the stream's own colour description says; the file's box, when
    // present, is read from the handle.
    if (frame->colorspace != AVCOL_SPC_UNSPECIFIED) {
        if (heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc()) {
            nclx->matrix_coefficients = heif_matrix_coefficients(frame->colorspace);
            nclx->color_primaries = heif_color_primaries(frame->color_primaries);
            nclx->transfer_characteristics = heif_transfer_characteristics(frame->color_trc);
            nclx->full_range_flag = frame->color_range == AVCOL_RANGE_JPEG;
            heif_image_set_nclx_color_profile(image, nclx);
            heif_nclx_color_profile_free(nclx);
        }
    }
    return image;
}

heif_error decodeImage(void* d, heif_image** out) {
    *out = nullptr;
    auto* decoder = static_cast<Decoder*>(d);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    if (!codec) return failed("no HEVC decoder");
    FFmpegFree ff;
    ff.context = avcodec_alloc_context3(codec);
    ff.frame = av_frame_alloc();
    if (!ff.context || !ff.frame) return failed("out of memory");
    AVPacket* packet = decoder->packet;
    if (packet->size <= 0) return failed("no image data");
    // One picture: its rows in wavefronts over the CPUs this process may use.
    ff.context->thread_type = FF_THREAD_SLICE;
    ff.context->thread_count = std::size_t(packet->size) >= kThreadedFrom ? 0 : 1;
    if (avcodec_open2(ff.context, codec, nullptr) < 0) return failed("the HEVC decoder does not open");
    const int sent = avcodec_send_packet(ff.context, packet);
    av_packet_unref(packet);
    if (sent < 0) return failed("the HEVC data does not decode");
    avcodec_send_packet(ff.context, nullptr);  // the end: hand out the picture
    if (avcodec_receive_frame(ff.context, ff.frame) < 0) return failed("the HEVC data does not decode");
    *out = toHeifImage(ff.frame);
    return *out ? ok() : failed("an HEVC layout this does not take");
}

const heif_decoder_plugin kPlugin = {
    3,           pluginName,  noop,        noop,        supports, newDecoder, freeDecoder, pushData, decodeImage,
    setStrict,   "ffmpeg-hevc-threaded",
};

}  // namespace

void useFastHevcDecoder(heif_context* ctx) {
    if (ctx && avcodec_find_decoder(AV_CODEC_ID_HEVC)) heif_register_decoder(ctx, &kPlugin);
}

}  // namespace codecs::detail
