/*
 * Makes thumbnails of PNG, GIF, TIFF and still WebP pictures without building a full-size bitmap.
 * streamedThumbnail sniffs the format and hands the bytes to one reader per format. The PNG, GIF
 * and TIFF readers size the output with reducedThumbnailSize, using the box turned to the file's
 * stored orientation. They then feed each decoded row, as RGBA8 or RGBA16, into an AreaSums
 * accumulator, and finished() turns the sums into an upright sRGB thumbnail. WebP is scaled by
 * libwebp itself, and any thrown failure or cancellation becomes a failed result instead of an
 * exception.
 */
#include "platform/codecs/ThumbnailStream.h"

#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/TiffStream.h"

#include <algorithm>
#include <cmath>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>

namespace codecs::detail {

// Divides both sides by one whole factor: the largest that keeps each side at least the box's.
// Example: 4000x3000 into 256x256 gives min(15, 11) = 11, so the result is 363x272. An empty box
// keeps the stored size.
QSize reducedThumbnailSize(int w, int h, QSize box) {
    if (box.isEmpty()) return {w, h};
    // Clamping f to at least 1 means a picture smaller than the box keeps its own size and is
    // never enlarged.
    const int f = std::max(1, std::min(w / std::max(1, box.width()), h / std::max(1, box.height())));
    return {std::max(1, w / f), std::max(1, h / f)};
}

// Named, not anonymous: the unity build puts the other decoders' helpers beside these.
namespace streaming {

// Which output column (row) each stored column (row) falls in, and how many
// stored ones each output one averages.
void areaMap(int from, int to, std::vector<int>& of, std::vector<std::uint32_t>& area) {
    of.assign(std::size_t(from), 0);
    area.assign(std::size_t(to), 0);
    for (int i = 0; i < to; ++i) {
        // Output i covers stored indices [i*from/to, (i+1)*from/to). Example: from=10, to=3 gives
        // ranges 0-2, 3-5 and 6-9, with areas 3, 3 and 4. AreaSums clamps `to` to at most `from`,
        // so every area is at least one. The 64-bit product keeps i*from from overflowing int.
        const int x0 = int(std::int64_t(i) * from / to), x1 = int(std::int64_t(i + 1) * from / to);
        for (int x = x0; x < x1; ++x) of[std::size_t(x)] = i;
        area[std::size_t(i)] = std::uint32_t(std::max(0, x1 - x0));
    }
}

// Maps a 0..1 fraction to 0..255, rounding to nearest and clamping values that stray outside the
// range.
std::uint8_t toByte(double v) { return std::uint8_t(std::clamp(std::lround(v * 255.0), 0l, 255l)); }

// The box in the file's stored orientation (sides swap for a quarter turn).
QSize storedBox(QSize box, int orientation) { return orientation >= 5 ? box.transposed() : box; }

// Throwing unwinds out of any library decode loop; streamedThumbnail turns the DecodeAbort into a
// failed result.
void stopIfCancelled(const std::function<bool()>& isCancelled) {
    if (isCancelled && isCancelled()) throw DecodeAbort(DecodeFailure::Cancelled, "cancelled");
}

// The small picture turned upright, profile applied, with the upright full size.
ThumbnailDecodeResult finished(ImageFormat format, const AreaSums& sums, int w, int h, int orientation,
                               const std::vector<std::uint8_t>& icc, const DecodeOptions& options) {
    // Turns the accumulated sums into the caller-facing result. The ICC profile is applied before
    // the turn, and the size is reported upright.
    ThumbnailDecodeResult r;
    r.format = format;
    r.orientation = orientation;
    r.pixels = sums.result();
    // The profile is applied to the small picture, so the conversion costs thumbnail pixels, not
    // stored ones.
    if (!icc.empty()) convertProfileToSRGB(r.pixels, icc);
    // r.orientation always records the file's value. The pixels are only turned when the caller
    // asked for it, and values outside 2..8 leave them as they are.
    const int turn = options.applyOrientation ? orientation : 1;
    if (turn > 1 && turn <= 8) r.pixels = applyOrientation(r.pixels, turn);
    r.pixels.encoding = PixelBuffer::Encoding::SRGB;
    // AreaSums::result divides colour by the alpha sum, so its output is straight alpha.
    r.pixels.premultiplied = false;
    const bool turned = turn >= 5;
    // Orientations 5-8 are quarter turns, so the stored width becomes the upright height.
    r.fullWidth = turned ? h : w;
    r.fullHeight = turned ? w : h;
    r.source = ThumbnailSource::streamed;
    return r;
}

// ---- PNG ----------------------------------------------------------------------------

struct PngStream {
    // libpng state for one decode. It is kept in a heap object reached through an unchanged
    // pointer, so the values it holds are still readable after libpng longjmps back to the setjmp
    // in pngThumbnail.
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    // Filled by pngError and used in the corruption message.
    std::string error;
    long long width = 0, height = 0;
    // Set when this code refused the size, so the error branch can report the size instead of
    // generic damage.
    bool sizeRefused = false;
    int orientation = 1;
    std::vector<std::uint8_t> icc;
    std::vector<std::uint8_t> row;
    std::unique_ptr<AreaSums> sums;
    // Frees the read and both info structs. libpng accepts null pointers here, so a half-built
    // stream can be destroyed too.
    ~PngStream() { png_destroy_read_struct(&png, &info, &endInfo); }
};

// libpng read callback over the in-memory bytes. A short read raises a libpng error instead of
// returning less than asked.
void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->remaining()) png_error(png, "truncated PNG data");
    r->read(out, n);
}
// Records the message and jumps back to the setjmp in pngThumbnail; libpng requires that this
// handler does not return.
void pngError(png_structp png, png_const_charp msg) {
    static_cast<PngStream*>(png_get_error_ptr(png))->error = msg ? msg : "PNG error";
    png_longjmp(png, 1);
}
// Warnings are dropped so that they neither print nor stop the decode.
void pngWarning(png_structp, png_const_charp) {}

