#include "platform/codecs/ImageDecoder.h"

#include "platform/codecs/CodecInternal.h"

#include "platform/system/SafeFileRead.h"

#include <QFileInfo>
#include <cstring>
#include <optional>
#include <lcms2.h>
#include <new>

namespace codecs {
namespace detail {

bool readWholeFile(const QString& path, QByteArray& out) {
    SafeFileRead::Result read = SafeFileRead::readFile(path, kMaxImageFileBytes);
    if (!read.ok()) return false;
    out = std::move(read.bytes);
    return true;
}

void checkSize(long long w, long long h, const DecodeOptions& o) {
    if (w <= 0 || h <= 0) corrupt("image has no pixels");
    if (w > o.maxSide || h > o.maxSide)
        throw DecodeAbort(DecodeFailure::TooLarge,
                          "image is larger than " + std::to_string(o.maxSide) + " pixels on a side (" +
                              std::to_string(w) + " × " + std::to_string(h) + ")");
    if (o.maxPixels > 0 && double(w) * double(h) > o.maxPixels)
        throw DecodeAbort(DecodeFailure::TooLarge, std::to_string(w) + " × " + std::to_string(h) + " pixels is more than " +
                                                       std::to_string((long long)(o.maxPixels / 1e6)) +
                                                       " megapixels allowed");
}

bool overLimit(long long w, long long h, const DecodeOptions& o) {
    return w <= 0 || h <= 0 || w > o.maxSide || h > o.maxSide || (o.maxPixels > 0 && double(w) * double(h) > o.maxPixels);
}

int exifOrientation(const std::uint8_t* d, std::size_t n) {
    if (n >= 6 && std::memcmp(d, "Exif\0\0", 6) == 0) {
        d += 6;
        n -= 6;
    }
    if (n < 8) return 1;
    bool le;
    if (d[0] == 'I' && d[1] == 'I') le = true;
    else if (d[0] == 'M' && d[1] == 'M') le = false;
    else return 1;
    auto u16 = [&](std::size_t off) -> unsigned {
        return le ? unsigned(d[off]) | unsigned(d[off + 1]) << 8 : unsigned(d[off]) << 8 | unsigned(d[off + 1]);
    };
    auto u32 = [&](std::size_t off) -> std::uint32_t {
        return le ? std::uint32_t(u16(off)) | std::uint32_t(u16(off + 2)) << 16
                  : std::uint32_t(u16(off)) << 16 | std::uint32_t(u16(off + 2));
    };
    if (u16(2) != 42) return 1;
    const std::uint32_t ifd = u32(4);
    if (ifd > n || n - ifd < 2) return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t e = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        if (e + 12 > n) return 1;
        if (u16(e) == 0x0112) {
            const unsigned type = u16(e + 2);
            const unsigned v = type == 3 ? u16(e + 8) : type == 4 ? unsigned(u32(e + 8)) : 0;
            return v >= 1 && v <= 8 ? int(v) : 1;
        }
    }
    return 1;
}

PixelBuffer applyOrientation(const PixelBuffer& in, int orientation) {
    if (orientation <= 1 || orientation > 8 || in.isNull()) return in;
    const bool swap = orientation >= 5;
    const int W = in.width, H = in.height;
    const int ow = swap ? H : W, oh = swap ? W : H;
    PixelBuffer out = PixelBuffer::allocate(ow, oh, in.format);
    out.encoding = in.encoding;
    out.premultiplied = in.premultiplied;
    const std::size_t bpp = PixelBuffer::bytesPerPixel(in.format);
    for (int y = 0; y < oh; ++y) {
        std::uint8_t* dst = out.data.data() + std::size_t(y) * out.bytesPerRow();
        for (int x = 0; x < ow; ++x) {
            // Source pixel shown at (x, y) of the upright picture.
            int sx = 0, sy = 0;
            switch (orientation) {
            case 2: sx = W - 1 - x; sy = y; break;
            case 3: sx = W - 1 - x; sy = H - 1 - y; break;
            case 4: sx = x; sy = H - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = H - 1 - x; break;
            case 7: sx = W - 1 - y; sy = H - 1 - x; break;
            case 8: sx = W - 1 - y; sy = x; break;
            }
            std::memcpy(dst + std::size_t(x) * bpp,
                        in.data.data() + std::size_t(sy) * in.bytesPerRow() + std::size_t(sx) * bpp, bpp);
        }
    }
    return out;
}

void convertProfileToSRGB(PixelBuffer& px, const std::vector<std::uint8_t>& icc) {
    if (icc.size() < 132 || px.isNull() || px.format == PixelBuffer::Format::RGBA32F) return;
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE src = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    if (!src) return;
    if (cmsGetColorSpace(src) != cmsSigRgbData) {
        cmsCloseProfile(src);
        return;
    }
    cmsHPROFILE dst = cmsCreate_sRGBProfile();
    const bool wide = px.format == PixelBuffer::Format::RGBA16;
    const cmsUInt32Number type = wide ? TYPE_RGBA_16 : TYPE_RGBA_8;
    cmsHTRANSFORM t = cmsCreateTransform(src, type, dst, type, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    if (t) {
        for (int y = 0; y < px.height; ++y) {
            std::uint8_t* row = px.data.data() + std::size_t(y) * px.bytesPerRow();
            cmsDoTransform(t, row, row, cmsUInt32Number(px.width));
        }
        cmsDeleteTransform(t);
    }
    cmsCloseProfile(dst);
    cmsCloseProfile(src);
}

RgbProfileTransform::RgbProfileTransform(const std::vector<std::uint8_t>& icc) {
    if (icc.size() < 132) return;
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE src = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    if (!src) return;
    if (cmsGetColorSpace(src) == cmsSigRgbData) {
        cmsHPROFILE dst = cmsCreate_sRGBProfile();
        t_ = cmsCreateTransform(src, TYPE_RGBA_8, dst, TYPE_RGBA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
        cmsCloseProfile(dst);
    }
    cmsCloseProfile(src);
}

RgbProfileTransform::~RgbProfileTransform() {
    if (t_) cmsDeleteTransform(t_);
}

void RgbProfileTransform::run(std::uint8_t* rgba, int width, int rows, std::size_t bytesPerRow) const {
    if (!t_) return;
    for (int y = 0; y < rows; ++y) cmsDoTransform(t_, rgba + std::size_t(y) * bytesPerRow, rgba + std::size_t(y) * bytesPerRow, cmsUInt32Number(width));
}

CmykTransform::CmykTransform(const std::vector<std::uint8_t>& icc, bool inverted) {
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE src = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    if (!src) return;
    if (cmsGetColorSpace(src) == cmsSigCmykData) {
        cmsHPROFILE dst = cmsCreate_sRGBProfile();
        t_ = cmsCreateTransform(src, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, dst, TYPE_RGBA_8, INTENT_PERCEPTUAL, 0);
        cmsCloseProfile(dst);
    }
    cmsCloseProfile(src);
}

CmykTransform& CmykTransform::operator=(CmykTransform&& o) noexcept {
    if (this != &o) {
        if (t_) cmsDeleteTransform(t_);
        t_ = o.t_;
        o.t_ = nullptr;
    }
    return *this;
}

CmykTransform::~CmykTransform() {
    if (t_) cmsDeleteTransform(t_);
}

void CmykTransform::run(const std::uint8_t* cmyk, std::uint8_t* rgba, int width) const {
    cmsDoTransform(t_, cmyk, rgba, cmsUInt32Number(width));
    for (int x = 0; x < width; ++x) rgba[4 * x + 3] = 255;
}

void cmykToRgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], yv = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            yv = 255 - yv;
            k = 255 - k;
        }
        // Now 255 means no ink.
        rgba[4 * x] = std::uint8_t((c * k + 127) / 255);
        rgba[4 * x + 1] = std::uint8_t((m * k + 127) / 255);
        rgba[4 * x + 2] = std::uint8_t((yv * k + 127) / 255);
        rgba[4 * x + 3] = 255;
    }
}

}  // namespace detail

