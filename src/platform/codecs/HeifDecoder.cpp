#include "platform/codecs/CodecInternal.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace codecs::detail {
namespace {

struct HeifDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
    void operator()(heif_image* i) const { heif_image_release(i); }
};

void check(const heif_error& e) {
    if (e.code != heif_error_Ok) corrupt(std::string("HEIF: ") + (e.message ? e.message : "decoding failed"));
}

}  // namespace

RawDecoded decodeHeif(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    std::unique_ptr<heif_context, HeifDeleter> ctx(heif_context_alloc());
    if (!ctx) corrupt("HEIF: out of memory");
    heif_context_set_maximum_image_size_limit(ctx.get(), options.maxSide);
    const heif_error readErr = heif_context_read_from_memory_without_copy(ctx.get(), data, size, nullptr);
    if (readErr.code == heif_error_Memory_allocation_error) throw DecodeAbort(DecodeFailure::TooLarge, "HEIF: image too large");
    check(readErr);
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_get_primary_image_handle(ctx.get(), &rawHandle));
    std::unique_ptr<heif_image_handle, HeifDeleter> handle(rawHandle);
    checkSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()), options);

    RawDecoded out;
    const heif_color_profile_type profileType = heif_image_handle_get_color_profile_type(handle.get());
    if (profileType == heif_color_profile_type_prof || profileType == heif_color_profile_type_rICC) {
        const std::size_t n = heif_image_handle_get_raw_color_profile_size(handle.get());
        if (n > 0 && n < (64u << 20)) {
            out.icc.resize(n);
            if (heif_image_handle_get_raw_color_profile(handle.get(), out.icc.data()).code != heif_error_Ok) out.icc.clear();
        }
    }

    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const bool deep = bits > 8;
    heif_image* rawImage = nullptr;
    // libheif applies the file's rotation and mirroring boxes itself.
    check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                            deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, nullptr));
    std::unique_ptr<heif_image, HeifDeleter> image(rawImage);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    checkSize(w, h, options);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane) corrupt("HEIF: no pixel data");
    out.pixels = PixelBuffer::allocate(w, h, deep ? PixelBuffer::Format::RGBA16 : PixelBuffer::Format::RGBA8);
    const std::size_t rowBytes = out.pixels.bytesPerRow();
    if (stride < 0 || std::size_t(stride) < rowBytes) corrupt("HEIF: bad pixel layout");
    const int planeBits = deep ? heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) : 8;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* dst = out.pixels.data.data() + std::size_t(y) * rowBytes;
        const std::uint8_t* src = plane + std::size_t(y) * std::size_t(stride);
        if (!deep) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        // Little-endian samples of `planeBits` significant bits, widened to 16.
        auto* d16 = reinterpret_cast<std::uint16_t*>(dst);
        const int shift = 16 - (planeBits > 0 && planeBits <= 16 ? planeBits : 16);
        for (int i = 0; i < w * 4; ++i) {
            std::uint32_t v = std::uint32_t(src[2 * i]) | std::uint32_t(src[2 * i + 1]) << 8;
            v <<= shift;
            if (shift > 0) v |= v >> (16 - shift);
            d16[i] = std::uint16_t(std::min<std::uint32_t>(v, 0xFFFF));
        }
    }
    out.orientationApplied = true;
    return out;
}

}  // namespace codecs::detail