// Orientation from an eXIf chunk in the given info struct, or 1 when there is none.
int pngOrientation(png_structp png, png_infop info) {
    png_uint_32 n = 0;
    png_bytep exif = nullptr;
    if (info && png_get_eXIf_1(png, info, &n, &exif) && exif && n > 0) return exifOrientation(exif, n);
    return 1;
}

ThumbnailDecodeResult pngThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options,
                                   const std::function<bool()>& isCancelled) {
    // The stream is owned by a unique_ptr, so its destructor runs both on return and when
    // corrupt() throws from the error branch.
    auto st = std::make_unique<PngStream>();
    PngStream* s = st.get();
    MemoryReader reader{data, size};
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, pngError, pngWarning);
    if (!s->png) throw std::bad_alloc();
    s->info = png_create_info_struct(s->png);
    s->endInfo = png_create_info_struct(s->png);
    if (!s->info || !s->endInfo) throw std::bad_alloc();
    // Every later libpng error lands here. A refused size first goes through checkSize with the
    // stored dimensions; anything else becomes a corruption failure with libpng's message.
    if (setjmp(png_jmpbuf(s->png))) {
        if (s->sizeRefused) checkSize(s->width, s->height, options);
        corrupt("PNG: " + s->error);
    }
    png_set_read_fn(s->png, &reader, pngRead);
    // Lifts libpng's own width and height limits, so options.maxSide is the only size test that
    // applies.
    png_set_user_limits(s->png, 0x7fffffffL, 0x7fffffffL);
    png_read_info(s->png, s->info);
    s->width = png_get_image_width(s->png, s->info);
    s->height = png_get_image_height(s->png, s->info);
    // The size is checked right after the header, before any row buffer or accumulator is
    // allocated.
    if (s->width <= 0 || s->height <= 0 || s->width > options.maxSide || s->height > options.maxSide) {
        s->sizeRefused = true;
        png_error(s->png, "bad size");
    }
    const int w = int(s->width), h = int(s->height);
    const int depth = png_get_bit_depth(s->png, s->info);
    const int colorType = png_get_color_type(s->png, s->info);
    const bool interlaced = png_get_interlace_type(s->png, s->info) == PNG_INTERLACE_ADAM7;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLen = 0;
    if (png_get_iCCP(s->png, s->info, &name, &compression, &profile, &profileLen) && profile && profileLen > 0)
        s->icc.assign(profile, profile + profileLen);
    s->orientation = pngOrientation(s->png, s->info);

    // Expands palette, low-bit grey and tRNS transparency, and turns grey into RGB. The filler
    // then adds opaque alpha where none is stored, so every row ends up as 4 samples per pixel.
    png_set_expand(s->png);
    const bool gray = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    if (gray) png_set_gray_to_rgb(s->png);
    const bool wide = depth == 16;
    // The filler value is full opacity at the sample depth: 0xFFFF for 16-bit data, 0xFF
    // otherwise.
    png_set_filler(s->png, wide ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    if (wide) {
        // PNG stores 16-bit samples big-endian. On a little-endian host they are swapped, so
        // AreaSums can read them as native uint16.
        const std::uint16_t probe = 1;
        if (*reinterpret_cast<const std::uint8_t*>(&probe) == 1) png_set_swap(s->png);
    }
    // No interlace handling: each pass's rows arrive as stored and are
    // summed at their own places, so no full-size buffer is needed.
    png_read_update_info(s->png, s->info);
    // Checks that the transforms really produced packed RGBA at 4 or 8 bytes per pixel, the only
    // layout AreaSums reads.
    if (png_get_rowbytes(s->png, s->info) != std::size_t(w) * (wide ? 8 : 4)) png_error(s->png, "unexpected row layout");
    const int orientation = options.applyOrientation ? s->orientation : 1;
    // The accumulator works in stored orientation, so the box is transposed for quarter turns.
    // This keeps the upright result covering the box. Only the header's eXIf is known at this
    // point.
    s->sums = std::make_unique<AreaSums>(w, h, reducedThumbnailSize(w, h, storedBox(box, orientation)), wide);
    s->row.resize(std::size_t(w) * (wide ? 8 : 4));
    const int passes = interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Without interlace handling, each Adam7 pass returns a reduced sub-image. Its row and
        // column counts come from the libpng pass macros, and an empty pass has no rows to read.
        const int rows = interlaced ? int(PNG_PASS_ROWS(png_uint_32(h), pass)) : h;
        const int cols = interlaced ? int(PNG_PASS_COLS(png_uint_32(w), pass)) : w;
        if (rows == 0 || cols == 0) continue;
        for (int r = 0; r < rows; ++r) {
            stopIfCancelled(isCancelled);
            png_read_row(s->png, s->row.data(), nullptr);
            // Each pass row goes to its full-image row. Its pixels are spread from the pass's
            // start column at that pass's column spacing, e.g. every 8th column from column 0 in
            // pass 0.
            if (interlaced)
                s->sums->add(int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r), pass)), s->row.data(),
                             int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass), cols);
            else
                s->sums->add(r, s->row.data());
        }
    }
    // Reading the end chunks lets an eXIf stored after the image data still set the orientation,
    // when the header had none.
    png_read_end(s->png, s->endInfo);
    if (s->orientation == 1) s->orientation = pngOrientation(s->png, s->endInfo);
    ThumbnailDecodeResult r = finished(ImageFormat::PNG, *s->sums, w, h, s->orientation, s->icc, options);
    // Palette images are reported as RGB; only the grey colour types count as Gray.
    r.colorModel = gray ? QStringLiteral("Gray") : QStringLiteral("RGB");
    return r;
}

