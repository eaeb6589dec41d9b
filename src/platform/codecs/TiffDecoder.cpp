#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/TiffStream.h"

#include <cstring>
#include <memory>

namespace codecs::detail {
namespace {

tsize_t readProc(thandle_t h, tdata_t buf, tsize_t n) {
    auto* m = static_cast<TiffMemory*>(h);
    if (!m->readData || n < 0 || m->pos >= m->size) return 0;
    const std::uint64_t take = std::min<std::uint64_t>(std::uint64_t(n), m->size - m->pos);
    std::memcpy(buf, m->readData + m->pos, take);
    m->pos += take;
    return tsize_t(take);
}

tsize_t writeProc(thandle_t h, tdata_t buf, tsize_t n) {
    auto* m = static_cast<TiffMemory*>(h);
    if (!m->writeData || n < 0) return -1;
    const std::uint64_t end = m->pos + std::uint64_t(n);
    if (end > m->writeData->size()) m->writeData->resize(end);
    std::memcpy(m->writeData->data() + m->pos, buf, std::size_t(n));
    m->pos = end;
    if (end > m->size) m->size = end;
    return n;
}

toff_t seekProc(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<TiffMemory*>(h);
    std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    const std::uint64_t target = base + off;
    if (m->readData && target > m->size) return toff_t(-1);
    m->pos = target;
    return m->pos;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<TiffMemory*>(h)->size; }
int mapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapProc(thandle_t, tdata_t, toff_t) {}

int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<TiffMemory*>(user);
    if (m && m->error.empty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        m->error = buf;
    }
    return 1;
}
int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const {
        if (t) TIFFClose(t);
    }
};

}  // namespace

TIFF* openTiffMemory(TiffMemory& mem, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, onError, &mem);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, onWarning, &mem);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(1) << 31);
    TIFF* t = TIFFClientOpenExt("memory", mode, &mem, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                                unmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return t;
}

RawDecoded decodeTiff(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    TiffMemory mem;
    mem.readData = data;
    mem.size = size;
    std::unique_ptr<TIFF, TiffCloser> tif(openTiffMemory(mem, "rm"));
    if (!tif) corrupt("TIFF: " + (mem.error.empty() ? std::string("cannot open") : mem.error));
    TIFF* t = tif.get();

    std::uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    checkSize(w, h, options);

    RawDecoded out;
    std::uint16_t orientation = 1;
    if (TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8) out.orientation = orientation;
    std::uint32_t iccLen = 0;
    void* icc = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccLen, &icc) && icc && iccLen > 0) {
        const auto* p = static_cast<const std::uint8_t*>(icc);
        out.icc.assign(p, p + iccLen);
    }

    std::uint16_t bps = 8, spp = 1, photometric = PHOTOMETRIC_RGB, planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);

    // 16-bit RGB(A) and grey keep their depth; everything else goes through libtiff's RGBA reader.
    const bool deep = bps == 16 && sampleFormat == SAMPLEFORMAT_UINT && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(t) &&
                      ((photometric == PHOTOMETRIC_RGB && (spp == 3 || spp == 4)) ||
                       (photometric == PHOTOMETRIC_MINISBLACK && (spp == 1 || spp == 2)));
    if (deep) {
        const tmsize_t lineSize = TIFFScanlineSize(t);
        if (lineSize < tmsize_t(w) * spp * 2) corrupt("TIFF: bad scanline size");
        out.pixels = PixelBuffer::allocate(int(w), int(h), PixelBuffer::Format::RGBA16);
        std::vector<std::uint16_t> line(std::size_t(lineSize + 1) / 2);
        std::uint16_t extra = 0;
        std::uint16_t* extraTypes = nullptr;
        TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        const bool premultiplied = extra > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        for (std::uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t, line.data(), y, 0) < 0) corrupt("TIFF: " + (mem.error.empty() ? std::string("bad data") : mem.error));
            auto* dst = reinterpret_cast<std::uint16_t*>(out.pixels.data.data() + std::size_t(y) * out.pixels.bytesPerRow());
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint16_t* s = line.data() + std::size_t(x) * spp;
                std::uint16_t r, g, b, a = 0xFFFF;
                if (spp >= 3) { r = s[0]; g = s[1]; b = s[2]; if (spp == 4) a = s[3]; }
                else { r = g = b = s[0]; if (spp == 2) a = s[1]; }
                if (premultiplied && a > 0 && a < 0xFFFF) {
                    r = std::uint16_t(std::min<std::uint32_t>(0xFFFF, std::uint32_t(r) * 0xFFFF / a));
                    g = std::uint16_t(std::min<std::uint32_t>(0xFFFF, std::uint32_t(g) * 0xFFFF / a));
                    b = std::uint16_t(std::min<std::uint32_t>(0xFFFF, std::uint32_t(b) * 0xFFFF / a));
                }
                dst[4 * x] = r; dst[4 * x + 1] = g; dst[4 * x + 2] = b; dst[4 * x + 3] = a;
            }
        }
        if (photometric == PHOTOMETRIC_MINISBLACK) out.icc.clear();  // a grey profile cannot convert RGB pixels
        return out;
    }

    char emsg[1024] = {};
    if (!TIFFRGBAImageOK(t, emsg)) corrupt(std::string("TIFF: ") + emsg);
    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, t, 0, emsg)) corrupt(std::string("TIFF: ") + emsg);
    // Read in stored order, top row first; the orientation is applied by the caller.
    img.orientation = ORIENTATION_TOPLEFT;
    img.req_orientation = ORIENTATION_TOPLEFT;
    out.pixels = PixelBuffer::allocate(int(w), int(h), PixelBuffer::Format::RGBA8);
    auto* raster = reinterpret_cast<std::uint32_t*>(out.pixels.data.data());
    const int ok = TIFFRGBAImageGet(&img, raster, w, h);
    const bool cmyk = img.photometric == PHOTOMETRIC_SEPARATED;
    const bool grey = img.photometric == PHOTOMETRIC_MINISBLACK || img.photometric == PHOTOMETRIC_MINISWHITE;
    // libtiff hands back associated alpha whatever the file stores.
    const bool premultiplied = img.alpha != 0;
    TIFFRGBAImageEnd(&img);
    if (!ok) corrupt("TIFF: " + (mem.error.empty() ? std::string("bad image data") : mem.error));
    // The packed ABGR words are R, G, B, A in memory order on little-endian hosts.
    const std::uint16_t probe = 1;
    const bool little = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    std::uint8_t* p = out.pixels.data.data();
    const std::size_t count = std::size_t(w) * h;
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        std::uint32_t v = raster[i];
        std::uint8_t r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v), a = TIFFGetA(v);
        if (premultiplied && a > 0 && a < 255) {
            r = std::uint8_t(std::min(255, r * 255 / a));
            g = std::uint8_t(std::min(255, g * 255 / a));
            b = std::uint8_t(std::min(255, b * 255 / a));
        }
        if (!little || premultiplied) { p[0] = r; p[1] = g; p[2] = b; p[3] = a; }
    }
    if (cmyk || grey) out.icc.clear();  // libtiff already produced RGB; the profile no longer fits
    return out;
}

}  // namespace codecs::detail
