/*
 * Builds test images and encoded files in memory with libjpeg, libheif, libpng and libtiff, plus
 * Qt helpers for files and child processes. The JPEG writers drop alpha from an RGBA8 buffer and
 * pass packed RGB to compressJpeg, which can add an APP1 block and an ICC profile. The PNG writers
 * share startPngWriter, which appends output to a byte vector. The DNG goes through libtiff to a
 * temporary file and is read back with readFile, which is why readFile is declared early.
 * heicWithThumbnail and dng return an empty vector when they fail.
 */
#include "CodecFixtures.h"

#include <QFile>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>

namespace fixtures {

Bytes readFile(const QString& path);

// Red is set top-left and bottom-right, green on the right half, and blue on the bottom half, so
// bottom-right gets all three and is white. With an odd size the right and bottom parts are one
// pixel wider.
PixelBuffer quadrants(int w, int h, std::uint8_t alpha) {
    PixelBuffer px = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data.data() + (std::size_t(y) * w + x) * 4;
            const bool right = x >= w / 2, bottom = y >= h / 2;
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
            p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
            p[3] = alpha;
        }
    return px;
}

std::vector<int> pixelAt(const PixelBuffer& px, int x, int y) {
    // This assumes four channels per pixel and rows packed with no padding.
    const std::size_t i = std::size_t(y) * px.width + x;
    if (px.format == PixelBuffer::Format::RGBA16) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(px.data.data()) + i * 4;
        // Dividing by 257 maps 0 to 65535 onto 0 to 255, so 1200 becomes 4.
        return {s[0] / 257, s[1] / 257, s[2] / 257, s[3] / 257};
    }
    const std::uint8_t* p = px.data.data() + i * 4;
    return {p[0], p[1], p[2], p[3]};
}