// ---- GIF ----------------------------------------------------------------------------

int gifRead(GifFileType* gif, GifByteType* out, int n) {
    // giflib read callback. It returns how many bytes the reader actually supplied, which is fewer
    // than asked near the end of the data.
    if (n <= 0) return 0;
    return int(static_cast<MemoryReader*>(gif->UserData)->read(out, std::size_t(n)));
}

// Closes the giflib handle on every exit, including when corrupt() throws.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

// Builds the corruption message from giflib's error code for the handle; a null handle uses code
// 0.
[[noreturn]] void gifFail(GifFileType* gif) {
    const char* m = GifErrorString(gif ? gif->Error : 0);
    corrupt(std::string("GIF: ") + (m ? m : "damaged data"));
}

// The first frame on its canvas, as the whole decode reads it.
ThumbnailDecodeResult gifThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options,
                                   const std::function<bool()>& isCancelled) {
    MemoryReader reader{data, size};
    int err = 0;
    // The error code from a failed open is only in `err`, since there is no handle to read it
    // from.
    GifFileType* gif = DGifOpen(&reader, gifRead, &err);
    if (!gif) corrupt(std::string("GIF: ") + (GifErrorString(err) ? GifErrorString(err) : "cannot open"));
    GifCloser closer{gif};
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) gifFail(gif);
        if (type == TERMINATE_RECORD_TYPE) corrupt("GIF: no image in file");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) gifFail(gif);
            // ext[0] is the block length, and a graphics control block needs 4 bytes. The last
            // such block seen before the image sets its transparent index.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
            }
            // Every sub-block of an extension must be consumed before giflib can read the next
            // record.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) gifFail(gif);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) gifFail(gif);
        const GifImageDesc d = gif->Image;
        checkSize(d.Width, d.Height, options);
        // Rows land on the logical screen. If the screen has no size, the canvas becomes the
        // image's own extent from the origin.
        int canvasW = gif->SWidth, canvasH = gif->SHeight;
        if (canvasW <= 0 || canvasH <= 0) {
            canvasW = d.Left + d.Width;
            canvasH = d.Top + d.Height;
        }
        checkSize(canvasW, canvasH, options);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) corrupt("GIF: no colour table");
        // Canvas cells that the frame never covers get no samples, so they average toward
        // transparent.
        AreaSums sums(canvasW, canvasH, reducedThumbnailSize(canvasW, canvasH, box), false);
        std::vector<GifPixelType> line(std::size_t(d.Width));
        std::vector<std::uint8_t> rgba(std::size_t(d.Width) * 4);
        auto putRow = [&](int row) {
            const int y = d.Top + row;
            if (y < 0 || y >= canvasH) return;
            for (int i = 0; i < d.Width; ++i) {
                const int idx = line[std::size_t(i)];
                std::uint8_t* p = rgba.data() + std::size_t(i) * 4;
                // Both the transparent index and any index beyond the colour table become fully
                // transparent pixels.
                if (idx == transparent || idx >= map->ColorCount) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                const GifColorType& c = map->Colors[idx];
                p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
            }
            // The row is placed at the frame's left offset. AreaSums drops pixels that fall
            // outside the canvas on either side.
            sums.add(y, rgba.data(), d.Left, 1, d.Width);
        };
        // GIF interlace order: rows 0, 8, 16…, then 4, 12…, then 2, 6…, then the odd rows.
        // DGifGetLine returns rows in stored order, so each is mapped back to its image row.
        static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (int row = d.Interlace ? start[pass] : 0; row < d.Height; row += d.Interlace ? step[pass] : 1) {
                stopIfCancelled(isCancelled);
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) gifFail(gif);
                putRow(row);
            }
        // GIF carries no orientation or profile here, so the picture is taken as upright and sRGB.
        ThumbnailDecodeResult r = finished(ImageFormat::GIF, sums, canvasW, canvasH, 1, {}, options);
        r.colorModel = QStringLiteral("RGB");
        return r;
    }
}

