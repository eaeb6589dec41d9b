/*
 * Decodes PNG bytes held in memory through libpng into an RGBA8 or RGBA16 pixel buffer, along with
 * any ICC profile and EXIF orientation. readFn feeds libpng from a MemoryReader. onError stores
 * libpng's message in PngState and longjmps back to the setjmp in decodePng, which reports it
 * through corrupt. PngState lives on the heap, so fields written after setjmp can still be read
 * after the jump. Its destructor frees libpng's structs on every way out.
 */
#include "platform/codecs/CodecInternal.h"

#include <memory>
#include <png.h>

namespace codecs::detail {
namespace {

void readFn(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // libpng asks for exact byte counts, so a short file raises a libpng error instead of reading
    // past the buffer.
    if (n > r->remaining()) png_error(png, "truncated PNG data");
    r->read(out, n);
}

struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    RawDecoded out;
    std::vector<png_bytep> rows;
    std::string error;
    long long width = 0, height = 0;
    bool sizeRefused = false;
    // Frees the read struct and both info structs however decodePng ends, including after a
    // longjmp.
    ~PngState() { png_destroy_read_struct(&png, &info, &endInfo); }
};

void onError(png_structp png, png_const_charp msg) {
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    s->error = msg ? msg : "PNG error";
    png_longjmp(png, 1);
}
// Warnings are dropped; only errors stop the decode.
void onWarning(png_structp, png_const_charp) {}

// An eXIf chunk may sit before or after the image data, so this is called with info and later with
// endInfo.
void readExif(PngState* s, png_infop info) {
    png_uint_32 n = 0;
    png_bytep exif = nullptr;
    if (info && png_get_eXIf_1(s->png, info, &n, &exif) && exif && n > 0) s->out.orientation = exifOrientation(exif, n);
}

}  // namespace

RawDecoded decodePng(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    auto st = std::make_unique<PngState>();
    PngState* s = st.get();
    MemoryReader reader{data, size};
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, onError, onWarning);
    if (!s->png) corrupt("PNG: out of memory");
    s->info = png_create_info_struct(s->png);
    s->endInfo = png_create_info_struct(s->png);
    if (!s->info || !s->endInfo) corrupt("PNG: out of memory");
    if (setjmp(png_jmpbuf(s->png))) {
        // A refused size goes to checkSize first, so it can be reported as a size problem rather
        // than as corruption.
        if (s->sizeRefused) checkSize(s->width, s->height, options);
        corrupt("PNG: " + s->error);
    }
    png_set_read_fn(s->png, &reader, readFn);
    // Our own limit is checked below; libpng's only guards what it allocates itself.
    png_set_user_limits(s->png, 0x7fffffffL, 0x7fffffffL);
    png_set_crc_action(s->png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    png_read_info(s->png, s->info);

    s->width = png_get_image_width(s->png, s->info);
    s->height = png_get_image_height(s->png, s->info);
    const long long width = s->width, height = s->height;
    // Checked right after the header, before any pixel memory is allocated.
    if (overLimit(width, height, options)) {
        s->sizeRefused = true;
        png_error(s->png, "bad size");
    }
    const int depth = png_get_bit_depth(s->png, s->info);
    const int colorType = png_get_color_type(s->png, s->info);

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLen = 0;
    if (png_get_iCCP(s->png, s->info, &name, &compression, &profile, &profileLen) && profile && profileLen > 0)
        s->out.icc.assign(profile, profile + profileLen);
    readExif(s, s->info);

    // Palette, low-bit grey and tRNS expand to full channels. With grey-to-RGB and the filler,
    // every row becomes four channels; for example 8-bit grey becomes RGBA with alpha 0xFF.
    png_set_expand(s->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s->png);
    const bool wide = depth == 16;
    png_set_filler(s->png, wide ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    if (wide) {
        const std::uint16_t probe = 1;
        // PNG stores 16-bit samples big-endian. On a little-endian host the probe's first byte is
        // 1, so libpng swaps them.
        if (*reinterpret_cast<const std::uint8_t*>(&probe) == 1) png_set_swap(s->png);  // to native byte order
    }
    // Lets png_read_image assemble Adam7 passes itself.
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    // Guards the buffer layout: each row must be exactly 4 or 8 bytes per pixel, so a 100-pixel
    // 16-bit row is 800 bytes.
    if (png_get_rowbytes(s->png, s->info) != std::size_t(width) * (wide ? 8 : 4)) png_error(s->png, "unexpected row layout");

    s->out.pixels = PixelBuffer::allocate(int(width), int(height), wide ? PixelBuffer::Format::RGBA16 : PixelBuffer::Format::RGBA8);
    s->rows.resize(std::size_t(height));
    // Row pointers aim into the single output buffer, so libpng writes pixels straight into it.
    for (long long y = 0; y < height; ++y) s->rows[std::size_t(y)] = s->out.pixels.data.data() + std::size_t(y) * s->out.pixels.bytesPerRow();
    png_read_image(s->png, s->rows.data());
    png_read_end(s->png, s->endInfo);
    // Only when no orientation other than 1 was found before the image data, an eXIf chunk after
    // it is tried.
    if (s->out.orientation == 1) readExif(s, s->endInfo);
    return std::move(s->out);
}

}  // namespace codecs::detail