namespace {

DecodeResult failed(ImageFormat f, DecodeFailure why, const QString& message) {
    DecodeResult r;
    r.format = f;
    r.failure = why;
    r.message = message;
    return r;
}

template <class Fn>
DecodeResult runDecoder(ImageFormat format, const DecodeOptions& options, Fn&& fn) {
    try {
        detail::RawDecoded d = fn();
        if (d.pixels.isNull()) return failed(format, DecodeFailure::Corrupt, "no image data");
        if (!d.icc.empty()) detail::convertProfileToSRGB(d.pixels, d.icc);
        DecodeResult r;
        r.format = format;
        r.orientation = d.orientation;
        // Upright pixels are moved, not copied (a 24-megapixel copy is 96 MB).
        const bool turn = options.applyOrientation && !d.orientationApplied && d.orientation > 1 && d.orientation <= 8;
        r.pixels = turn ? detail::applyOrientation(d.pixels, d.orientation) : std::move(d.pixels);
        r.pixels.encoding = PixelBuffer::Encoding::SRGB;
        r.pixels.premultiplied = false;
        return r;
    } catch (const detail::DecodeAbort& e) {
        return failed(format, e.failure, QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        return failed(format, DecodeFailure::TooLarge, "not enough memory to decode the image");
    } catch (const std::exception& e) {
        return failed(format, DecodeFailure::Corrupt, QString::fromUtf8(e.what()));
    }
}

// The file's bytes, or the failure to report for it.
std::optional<DecodeResult> readWholeFile(const QString& path, ImageFormat format, QByteArray& out) {
    SafeFileRead::Result read = SafeFileRead::readFile(path, kMaxImageFileBytes);
    if (read.ok()) {
        out = std::move(read.bytes);
        return std::nullopt;
    }
    const bool refused = read.problem == SafeFileRead::Problem::notAFile || read.problem == SafeFileRead::Problem::tooLarge;
    return failed(format, refused ? DecodeFailure::Refused : DecodeFailure::Unreadable, read.reason);
}

}  // namespace

DecodeResult decodeImage(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    const ImageFormat format = sniffImageFormat(data, size);
    switch (format) {
    case ImageFormat::JPEG: return runDecoder(format, options, [&] { return detail::decodeJpeg(data, size, options); });
    case ImageFormat::PNG: return runDecoder(format, options, [&] { return detail::decodePng(data, size, options); });
    case ImageFormat::TIFF: return runDecoder(format, options, [&] { return detail::decodeTiff(data, size, options); });
    case ImageFormat::WebP: return runDecoder(format, options, [&] { return detail::decodeWebp(data, size, options); });
    case ImageFormat::HEIC: return runDecoder(format, options, [&] { return detail::decodeHeif(data, size, options); });
    case ImageFormat::GIF: return runDecoder(format, options, [&] { return detail::decodeGif(data, size, options); });
    case ImageFormat::BMP: return runDecoder(format, options, [&] { return detail::decodeBmp(data, size, options); });
    case ImageFormat::RAW:
    case ImageFormat::Unknown: break;
    }
    return failed(format, DecodeFailure::UnknownFormat, "not an image in a supported format");
}

ReducedDecodeResult decodeReduced(const std::uint8_t* data, std::size_t size, int maxLongEdge,
                                  const DecodeOptions& options) {
    ReducedDecodeResult r;
    if (sniffImageFormat(data, size) == ImageFormat::JPEG) {
        int fullW = 0, fullH = 0;
        static_cast<DecodeResult&>(r) = runDecoder(ImageFormat::JPEG, options, [&] {
            struct Sink final : detail::JpegRowSink {
                detail::RawDecoded out;
                int next = 0, fullW = 0, fullH = 0;
                void start(const detail::JpegInfo& info) override {
                    fullW = info.fullWidth;
                    fullH = info.fullHeight;
                    out.orientation = info.orientation;
                    out.icc = info.icc;
                    out.pixels = PixelBuffer::allocate(info.width, info.height, PixelBuffer::Format::RGBA8);
                }
                void rows(std::uint8_t* rows, int count, std::size_t bpr) override {
                    std::memcpy(out.pixels.data.data() + std::size_t(next) * bpr, rows, bpr * std::size_t(count));
                    next += count;
                }
            } sink;
            detail::decodeJpegRows(data, size, options, std::max(maxLongEdge, 1), sink);
            fullW = sink.fullW;
            fullH = sink.fullH;
            return std::move(sink.out);
        });
        const bool turned = options.applyOrientation && r.orientation >= 5;
        r.fullWidth = turned ? fullH : fullW;
        r.fullHeight = turned ? fullW : fullH;
    } else {
        static_cast<DecodeResult&>(r) = decodeImage(data, size, options);
        r.fullWidth = r.pixels.width;
        r.fullHeight = r.pixels.height;
    }
    if (!r.ok()) r.fullWidth = r.fullHeight = 0;
    return r;
}

ReducedDecodeResult decodeReducedFile(const QString& path, int maxLongEdge, const DecodeOptions& options) {
    QByteArray bytes;
    const bool raw = imageFormatForExtension(QFileInfo(path).suffix()) == ImageFormat::RAW;
    if (!detail::readWholeFile(path, bytes)) {
        ReducedDecodeResult r;
        static_cast<DecodeResult&>(r) =
            failed(raw ? ImageFormat::RAW : ImageFormat::Unknown, DecodeFailure::Unreadable, "the file cannot be read");
        return r;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return raw ? decodeRawReduced(data, std::size_t(bytes.size()), maxLongEdge, options)
               : decodeReduced(data, std::size_t(bytes.size()), maxLongEdge, options);
}

DecodeResult decodeImageFile(const QString& path, const DecodeOptions& options) {
    QByteArray bytes;
    if (auto failure = readWholeFile(path, ImageFormat::Unknown, bytes)) return std::move(*failure);
    return decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), options);
}

DecodeResult decodeRawImageFile(const QString& path, const DecodeOptions& options) {
    QByteArray bytes;
    if (auto failure = readWholeFile(path, ImageFormat::RAW, bytes)) return std::move(*failure);
    return decodeRawImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), options);
}

}  // namespace codecs