// ---- TIFF ---------------------------------------------------------------------------

struct TiffCloser {
    // Deleter so the TIFF handle is closed on every exit, including exceptions.
    void operator()(TIFF* t) const { TIFFClose(t); }
};

ThumbnailDecodeResult tiffThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options,
                                    const std::function<bool()>& isCancelled) {
    TiffMemory mem;
    mem.readData = data;
    mem.size = size;
    // The handle reads from the in-memory buffer. On failure, any message captured in mem.error is
    // used instead of the generic text.
    std::unique_ptr<TIFF, TiffCloser> tif(openTiffMemory(mem, "rm"));
    if (!tif) corrupt("TIFF: " + (mem.error.empty() ? std::string("cannot open") : mem.error));
    TIFF* t = tif.get();
    std::uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    checkSize(w, h, options);
    std::uint16_t orientation = 1;
    // A missing orientation tag, or one outside 1-8, counts as upright.
    if (!TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation) || orientation < 1 || orientation > 8) orientation = 1;
    std::vector<std::uint8_t> icc;
    std::uint32_t iccLen = 0;
    void* iccData = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccLen, &iccData) && iccData && iccLen > 0)
        icc.assign(static_cast<const std::uint8_t*>(iccData), static_cast<const std::uint8_t*>(iccData) + iccLen);
    std::uint16_t bps = 8, spp = 1, photometric = PHOTOMETRIC_RGB, planar = PLANARCONFIG_CONTIG,
                  sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    // Photometric is not defaulted: a file without the tag keeps the RGB preset above.
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    // The output size uses the box in stored orientation, as for PNG, since rows are summed
    // unturned.
    const QSize out = reducedThumbnailSize(int(w), int(h), storedBox(box, options.applyOrientation ? orientation : 1));
    const auto failure = [&mem](const char* what) { return "TIFF: " + (mem.error.empty() ? std::string(what) : mem.error); };

    // 8- and 16-bit RGB(A) and grey in strips read by scanline, in order: each
    // strip is decoded once however tall it is; the rest through libtiff's RGBA reader.
    const bool byScanline = (bps == 8 || bps == 16) && sampleFormat == SAMPLEFORMAT_UINT &&
                            planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(t) &&
                            ((photometric == PHOTOMETRIC_RGB && (spp == 3 || spp == 4)) ||
                             (photometric == PHOTOMETRIC_MINISBLACK && (spp == 1 || spp == 2)));
    if (byScanline) {
        const bool deep = bps == 16;
        const std::uint32_t top = deep ? 0xFFFF : 0xFF;
        const tmsize_t lineSize = TIFFScanlineSize(t);
        // The scanline must hold at least w pixels of spp samples, or the per-pixel reads below
        // would run past the buffer.
        if (lineSize < tmsize_t(w) * spp * (deep ? 2 : 1)) corrupt("TIFF: bad scanline size");
        AreaSums sums(int(w), int(h), out, deep);
        // The buffer is uint16 so 16-bit samples are aligned. 8-bit data is read through `bytes`,
        // and the rounding up covers an odd scanline size.
        std::vector<std::uint16_t> line(std::size_t(lineSize + 1) / 2);
        std::vector<std::uint16_t> rgba16(deep ? std::size_t(w) * 4 : 0);
        std::vector<std::uint8_t> rgba8(deep ? 0 : std::size_t(w) * 4);
        std::uint16_t extra = 0;
        std::uint16_t* extraTypes = nullptr;
        TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        // Only the first extra sample is checked. Associated alpha means colour is stored
        // premultiplied and has to be divided back out.
        const bool premultiplied = extra > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
        for (std::uint32_t y = 0; y < h; ++y) {
            stopIfCancelled(isCancelled);
            if (TIFFReadScanline(t, line.data(), y, 0) < 0) corrupt(failure("bad data"));
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::size_t at = std::size_t(x) * spp;
                const auto sample = [&](std::size_t i) -> std::uint32_t { return deep ? line[at + i] : bytes[at + i]; };
                std::uint32_t r, g, b, a = top;
                if (spp >= 3) r = sample(0), g = sample(1), b = sample(2), a = spp == 4 ? sample(3) : top;
                else r = g = b = sample(0), a = spp == 2 ? sample(1) : top;
                // Unpremultiplies at the sample's own depth. Example at 8 bits: r=64, a=128 gives
                // 64*255/128 = 127. Zero and full alpha are left as they are.
                if (premultiplied && a > 0 && a < top) {
                    r = std::min<std::uint32_t>(top, r * top / a);
                    g = std::min<std::uint32_t>(top, g * top / a);
                    b = std::min<std::uint32_t>(top, b * top / a);
                }
                if (deep) {
                    std::uint16_t* d = rgba16.data() + std::size_t(x) * 4;
                    d[0] = std::uint16_t(r), d[1] = std::uint16_t(g), d[2] = std::uint16_t(b), d[3] = std::uint16_t(a);
                } else {
                    std::uint8_t* d = rgba8.data() + std::size_t(x) * 4;
                    d[0] = std::uint8_t(r), d[1] = std::uint8_t(g), d[2] = std::uint8_t(b), d[3] = std::uint8_t(a);
                }
            }
            // The 16-bit row is passed as bytes; AreaSums was built with wide set and reads it
            // back as uint16.
            sums.add(int(y), deep ? reinterpret_cast<const std::uint8_t*>(rgba16.data()) : rgba8.data());
        }
        // A grey file's profile is dropped, so convertProfileToSRGB is only given profiles of RGB
        // data.
        if (photometric == PHOTOMETRIC_MINISBLACK) icc.clear();
        ThumbnailDecodeResult r = finished(ImageFormat::TIFF, sums, int(w), int(h), orientation, icc, options);
        r.colorModel = photometric == PHOTOMETRIC_MINISBLACK ? QStringLiteral("Gray") : QStringLiteral("RGB");
        return r;
    }

    char emsg[1024] = {};
    // Layouts the scanline path does not take (tiled, planar, CMYK, palette, other depths and so
    // on) go through libtiff's RGBA reader. This check turns unsupported ones into a corruption
    // failure carrying libtiff's message.
    if (!TIFFRGBAImageOK(t, emsg)) corrupt(std::string("TIFF: ") + emsg);
    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, t, 0, emsg)) corrupt(std::string("TIFF: ") + emsg);
    // Releases the RGBA reader's state on every exit after a successful begin.
    struct Ender {
        TIFFRGBAImage* img;
        ~Ender() { TIFFRGBAImageEnd(img); }
    } ender{&img};
    // Asks for rows exactly as stored, top first. The file's own orientation is applied later by
    // finished(), together with the other formats.
    img.orientation = ORIENTATION_TOPLEFT;
    img.req_orientation = ORIENTATION_TOPLEFT;
    // Bands of whole strips or tile rows, so each is decoded once.
    std::uint32_t band = 0;
    // A band starts as one strip or one tile row, so each strip or tile is decoded once.
    if (TIFFIsTiled(t)) TIFFGetField(t, TIFFTAG_TILELENGTH, &band);
    else TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &band);
    band = std::clamp<std::uint32_t>(band, 1, h);
    // Short strips are grouped into bands of at least 64 rows, in whole strips: 16-row strips give
    // 64, 10-row strips give 70. The next clamp then caps the raster at about 16 MiB, e.g. 419
    // rows for a width of 10000.
    if (band < 64) band = std::min<std::uint32_t>(h, (64 + band - 1) / band * band);
    // A file of one huge strip still reads in bands of a few megabytes.
    band = std::clamp<std::uint32_t>(band, 1, std::max<std::uint32_t>(1, (16u << 20) / (w * 4)));
    // libtiff's RGBA reader returns premultiplied colour whenever the image has alpha, associated
    // or not.
    const bool premultiplied = img.alpha != 0;
    // libtiff has already converted these to RGB, so their profiles would not describe the output
    // pixels.
    const bool cmykOrGrey = img.photometric == PHOTOMETRIC_SEPARATED || img.photometric == PHOTOMETRIC_MINISBLACK ||
                            img.photometric == PHOTOMETRIC_MINISWHITE;
    AreaSums sums(int(w), int(h), out, false);
    // One band's worth of packed ABGR words, reused for every band.
    std::vector<std::uint32_t> raster(std::size_t(w) * band);
    std::vector<std::uint8_t> rgba(std::size_t(w) * 4);
    for (std::uint32_t y0 = 0; y0 < h; y0 += band) {
        stopIfCancelled(isCancelled);
        const std::uint32_t rows = std::min(band, h - y0);
        // row_offset selects which band TIFFRGBAImageGet reads; the raster holds `rows` rows of
        // width w.
        img.row_offset = int(y0);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster.data(), w, rows)) corrupt(failure("bad image data"));
        for (std::uint32_t r = 0; r < rows; ++r) {
            stopIfCancelled(isCancelled);
            const std::uint32_t* src = raster.data() + std::size_t(r) * w;
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint32_t v = src[x];
                std::uint8_t cr = TIFFGetR(v), cg = TIFFGetG(v), cb = TIFFGetB(v), ca = TIFFGetA(v);
                // Unpremultiplies as in the scanline path. Zero alpha stays black and full alpha
                // is unchanged.
                if (premultiplied && ca > 0 && ca < 255) {
                    cr = std::uint8_t(std::min(255, cr * 255 / ca));
                    cg = std::uint8_t(std::min(255, cg * 255 / ca));
                    cb = std::uint8_t(std::min(255, cb * 255 / ca));
                }
                std::uint8_t* d = rgba.data() + std::size_t(x) * 4;
                d[0] = cr, d[1] = cg, d[2] = cb, d[3] = ca;
            }
            sums.add(int(y0 + r), rgba.data());
        }
    }
    // CMYK and grey profiles are dropped because the pixels are already RGB.
    if (cmykOrGrey) icc.clear();
    ThumbnailDecodeResult r = finished(ImageFormat::TIFF, sums, int(w), int(h), orientation, icc, options);
    r.colorModel = img.photometric == PHOTOMETRIC_SEPARATED ? QStringLiteral("CMYK")
                   : cmykOrGrey                             ? QStringLiteral("Gray")
                                                            : QStringLiteral("RGB");
    return r;
}