namespace {
Bytes compressJpeg(int w, int h, int components, J_COLOR_SPACE space, const std::vector<std::uint8_t>& samples,
                   const Bytes& app1 = {}, const Bytes& icc = {}) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    // libjpeg only accepts extra markers after jpeg_start_compress and before the first scanline,
    // which is why they are written here.
    jpeg_start_compress(&c, TRUE);
    if (!app1.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    if (!icc.empty()) jpeg_write_icc_profile(&c, icc.data(), unsigned(icc.size()));
    while (c.next_scanline < c.image_height) {
        // samples holds rows of w * components bytes back to back. libjpeg only reads input rows,
        // which the const_cast relies on.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(c.next_scanline) * w * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}
}  // namespace

Bytes progressiveGreyJpeg(int w, int h) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    // This switches to libjpeg's standard progressive script. Quality stays at the default, since
    // jpeg_set_quality is not called.
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(w), 0);
    while (c.next_scanline < c.image_height) {
        // Squares 64 pixels wide alternate between 200 and 60. The row is refilled for each
        // scanline because it depends on next_scanline.
        for (int x = 0; x < w; ++x) line[std::size_t(x)] = std::uint8_t((x / 64 + int(c.next_scanline) / 64) % 2 ? 200 : 60);
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

Bytes jpegWithOrientation(const PixelBuffer& rgba, int orientation) {
    std::vector<std::uint8_t> rgb;
    // Copies the first three bytes of each four, dropping alpha.
    for (std::size_t i = 0; i < std::size_t(rgba.width) * rgba.height; ++i)
        rgb.insert(rgb.end(), rgba.data.begin() + i * 4, rgba.data.begin() + i * 4 + 3);
    // "Exif\0\0", little-endian TIFF header, IFD0 with one SHORT entry (0x0112).
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                  std::uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
    return compressJpeg(rgba.width, rgba.height, 3, JCS_RGB, rgb, exif);
}

Bytes jpegWithExifThumbnail(const PixelBuffer& rgba, const PixelBuffer& thumbnail, int orientation) {
    // The thumbnail is a plain RGB JPEG; an empty profile writes no ICC marker.
    const Bytes small = jpegWithProfile(thumbnail, {});
    // IFD0 (orientation) at 8, IFD1 (JPEG offset and length) at 26, the thumbnail at 68.
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) {
        exif.push_back(std::uint8_t(v));
        exif.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Writes a 12-byte IFD entry with count 1. A SHORT (type 3) fills the first two bytes of the
    // four-byte value field, padded with zero; a LONG fills all four.
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    u16(1);
    entry(0x0112, 3, std::uint32_t(orientation));
    // 26 = 8 for the header + 2 for the count + 12 for one entry + 4 for this offset.
    u32(26);
    // Three entries end at 26 + 2 + 36 + 4 = 68, where the thumbnail bytes are appended; tag
    // 0x0201 stores that offset.
    u16(3);
    entry(0x0103, 3, 6);
    entry(0x0201, 4, 68);
    entry(0x0202, 4, std::uint32_t(small.size()));
    // A next-IFD offset of zero ends the chain.
    u32(0);
    exif.insert(exif.end(), small.begin(), small.end());
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < std::size_t(rgba.width) * rgba.height; ++i)
        rgb.insert(rgb.end(), rgba.data.begin() + i * 4, rgba.data.begin() + i * 4 + 3);
    return compressJpeg(rgba.width, rgba.height, 3, JCS_RGB, rgb, exif);
}

Bytes heicWithThumbnail(const PixelBuffer& rgba, int thumbnailLongEdge) {
    const int w = rgba.width, h = rgba.height;
    Bytes bytes;
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    // Without an HEVC encoder the block is skipped and an empty vector is returned.
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_image* image = nullptr;
        heif_image_create(w, h, heif_colorspace_YCbCr, heif_chroma_420, &image);
        heif_image_add_plane(image, heif_channel_Y, w, h, 8);
        // Chroma planes are half size rounded up, so an odd width still has a sample for its last
        // column.
        heif_image_add_plane(image, heif_channel_Cb, (w + 1) / 2, (h + 1) / 2, 8);
        heif_image_add_plane(image, heif_channel_Cr, (w + 1) / 2, (h + 1) / 2, 8);
        int sy = 0, sb = 0, sr = 0;
        std::uint8_t* Y = heif_image_get_plane(image, heif_channel_Y, &sy);
        std::uint8_t* Cb = heif_image_get_plane(image, heif_channel_Cb, &sb);
        std::uint8_t* Cr = heif_image_get_plane(image, heif_channel_Cr, &sr);
        // BT.601 full range.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = rgba.data.data() + (std::size_t(y) * w + x) * 4;
                const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                Y[std::size_t(y) * sy + x] = std::uint8_t(std::clamp(luma + 0.5, 0.0, 255.0));
                // Each chroma sample comes from the top-left pixel of its 2 by 2 block, not an
                // average. The extra 0.5 rounds, since the casts truncate. For pure red, luma is
                // 76.245, so Y is 76 and Cb is (0 - 76.245) / 1.772 + 128.5 = 85.47, stored as 85.
                // Cr reaches 256.0 and is clamped to 255.
                if (x % 2 == 0 && y % 2 == 0) {
                    Cb[std::size_t(y / 2) * sb + x / 2] = std::uint8_t(std::clamp((p[2] - luma) / 1.772 + 128.5, 0.0, 255.0));
                    Cr[std::size_t(y / 2) * sr + x / 2] = std::uint8_t(std::clamp((p[0] - luma) / 1.402 + 128.5, 0.0, 255.0));
                }
            }
        heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
        // This tags the image with the BT.601 matrix and full range, matching the conversion
        // above.
        nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
        nclx->full_range_flag = 1;
        heif_image_set_nclx_color_profile(image, nclx);
        heif_image_handle* handle = nullptr;
        if (heif_context_encode_image(ctx, image, encoder, nullptr, &handle).code == heif_error_Ok) {
            // The thumbnail's result is not checked.
            if (thumbnailLongEdge > 0)
                heif_context_encode_thumbnail(ctx, image, handle, encoder, nullptr, thumbnailLongEdge, nullptr);
            // The callback appends each chunk to the Bytes passed as user data and always reports
            // success.
            heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* user) {
                                   auto* out = static_cast<Bytes*>(user);
                                   out->insert(out->end(), static_cast<const std::uint8_t*>(data),
                                               static_cast<const std::uint8_t*>(data) + size);
                                   return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                               }};
            // A failed write clears any partial output, so callers get either nothing or a whole
            // file.
            if (heif_context_write(ctx, &writer, &bytes).code != heif_error_Ok) bytes.clear();
            heif_image_handle_release(handle);
        }
        heif_nclx_color_profile_free(nclx);
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(ctx);
    return bytes;
}

Bytes jpegWithProfile(const PixelBuffer& rgba, const Bytes& icc) {
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < std::size_t(rgba.width) * rgba.height; ++i)
        rgb.insert(rgb.end(), rgba.data.begin() + i * 4, rgba.data.begin() + i * 4 + 3);
    return compressJpeg(rgba.width, rgba.height, 3, JCS_RGB, rgb, {}, icc);
}

Bytes cmykJpeg(int w, int h, double c, double m, double y, double k) {
    // Adobe convention: stored value 255 means no ink.
    const std::uint8_t px[4] = {std::uint8_t(255 - c * 255), std::uint8_t(255 - m * 255), std::uint8_t(255 - y * 255),
                                std::uint8_t(255 - k * 255)};
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < w * h; ++i) samples.insert(samples.end(), px, px + 4);
    return compressJpeg(w, h, 4, JCS_CMYK, samples);
}

