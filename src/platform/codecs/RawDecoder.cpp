/*
 * Decodes camera RAW files through LibRaw in three ways: developing the sensor data in full,
 * taking the embedded preview, or taking the preview reduced toward a long edge with the full size
 * and orientation recorded. Each way opens the buffer in a fresh LibRaw object and checks
 * dimensions against maxSide before the costly steps. LibRaw error codes become Corrupt failures,
 * and bad_alloc becomes TooLarge. fromProcessed turns LibRaw's packed processed image into an RGBA
 * bitmap, and MemImageFree hands that image back to LibRaw.
 */
#include "platform/codecs/CodecInternal.h"

#include <cstring>
#include <libraw/libraw.h>
#include <memory>

namespace codecs {
namespace {

// A failure always carries the RAW format and no pixels, plus the reason and message.
DecodeResult failure(DecodeFailure why, const QString& message) {
    DecodeResult r;
    r.format = ImageFormat::RAW;
    r.failure = why;
    r.message = message;
    return r;
}

struct MemImageFree {
    // Images from dcraw_make_mem_image and dcraw_make_mem_thumb are released through LibRaw's own
    // function, so they are held in unique_ptr with this deleter.
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};

// Copies LibRaw's packed 8/16-bit RGB (or grey) into an RGBA bitmap.
PixelBuffer fromProcessed(const libraw_processed_image_t& img) {
    // bits of 16 select RGBA16; any other value is treated as 8-bit.
    const bool wide = img.bits == 16;
    PixelBuffer out = PixelBuffer::allocate(img.width, img.height, wide ? PixelBuffer::Format::RGBA16 : PixelBuffer::Format::RGBA8);
    const std::size_t n = std::size_t(img.width) * img.height;
    // data_size must hold width×height×colors samples. A 6000×4000 three-colour 16-bit image needs
    // 144,000,000 bytes. A shorter buffer gives a null bitmap, which callers report as incomplete.
    if (std::size_t(img.data_size) < n * img.colors * (wide ? 2 : 1)) return {};
    if (wide) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(img.data);
        auto* d = reinterpret_cast<std::uint16_t*>(out.data.data());
        for (std::size_t i = 0; i < n; ++i, s += img.colors, d += 4) {
            d[0] = s[0];
            // With fewer than three colours, the first sample fills red, green and blue, making
            // grey. Alpha is always opaque.
            d[1] = img.colors >= 3 ? s[1] : s[0];
            d[2] = img.colors >= 3 ? s[2] : s[0];
            d[3] = 0xFFFF;
        }
    } else {
        const std::uint8_t* s = img.data;
        std::uint8_t* d = out.data.data();
        for (std::size_t i = 0; i < n; ++i, s += img.colors, d += 4) {
            d[0] = s[0];
            d[1] = img.colors >= 3 ? s[1] : s[0];
            d[2] = img.colors >= 3 ? s[2] : s[0];
            d[3] = 255;
        }
    }
    return out;
}

QString librawMessage(int code) { return QStringLiteral("RAW: ") + QString::fromUtf8(libraw_strerror(code)); }

}  // namespace