// ---- WebP ---------------------------------------------------------------------------

// A still WebP scaled by libwebp while it decodes; none for an animation.
std::optional<ThumbnailDecodeResult> webpThumbnail(const std::uint8_t* data, std::size_t size, QSize box,
                                                   const DecodeOptions& options) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw std::bad_alloc();
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) corrupt("WebP: damaged or truncated data");
    // An animation returns no result, so the caller falls back to another decode.
    if (config.input.has_animation) return std::nullopt;
    const int w = config.input.width, h = config.input.height;
    checkSize(w, h, options);
    int orientation = 1;
    std::vector<std::uint8_t> icc;
    WebPData wd{data, size};
    // The demuxer is only used to find the ICCP and EXIF chunks, and the format flags say whether
    // each is present. Without a demuxer, the picture is taken as upright with no profile.
    if (WebPDemuxer* demux = WebPDemux(&wd)) {
        const std::uint32_t flags = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS);
        WebPChunkIterator chunk;
        // Chunk number 1 is the first chunk with that fourcc. The iterator must be released after
        // its bytes are copied.
        if ((flags & ICCP_FLAG) && WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
            icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        if ((flags & EXIF_FLAG) && WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
            orientation = exifOrientation(chunk.chunk.bytes, chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        WebPDemuxDelete(demux);
    }
    // Same factor rule as the other formats, with the box in stored orientation, because libwebp
    // scales before any turn.
    const QSize out = reducedThumbnailSize(w, h, storedBox(box, options.applyOrientation ? orientation : 1));
    PixelBuffer px = PixelBuffer::allocate(out.width(), out.height(), PixelBuffer::Format::RGBA8);
    // libwebp only scales when the size actually shrinks; otherwise it decodes at full size
    // straight into px.
    config.options.use_scaling = out.width() != w || out.height() != h;
    config.options.scaled_width = out.width();
    config.options.scaled_height = out.height();
    config.output.colorspace = MODE_RGBA;
    // libwebp writes into px's own memory, with px's stride and size as the limits.
    // WebPFreeDecBuffer then frees nothing of px.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = px.data.data();
    config.output.u.RGBA.stride = int(px.bytesPerRow());
    config.output.u.RGBA.size = px.data.size();
    const VP8StatusCode status = WebPDecode(data, size, &config);
    // Freed before the status check, so the decoder's buffers are released even when decoding
    // failed.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) corrupt("WebP: damaged or truncated data");
    ThumbnailDecodeResult r;
    r.format = ImageFormat::WebP;
    r.orientation = orientation;
    // As in finished(): profile first, then the turn, and the full size reported upright.
    if (!icc.empty()) convertProfileToSRGB(px, icc);
    const int turn = options.applyOrientation ? orientation : 1;
    // Turned or moved. Unlike the summed formats, WebP has no cancellation check because libwebp
    // decodes in one call.
    r.pixels = turn > 1 && turn <= 8 ? applyOrientation(px, turn) : std::move(px);
    r.pixels.encoding = PixelBuffer::Encoding::SRGB;
    r.fullWidth = turn >= 5 ? h : w;
    r.fullHeight = turn >= 5 ? w : h;
    r.source = ThumbnailSource::streamed;
    r.colorModel = QStringLiteral("RGB");
    return r;
}

// A result carrying only the format, failure kind and message; its source stays none and it has no
// pixels.
ThumbnailDecodeResult failure(ImageFormat format, DecodeFailure why, const QString& message) {
    ThumbnailDecodeResult t;
    t.format = format;
    t.failure = why;
    t.message = message;
    return t;
}

}  // namespace streaming

