#include "platform/codecs/BandEncoder.h"

#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/JpegErrors.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <png.h>
#include <string>

namespace codecs {

struct BandEncoder::State {
    ImageFormat format;
    int width = 0, height = 0, written = 0;
    std::vector<std::uint8_t> rgb;  // one row
    // PNG
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t> out;
    std::string error;
    // JPEG
    jpeg_compress_struct cinfo{};
    detail::JpegErrorManager err;
    bool jpegStarted = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    ~State() {
        if (png) png_destroy_write_struct(&png, &info);
        if (jpegStarted) jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

namespace {

void bandPngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* s = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    s->insert(s->end(), data, data + n);
}
void bandPngFlush(png_structp) {}
void bandPngError(png_structp png, png_const_charp msg) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = msg ? msg : "error";
    png_longjmp(png, 1);
}
void bandPngWarning(png_structp, png_const_charp) {}

}  // namespace

BandEncoder::BandEncoder(ImageFormat format, int width, int height, double quality) : s_(std::make_unique<State>()) {
    State* s = s_.get();
    s->format = format;
    s->width = width;
    s->height = height;
    if (width <= 0 || height <= 0) throw CodecError("image has no pixels");
    s->rgb.resize(std::size_t(width) * 3);
    if (format == ImageFormat::PNG) {
        s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s->error, bandPngError, bandPngWarning);
        if (!s->png) throw CodecError("PNG: out of memory");
        s->info = png_create_info_struct(s->png);
        if (!s->info) throw CodecError("PNG: out of memory");
        if (setjmp(png_jmpbuf(s->png))) throw CodecError("PNG: " + s->error);
        png_set_write_fn(s->png, &s->out, bandPngWrite, bandPngFlush);
        png_set_IHDR(s->png, s->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_sRGB_gAMA_and_cHRM(s->png, s->info, PNG_sRGB_INTENT_PERCEPTUAL);
        png_set_filter(s->png, 0, PNG_FILTER_UP);
        png_set_compression_level(s->png, 3);
        png_write_info(s->png, s->info);
        return;
    }
    if (format != ImageFormat::JPEG) throw CodecError("only PNG and JPEG are written in bands");
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = detail::jpegErrorExit;
    if (setjmp(s->err.jump)) throw CodecError(std::string("JPEG: ") + s->err.message);
    jpeg_create_compress(&s->cinfo);
    s->jpegStarted = true;
    jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
    s->cinfo.image_width = JDIMENSION(width);
    s->cinfo.image_height = JDIMENSION(height);
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, int(std::clamp(std::lround(quality * 100.0), 1L, 100L)), TRUE);
    jpeg_start_compress(&s->cinfo, TRUE);
}

BandEncoder::~BandEncoder() = default;

void BandEncoder::write(const std::uint8_t* rgba, int rows, std::size_t bytesPerRow) {
    State* s = s_.get();
    rows = std::min(rows, s->height - s->written);
    if (s->format == ImageFormat::PNG) {
        if (setjmp(png_jmpbuf(s->png))) throw CodecError("PNG: " + s->error);
    } else if (setjmp(s->err.jump)) {
        throw CodecError(std::string("JPEG: ") + s->err.message);
    }
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* src = rgba + std::size_t(r) * bytesPerRow;
        for (int x = 0; x < s->width; ++x)
            for (int k = 0; k < 3; ++k) s->rgb[std::size_t(x) * 3 + std::size_t(k)] = src[std::size_t(x) * 4 + std::size_t(k)];
        if (s->format == ImageFormat::PNG) {
            png_write_row(s->png, s->rgb.data());
        } else {
            JSAMPROW row[1] = {s->rgb.data()};
            jpeg_write_scanlines(&s->cinfo, row, 1);
        }
        ++s->written;
    }
}

std::vector<std::uint8_t> BandEncoder::finish() {
    State* s = s_.get();
    if (s->written != s->height) throw CodecError("the picture ended early");
    if (s->format == ImageFormat::PNG) {
        if (setjmp(png_jmpbuf(s->png))) throw CodecError("PNG: " + s->error);
        png_write_end(s->png, s->info);
        return std::move(s->out);
    }
    if (setjmp(s->err.jump)) throw CodecError(std::string("JPEG: ") + s->err.message);
    jpeg_finish_compress(&s->cinfo);
    return std::vector<std::uint8_t>(s->buffer, s->buffer + s->size);
}

}  // namespace codecs