DecodeResult decodeRawImage(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    try {
        // Each call gets its own LibRaw instance, so nothing is shared between decodes.
        auto raw = std::make_unique<LibRaw>();
        auto& p = raw->imgdata.params;
        // Developed flat: no automatic brightening, no exposure shift, clipped highlights,
        // daylight (D65, about 6500 K) multipliers instead of the camera's or an automatic balance.
        p.use_camera_wb = 0;
        p.use_auto_wb = 0;
        p.no_auto_bright = 1;
        p.bright = 1.0f;
        p.exp_correc = 0;
        p.highlight = 0;
        p.output_color = 1;  // sRGB primaries
        p.output_bps = 16;
        // gamm[0] is the reciprocal power and gamm[1] the slope of the linear toe.
        p.gamm[0] = 1.0 / 2.4;  // sRGB transfer curve
        p.gamm[1] = 12.92;
        // -1 lets LibRaw turn the output by the file's flip itself; 0 keeps the stored
        // orientation.
        p.user_flip = options.applyOrientation ? -1 : 0;
        int rc = raw->open_buffer(const_cast<std::uint8_t*>(data), size);
        if (rc != LIBRAW_SUCCESS) return failure(DecodeFailure::Corrupt, librawMessage(rc));
        const auto& sz = raw->imgdata.sizes;
        // open_buffer has read only the header at this point. Both output and raw sensor sizes are
        // checked before unpack allocates the sensor data.
        if (sz.width > options.maxSide || sz.height > options.maxSide || sz.raw_width > options.maxSide ||
            sz.raw_height > options.maxSide)
            return failure(DecodeFailure::TooLarge, QStringLiteral("image is larger than %1 pixels on a side").arg(options.maxSide));
        // Copied before processing, which may rotate the output.
        const int flip = sz.flip;
        if ((rc = raw->unpack()) != LIBRAW_SUCCESS) return failure(DecodeFailure::Corrupt, librawMessage(rc));
        if ((rc = raw->dcraw_process()) != LIBRAW_SUCCESS) return failure(DecodeFailure::Corrupt, librawMessage(rc));
        int err = 0;
        std::unique_ptr<libraw_processed_image_t, MemImageFree> img(raw->dcraw_make_mem_image(&err));
        if (!img || img->type != LIBRAW_IMAGE_BITMAP) return failure(DecodeFailure::Corrupt, librawMessage(err));
        DecodeResult r;
        r.format = ImageFormat::RAW;
        r.pixels = fromProcessed(*img);
        if (r.pixels.isNull()) return failure(DecodeFailure::Corrupt, "RAW: incomplete image");
        r.pixels.encoding = PixelBuffer::Encoding::SRGB;
        // LibRaw's flip codes: 3 = 180°, 5 = 90° counter-clockwise, 6 = 90° clockwise.
        r.orientation = flip == 3 ? 3 : flip == 5 ? 8 : flip == 6 ? 6 : 1;
        return r;
    } catch (const std::bad_alloc&) {
        return failure(DecodeFailure::TooLarge, "not enough memory to develop the RAW image");
    } catch (const std::exception& e) {
        return failure(DecodeFailure::Corrupt, QString::fromUtf8(e.what()));
    }
}

DecodeResult decodeRawEmbeddedPreview(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    try {
        auto raw = std::make_unique<LibRaw>();
        int rc = raw->open_buffer(const_cast<std::uint8_t*>(data), size);
        if (rc != LIBRAW_SUCCESS) return failure(DecodeFailure::Corrupt, librawMessage(rc));
        // unpack_thumb reads only the preview; no sensor data is unpacked.
        if ((rc = raw->unpack_thumb()) != LIBRAW_SUCCESS) return failure(DecodeFailure::Corrupt, librawMessage(rc));
        int err = 0;
        std::unique_ptr<libraw_processed_image_t, MemImageFree> img(raw->dcraw_make_mem_thumb(&err));
        if (!img) return failure(DecodeFailure::Corrupt, librawMessage(err));
        DecodeOptions asStored = options;
        asStored.applyOrientation = false;
        // A JPEG preview goes through the general decoder with orientation off, so it comes back
        // as stored. A bitmap preview is size-checked and then converted.
        if (img->type == LIBRAW_IMAGE_JPEG) return decodeImage(img->data, img->data_size, asStored);
        if (img->width > options.maxSide || img->height > options.maxSide)
            return failure(DecodeFailure::TooLarge, QStringLiteral("image is larger than %1 pixels on a side").arg(options.maxSide));
        DecodeResult r;
        r.format = ImageFormat::RAW;
        r.pixels = fromProcessed(*img);
        if (r.pixels.isNull()) return failure(DecodeFailure::Corrupt, "RAW: incomplete preview");
        return r;
    } catch (const std::bad_alloc&) {
        return failure(DecodeFailure::TooLarge, "not enough memory to read the RAW preview");
    } catch (const std::exception& e) {
        return failure(DecodeFailure::Corrupt, QString::fromUtf8(e.what()));
    }
}