// The output is clamped to 1..stored size on each side. This means no cell is ever empty and the
// picture is never enlarged.
AreaSums::AreaSums(int width, int height, QSize out, bool wide)
    : width_(width), height_(height), outW_(std::clamp(out.width(), 1, width)),
      outH_(std::clamp(out.height(), 1, height)), wide_(wide) {
    // Column and row maps are built once. add() then finds a stored pixel's cell with two table
    // lookups.
    streaming::areaMap(width_, outW_, colOf_, colArea_);
    streaming::areaMap(height_, outH_, rowOf_, rowArea_);
    // Four 64-bit sums per output pixel: R·A, G·A, B·A and A.
    sums_.assign(std::size_t(outW_) * std::size_t(outH_) * 4, 0);
}

// Sums one stored row into its output row. `pixels` is packed; its i-th pixel belongs at column x0
// + i*step, which is how interlaced and offset rows are spread out.
void AreaSums::add(int y, const std::uint8_t* pixels, int x0, int step, int count) {
    if (y < 0 || y >= height_) return;
    // A negative count means the whole row width.
    if (count < 0) count = width_;
    // Rows outside the picture were skipped above, so rowOf_ is indexed only with valid rows.
    std::uint64_t* row = sums_.data() + std::size_t(rowOf_[std::size_t(y)]) * std::size_t(outW_) * 4;
    const auto* p16 = reinterpret_cast<const std::uint16_t*>(pixels);
    for (int i = 0; i < count; ++i) {
        const int x = x0 + i * step;
        if (x < 0) continue;
        if (x >= width_) break;
        std::uint64_t r, g, b, a;
        if (wide_) {
            // The input index is i, the packed position, not the spread-out column x.
            const std::uint16_t* p = p16 + std::size_t(i) * 4;
            r = p[0], g = p[1], b = p[2], a = p[3];
        } else {
            const std::uint8_t* p = pixels + std::size_t(i) * 4;
            r = p[0], g = p[1], b = p[2], a = p[3];
        }
        std::uint64_t* s = row + std::size_t(colOf_[std::size_t(x)]) * 4;
        // Colour is weighted by alpha, so transparent pixels add nothing to colour. Even at 16
        // bits a product is below 2^32, so the 64-bit sums cannot overflow for any allowed size.
        s[0] += r * a;
        s[1] += g * a;
        s[2] += b * a;
        s[3] += a;
    }
}

