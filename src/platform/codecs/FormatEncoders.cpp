#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/JpegErrors.h"
#include "platform/codecs/TiffStream.h"

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <memory>
#include <unordered_map>
#include <png.h>
#include <webp/encode.h>

namespace codecs::detail {
namespace {

bool isOpaque(const PixelBuffer& px) {
    const std::size_t n = std::size_t(px.width) * px.height;
    for (std::size_t i = 0; i < n; ++i)
        if (px.data[i * 4 + 3] != 255) return false;
    return true;
}

int percent(double quality) { return int(std::clamp(std::lround(quality * 100.0), 1L, 100L)); }

// ---- JPEG

struct JpegWriteState {
    jpeg_compress_struct cinfo{};
    JpegErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row;
    ~JpegWriteState() { std::free(buffer); }
};

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const PixelBuffer& px, double quality, double dpi) {
    auto st = std::make_unique<JpegWriteState>();
    JpegWriteState* s = st.get();
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = jpegErrorExit;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(&s->cinfo);
        throw CodecError(std::string("JPEG: ") + s->err.message);
    }
    jpeg_create_compress(&s->cinfo);
    jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
    s->cinfo.image_width = JDIMENSION(px.width);
    s->cinfo.image_height = JDIMENSION(px.height);
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, percent(quality), TRUE);
    s->cinfo.optimize_coding = TRUE;
    if (dpi > 0) {
        s->cinfo.density_unit = 1;  // dots per inch
        const auto d = std::uint16_t(std::clamp(std::lround(dpi), 1L, 65535L));
        s->cinfo.X_density = d;
        s->cinfo.Y_density = d;
    }
    jpeg_start_compress(&s->cinfo, TRUE);
    s->row.resize(std::size_t(px.width) * 3);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        // JPEG has no alpha: transparent parts are composed over black.
        const std::uint8_t* src = px.data.data() + std::size_t(s->cinfo.next_scanline) * px.bytesPerRow();
        for (int x = 0; x < px.width; ++x) {
            const unsigned a = src[4 * x + 3];
            for (int k = 0; k < 3; ++k) s->row[3 * x + k] = std::uint8_t((src[4 * x + k] * a + 127) / 255);
        }
        JSAMPROW rows[1] = {s->row.data()};
        jpeg_write_scanlines(&s->cinfo, rows, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    return std::vector<std::uint8_t>(s->buffer, s->buffer + s->size);
}

// ---- PNG

namespace {
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t> out;
    std::string error;
    std::vector<png_bytep> rows;
    ~PngWrite() { png_destroy_write_struct(&png, &info); }
};
void pngWriteFn(png_structp png, png_bytep data, png_size_t n) {
    auto* w = static_cast<PngWrite*>(png_get_io_ptr(png));
    w->out.insert(w->out.end(), data, data + n);
}
void pngFlush(png_structp) {}
void pngError(png_structp png, png_const_charp msg) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->error = msg ? msg : "error";
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}
}  // namespace