// A libpng writer that appends to `out`.
static void startPngWriter(Bytes& out, png_structp& png, png_infop& info) {
    // No error callbacks are given, so libpng's defaults apply. The write function appends each
    // block to out through the io pointer, and no flush function is set.
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
}

Bytes pngAdam7(const PixelBuffer& rgba, int orientation) {
    Bytes out;
    png_structp png = nullptr;
    png_infop info = nullptr;
    startPngWriter(out, png, info);
    png_set_IHDR(png, info, png_uint_32(rgba.width), png_uint_32(rgba.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Little-endian TIFF block with one entry: the orientation.
    png_byte exif[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                       png_byte(orientation), 0, 0, 0, 0, 0, 0, 0};
    // eXIf has to be set before png_write_info so that it is written ahead of the image data.
    // Orientation 1 writes no chunk.
    if (orientation > 1) png_set_eXIf_1(png, info, png_uint_32(sizeof exif), exif);
    png_write_info(png, info);
    // png_write_image needs this to emit all seven Adam7 passes from the full rows.
    png_set_interlace_handling(png);
    std::vector<png_bytep> rows(std::size_t(rgba.height));
    for (int y = 0; y < rgba.height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(rgba.data.data() + std::size_t(y) * rgba.bytesPerRow());
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes png16(int w, int h) {
    Bytes out;
    png_structp png = nullptr;
    png_infop info = nullptr;
    startPngWriter(out, png, info);
    png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(w) * 6);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Column 255 gives 1000 + 51000 = 52000. The cap only takes effect from column 323.
            const unsigned r = std::min(65535u, 1000u + unsigned(x) * 200u);
            const unsigned g = 0x1234, b = 0xFEDC;
            const unsigned v[3] = {r, g, b};
            for (int k = 0; k < 3; ++k) {
                row[std::size_t(x) * 6 + k * 2] = std::uint8_t(v[k] >> 8);  // big-endian
                row[std::size_t(x) * 6 + k * 2 + 1] = std::uint8_t(v[k]);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes pngWithProfile(int w, int h, std::uint8_t level, const Bytes& icc) {
    Bytes out;
    png_structp png = nullptr;
    png_infop info = nullptr;
    startPngWriter(out, png, info);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // png_write_info writes the iCCP chunk, named "test", ahead of the rows.
    png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, icc.data(), png_uint_32(icc.size()));
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(w) * 3, level);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes dng(int w, int h, std::uint16_t level, int orientation) {
    QTemporaryDir dir;
    // libtiff writes to a path, so the file goes into a temporary directory. The directory is
    // removed when dir leaves scope, after readFile has read the file back.
    const QByteArray name = (dir.path() + "/fixture.dng").toLocal8Bit();
    TIFF* t = TIFFOpen(name.constData(), "w");
    if (!t) return {};
    const std::uint8_t version[4] = {1, 4, 0, 0};
    const std::uint16_t cfaDim[2] = {2, 2};
    // In TIFF CFA codes 0, 1 and 2 are red, green and blue, so this 2 by 2 pattern is RGGB.
    const std::uint8_t cfa[4] = {0, 1, 1, 2};
    // XYZ to linear sRGB: the sensor sees sRGB primaries, so a flat grey stays neutral.
    const float identity[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f, 0.0415f, 0.0557f, -0.2040f, 1.0570f};
    // A neutral of 1, 1, 1 applies no per-channel white-balance gain.
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, std::uint16_t(orientation));
    TIFFSetField(t, TIFFTAG_MAKE, "Quilmar");
    TIFFSetField(t, TIFFTAG_MODEL, "Test Sensor");
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Quilmar Test Sensor");
    TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, cfaDim);
    TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, cfa);
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, identity);
    TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, 21);  // D65
    const std::uint32_t white = 65535;
    // White is the full 16-bit range, so level / 65535 is the sensor fraction.
    TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, &white);
    // One strip holds all the rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(h));
    std::vector<std::uint16_t> row(std::size_t(w), level);
    for (int y = 0; y < h; ++y) TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0);
    TIFFWriteDirectory(t);
    TIFFClose(t);
    return readFile(QString::fromLocal8Bit(name));
}

bool writeFile(const QString& path, const Bytes& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Returns true only when every byte was written.
    return f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

Bytes readFile(const QString& path) {
    QFile f(path);
    // An unreadable file and an empty file both give an empty vector.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

int run(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits at most 60 seconds. On timeout it returns -1 and leaves output untouched.
    if (!p.waitForFinished(60000)) return -1;
    if (output) *output = QString::fromUtf8(p.readAll());
    // A crash also gives -1, so -1 does not separate a crash from a timeout.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace fixtures