// Turns the sums into straight-alpha RGBA8, one pixel per output cell.
PixelBuffer AreaSums::result() const {
    PixelBuffer out = PixelBuffer::allocate(outW_, outH_, PixelBuffer::Format::RGBA8);
    // The sample ceiling for the input depth, so 8- and 16-bit sums both map to 0..1.
    const double top = wide_ ? 65535.0 : 255.0;
    for (int oy = 0; oy < outH_; ++oy) {
        std::uint8_t* dst = out.data.data() + std::size_t(oy) * out.bytesPerRow();
        for (int ox = 0; ox < outW_; ++ox) {
            const std::uint64_t* s = sums_.data() + (std::size_t(oy) * std::size_t(outW_) + std::size_t(ox)) * 4;
            std::uint8_t* d = dst + std::size_t(ox) * 4;
            // A cell with no alpha at all becomes transparent black, and this also avoids dividing
            // by zero.
            if (s[3] == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            const double a = double(s[3]);
            // n is the cell's full stored area. Dividing alpha by n makes uncovered or transparent
            // parts count as clear. Example: in a 2x2 cell with two opaque red pixels and two
            // clear ones, red is 255 and alpha is 510/4/255 = 0.5, which gives 128.
            const double n = double(colArea_[std::size_t(ox)]) * double(rowArea_[std::size_t(oy)]);
            d[0] = streaming::toByte(double(s[0]) / a / top);
            d[1] = streaming::toByte(double(s[1]) / a / top);
            d[2] = streaming::toByte(double(s[2]) / a / top);
            d[3] = streaming::toByte(a / n / top);
        }
    }
    return out;
}

// Returns no value for formats other than PNG, GIF, TIFF and still WebP, so the caller can use its
// other decoders.
std::optional<ThumbnailDecodeResult> streamedThumbnail(const std::uint8_t* data, std::size_t size, QSize box,
                                                       const DecodeOptions& options,
                                                       const std::function<bool()>& isCancelled) {
    // The format is sniffed from the bytes, not taken from any name, and is kept for the failure
    // result.
    const ImageFormat format = sniffImageFormat(data, size);
    try {
        switch (format) {
        case ImageFormat::PNG: return streaming::pngThumbnail(data, size, box, options, isCancelled);
        case ImageFormat::GIF: return streaming::gifThumbnail(data, size, box, options, isCancelled);
        case ImageFormat::TIFF: return streaming::tiffThumbnail(data, size, box, options, isCancelled);
        case ImageFormat::WebP: return streaming::webpThumbnail(data, size, box, options);
        default: return std::nullopt;
        }
    } catch (const DecodeAbort& e) {
        // Carries both cancellation and the size and corruption failures raised while decoding.
        return streaming::failure(format, e.failure, QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        // An allocation failure anywhere in the decode is reported as a picture too large to
        // decode.
        return streaming::failure(format, DecodeFailure::TooLarge, QStringLiteral("not enough memory to decode the image"));
    } catch (const std::exception& e) {
        return streaming::failure(format, DecodeFailure::Corrupt, QString::fromUtf8(e.what()));
    }
}

}  // namespace codecs::detail