std::vector<std::uint8_t> encodePng(const PixelBuffer& px, double dpi) {
    auto w = std::make_unique<PngWrite>();
    PngWrite* s = w.get();
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s, pngError, pngWarning);
    if (!s->png) throw CodecError("PNG: out of memory");
    s->info = png_create_info_struct(s->png);
    if (!s->info) throw CodecError("PNG: out of memory");
    if (setjmp(png_jmpbuf(s->png))) throw CodecError("PNG: " + s->error);
    png_set_write_fn(s->png, s, pngWriteFn, pngFlush);
    // An opaque picture gets no alpha channel: readers then treat it as the photo it is.
    const bool opaque = isOpaque(px);
    png_set_IHDR(s->png, s->info, png_uint_32(px.width), png_uint_32(px.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB_gAMA_and_cHRM(s->png, s->info, PNG_sRGB_INTENT_PERCEPTUAL);
    // One filter and a light deflate: on photos the "up" filter alone packs as
    // tightly as trying all five per row, at a third of the time; level 3
    // keeps the file within a few percent of level 6 in half the time.
    png_set_filter(s->png, 0, PNG_FILTER_UP);
    png_set_compression_level(s->png, 3);
    if (dpi > 0) {
        const auto ppm = png_uint_32(std::lround(dpi / 0.0254));
        png_set_pHYs(s->png, s->info, ppm, ppm, PNG_RESOLUTION_METER);
    }
    png_write_info(s->png, s->info);
    if (opaque) png_set_filler(s->png, 0, PNG_FILLER_AFTER);  // the rows stay RGBA; libpng drops the 4th byte
    s->rows.resize(std::size_t(px.height));
    for (int y = 0; y < px.height; ++y) s->rows[std::size_t(y)] = const_cast<png_bytep>(px.data.data() + std::size_t(y) * px.bytesPerRow());
    png_write_image(s->png, s->rows.data());
    png_write_end(s->png, s->info);
    return std::move(s->out);
}

// ---- TIFF

std::vector<std::uint8_t> encodeTiff(const PixelBuffer& px, double dpi) {
    std::vector<std::uint8_t> out;
    TiffMemory mem;
    mem.writeData = &out;
    TIFF* t = openTiffMemory(mem, "w");
    if (!t) throw CodecError("TIFF: " + (mem.error.empty() ? std::string("cannot create") : mem.error));
    const bool opaque = isOpaque(px);
    const std::uint16_t spp = opaque ? 3 : 4;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(px.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(px.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (!opaque) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (dpi > 0) {
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(dpi));
    }
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    std::vector<std::uint8_t> line(std::size_t(px.width) * spp);
    bool ok = true;
    for (int y = 0; y < px.height && ok; ++y) {
        const std::uint8_t* src = px.data.data() + std::size_t(y) * px.bytesPerRow();
        if (opaque)
            for (int x = 0; x < px.width; ++x) std::memcpy(&line[std::size_t(x) * 3], src + 4 * x, 3);
        else
            std::memcpy(line.data(), src, line.size());
        ok = TIFFWriteScanline(t, line.data(), std::uint32_t(y), 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(t);
    TIFFClose(t);
    if (!ok) throw CodecError("TIFF: " + (mem.error.empty() ? std::string("write failed") : mem.error));
    out.resize(mem.size);
    return out;
}

// ---- BMP

namespace {
void put16(std::vector<std::uint8_t>& v, std::uint32_t x) { v.push_back(std::uint8_t(x)); v.push_back(std::uint8_t(x >> 8)); }
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) { put16(v, x & 0xFFFF); put16(v, x >> 16); }
}  // namespace

std::vector<std::uint8_t> encodeBmp(const PixelBuffer& px, double dpi) {
    // Opaque pictures as plain 24-bit BMP; with transparency as 32-bit with an alpha mask (V4 header).
    const bool opaque = isOpaque(px);
    const std::uint32_t headerSize = opaque ? 40 : 108;
    const std::uint64_t rowBytes = opaque ? (std::uint64_t(px.width) * 3 + 3) / 4 * 4 : std::uint64_t(px.width) * 4;
    const std::uint64_t imageBytes = rowBytes * std::uint64_t(px.height);
    const std::uint64_t fileSize = 14 + headerSize + imageBytes;
    if (fileSize > 0xFFFFFFFFull) throw CodecError("BMP: image too large");
    const auto ppm = std::uint32_t(dpi > 0 ? std::lround(dpi / 0.0254) : 0);
    std::vector<std::uint8_t> v;
    v.reserve(std::size_t(fileSize));
    v.push_back('B');
    v.push_back('M');
    put32(v, std::uint32_t(fileSize));
    put32(v, 0);
    put32(v, 14 + headerSize);
    put32(v, headerSize);
    put32(v, std::uint32_t(px.width));
    put32(v, std::uint32_t(px.height));  // positive: rows bottom-up
    put16(v, 1);
    put16(v, opaque ? 24 : 32);
    put32(v, opaque ? 0 : 3);  // BI_RGB or BI_BITFIELDS
    put32(v, std::uint32_t(imageBytes));
    put32(v, ppm);
    put32(v, ppm);
    put32(v, 0);
    put32(v, 0);
    if (!opaque) {
        put32(v, 0x00FF0000);  // red
        put32(v, 0x0000FF00);  // green
        put32(v, 0x000000FF);  // blue
        put32(v, 0xFF000000);  // alpha
        put32(v, 0x73524742);  // 'sRGB'
        for (int i = 0; i < 12; ++i) put32(v, 0);  // endpoints and gamma, unused for sRGB
    }
    for (int y = px.height - 1; y >= 0; --y) {
        const std::uint8_t* s = px.data.data() + std::size_t(y) * px.bytesPerRow();
        const std::size_t start = v.size();
        for (int x = 0; x < px.width; ++x) {
            v.push_back(s[4 * x + 2]);
            v.push_back(s[4 * x + 1]);
            v.push_back(s[4 * x]);
            if (!opaque) v.push_back(s[4 * x + 3]);
        }
        while (v.size() - start < rowBytes) v.push_back(0);
    }
    return v;
}

// ---- GIF

namespace {
int gifWriteFn(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}
}  // namespace

// A picture of at most `limit` colours (transparent pixels aside) keeps them
// all exactly; false when it has more.
bool exactPalette(const PixelBuffer& px, const std::vector<GifByteType>& r, const std::vector<GifByteType>& g,
                  const std::vector<GifByteType>& b, int limit, std::vector<GifColorType>& palette,
                  std::vector<GifByteType>& indices) {
    std::unordered_map<std::uint32_t, GifByteType> seen;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (px.data[4 * i + 3] < 128) continue;
        const std::uint32_t key = std::uint32_t(r[i]) << 16 | std::uint32_t(g[i]) << 8 | b[i];
        auto it = seen.find(key);
        if (it == seen.end()) {
            if (int(seen.size()) == limit) return false;
            it = seen.emplace(key, GifByteType(seen.size())).first;
            palette[it->second] = GifColorType{r[i], g[i], b[i]};
        }
        indices[i] = it->second;
    }
    return true;
}

// giflib's median cut keeps five bits a channel (white comes out #F8F8F8):
// each entry becomes the mean of the pixels it stands for.
void refitPalette(const PixelBuffer& px, const std::vector<GifByteType>& r, const std::vector<GifByteType>& g,
                  const std::vector<GifByteType>& b, const std::vector<GifByteType>& indices,
                  std::vector<GifColorType>& palette) {
    std::vector<std::array<std::uint64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (px.data[4 * i + 3] < 128) continue;
        auto& s = sums[indices[i]];
        s[0] += r[i], s[1] += g[i], s[2] += b[i], s[3] += 1;
    }
    for (std::size_t k = 0; k < palette.size(); ++k) {
        const auto& s = sums[k];
        if (s[3] == 0) continue;
        const auto mean = [&s](std::uint64_t v) { return GifByteType((v + s[3] / 2) / s[3]); };
        palette[k] = GifColorType{mean(s[0]), mean(s[1]), mean(s[2])};
    }
}

std::vector<std::uint8_t> encodeGif(const PixelBuffer& px) {
    if (px.width > 65535 || px.height > 65535) throw CodecError("GIF: image too large");
    const std::size_t n = std::size_t(px.width) * px.height;
    bool anyTransparent = false;
    std::vector<GifByteType> r(n), g(n), b(n), indices(n);
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = px.data[4 * i];
        g[i] = px.data[4 * i + 1];
        b[i] = px.data[4 * i + 2];
        anyTransparent = anyTransparent || px.data[4 * i + 3] < 128;
    }
    // One palette entry is kept for transparency when the picture needs it.
    int colours = anyTransparent ? 255 : 256;
    std::vector<GifColorType> palette(256);
    if (!exactPalette(px, r, g, b, colours, palette, indices)) {
        if (GifQuantizeBuffer(unsigned(px.width), unsigned(px.height), &colours, r.data(), g.data(), b.data(),
                              indices.data(), palette.data()) == GIF_ERROR)
            throw CodecError("GIF: colour reduction failed");
        refitPalette(px, r, g, b, indices, palette);
    }
    const int transparentIndex = anyTransparent ? 255 : -1;
    if (anyTransparent)
        for (std::size_t i = 0; i < n; ++i)
            if (px.data[4 * i + 3] < 128) indices[i] = GifByteType(transparentIndex);

    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gifWriteFn, &err);
    if (!gif) throw CodecError("GIF: cannot create");
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    bool ok = map != nullptr;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, px.width, px.height, 8, 0, map) == GIF_OK;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 100;  // one second, in hundredths
    gcb.TransparentColor = transparentIndex;
    GifByteType ext[4];
    const std::size_t extLen = EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, px.width, px.height, false, nullptr) == GIF_OK;
    for (int y = 0; y < px.height && ok; ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * px.width, px.width) == GIF_OK;
    if (map) GifFreeMapObject(map);
    const bool closed = EGifCloseFile(gif, &err) == GIF_OK;
    if (!ok || !closed) throw CodecError("GIF: write failed");
    return out;
}