ReducedDecodeResult decodeRawReduced(const std::uint8_t* data, std::size_t size, int maxLongEdge,
                                     const DecodeOptions& options) {
    ReducedDecodeResult r;
    // Overwrites only the DecodeResult part of r and returns r, so every failure has the
    // ReducedDecodeResult type.
    auto fail = [&](DecodeFailure why, const QString& message) {
        static_cast<DecodeResult&>(r) = failure(why, message);
        return r;
    };
    try {
        auto raw = std::make_unique<LibRaw>();
        int rc = raw->open_buffer(const_cast<std::uint8_t*>(data), size);
        if (rc != LIBRAW_SUCCESS) return fail(DecodeFailure::Corrupt, librawMessage(rc));
        const auto& sz = raw->imgdata.sizes;
        // Only output sizes are checked here, because the sensor data is never unpacked on this
        // path.
        if (sz.width > options.maxSide || sz.height > options.maxSide)
            return fail(DecodeFailure::TooLarge, QStringLiteral("image is larger than %1 pixels on a side").arg(options.maxSide));
        // LibRaw's flip codes: 3 = 180°, 5 = 90° counter-clockwise, 6 = 90° clockwise.
        const int flip = sz.flip;
        const int orientation = flip == 3 ? 3 : flip == 5 ? 8 : flip == 6 ? 6 : 1;
        const bool turned = options.applyOrientation && orientation >= 5;
        // Orientations 5 to 8 are quarter turns, so the full size swaps. A 6000×4000 file with
        // flip 6 reports 4000×6000.
        const int fullW = turned ? sz.height : sz.width, fullH = turned ? sz.width : sz.height;
        if ((rc = raw->unpack_thumb()) != LIBRAW_SUCCESS) return fail(DecodeFailure::Corrupt, librawMessage(rc));
        int err = 0;
        std::unique_ptr<libraw_processed_image_t, MemImageFree> img(raw->dcraw_make_mem_thumb(&err));
        if (!img) return fail(DecodeFailure::Corrupt, librawMessage(err));
        DecodeOptions asStored = options;
        asStored.applyOrientation = false;
        if (img->type == LIBRAW_IMAGE_JPEG) {
            // decodeReduced DCT-scales the JPEG preview toward maxLongEdge without turning it;
            // orientation is applied once, below.
            static_cast<DecodeResult&>(r) = decodeReduced(img->data, img->data_size, maxLongEdge, asStored);
        } else {
            if (img->width > options.maxSide || img->height > options.maxSide)
                return fail(DecodeFailure::TooLarge, QStringLiteral("image is larger than %1 pixels on a side").arg(options.maxSide));
            // A bitmap preview is taken at its own size, not reduced; callers average it down.
            r.pixels = fromProcessed(*img);
            if (r.pixels.isNull()) return fail(DecodeFailure::Corrupt, "RAW: incomplete preview");
            r.pixels.encoding = PixelBuffer::Encoding::SRGB;
        }
        // A failed reduced decode is returned as it is, keeping the JPEG decoder's failure.
        if (!r.ok()) return r;
        r.format = ImageFormat::RAW;
        r.orientation = orientation;
        // Turned here once, whichever kind of preview was decoded.
        if (options.applyOrientation) r.pixels = detail::applyOrientation(r.pixels, orientation);
        r.fullWidth = fullW;
        r.fullHeight = fullH;
        return r;
    } catch (const std::bad_alloc&) {
        return fail(DecodeFailure::TooLarge, "not enough memory to read the RAW preview");
    } catch (const std::exception& e) {
        return fail(DecodeFailure::Corrupt, QString::fromUtf8(e.what()));
    }
}

}  // namespace codecs