// ---- WebP

std::vector<std::uint8_t> encodeWebp(const PixelBuffer& px, double quality) {
    if (px.width > WEBP_MAX_DIMENSION || px.height > WEBP_MAX_DIMENSION)
        throw CodecError("WebP: image larger than 16383 pixels on a side");
    std::uint8_t* data = nullptr;
    const std::size_t size = WebPEncodeRGBA(px.data.data(), px.width, px.height, int(px.bytesPerRow()),
                                            float(std::clamp(quality, 0.0, 1.0) * 100.0), &data);
    if (size == 0 || !data) throw CodecError("WebP: encoding failed");
    std::vector<std::uint8_t> out(data, data + size);
    WebPFree(data);
    return out;
}

// ---- HEIF

namespace {
struct HeifFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(heif_image* i) const { heif_image_release(i); }
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
void heifCheck(const heif_error& e) {
    if (e.code != heif_error_Ok) throw CodecError(std::string("HEIC: ") + (e.message ? e.message : "encoding failed"));
}
heif_error heifWrite(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}
}  // namespace

std::vector<std::uint8_t> encodeHeif(const PixelBuffer& px, double quality, const std::vector<std::uint8_t>& exif,
                                     const std::string& xmp) {
    std::unique_ptr<heif_context, HeifFree> ctx(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    heifCheck(heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &rawEncoder));
    std::unique_ptr<heif_encoder, HeifFree> encoder(rawEncoder);
    heifCheck(heif_encoder_set_lossy_quality(encoder.get(), percent(quality)));

    const bool opaque = isOpaque(px);
    heif_image* rawImage = nullptr;
    heifCheck(heif_image_create(px.width, px.height, heif_colorspace_RGB,
                                opaque ? heif_chroma_interleaved_RGB : heif_chroma_interleaved_RGBA, &rawImage));
    std::unique_ptr<heif_image, HeifFree> image(rawImage);
    heifCheck(heif_image_add_plane(image.get(), heif_channel_interleaved, px.width, px.height, 8));

    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane) throw CodecError("HEIC: no image plane");
    for (int y = 0; y < px.height; ++y) {
        const std::uint8_t* s = px.data.data() + std::size_t(y) * px.bytesPerRow();
        std::uint8_t* d = plane + std::size_t(y) * std::size_t(stride);
        if (opaque)
            for (int x = 0; x < px.width; ++x) std::memcpy(d + 3 * x, s + 4 * x, 3);
        else
            std::memcpy(d, s, px.bytesPerRow());
    }
    // Say plainly what the pixels are (sRGB, BT.601 matrix, full range) so that readers need not guess.
    std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> nclx(heif_nclx_color_profile_alloc(),
                                                                                     heif_nclx_color_profile_free);
    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> encoding(heif_encoding_options_alloc(),
                                                                                     heif_encoding_options_free);
    if (nclx && encoding) {
        nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
        nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
        nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
        nclx->full_range_flag = 1;
        encoding->output_nclx_profile = nclx.get();
        encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
    }
    heif_image_handle* rawHandle = nullptr;
    heifCheck(heif_context_encode_image(ctx.get(), image.get(), encoder.get(), encoding.get(), &rawHandle));
    std::unique_ptr<heif_image_handle, HeifFree> handle(rawHandle);
    if (!exif.empty()) heifCheck(heif_context_add_exif_metadata(ctx.get(), handle.get(), exif.data(), int(exif.size())));
    if (!xmp.empty()) heifCheck(heif_context_add_XMP_metadata(ctx.get(), handle.get(), xmp.data(), int(xmp.size())));
    std::vector<std::uint8_t> out;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = heifWrite;
    heifCheck(heif_context_write(ctx.get(), &writer, &out));
    return out;
}

}  // namespace codecs::detail
