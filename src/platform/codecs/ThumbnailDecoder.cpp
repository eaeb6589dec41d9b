/*
 * Makes small thumbnails that cover a box, choosing per format the cheapest source. JPEG uses a
 * same-shaped EXIF thumbnail or DCT scaling. HEIF uses a stored thumbnail or the primary image's
 * planes averaged down before colour conversion. Other formats use a streamed decode, and a whole
 * decode followed by averageDown is the last resort. decodeThumbnail sniffs the format and tries
 * these in order, while decodeThumbnailFile reads a file and sends RAW files to the embedded
 * preview. thumbnailDecodeBytes estimates peak memory for the same paths.
 */
#include "platform/codecs/ThumbnailDecoder.h"

#include "platform/codecs/CodecInternal.h"
#include "platform/codecs/HeifHevcFastDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ThumbnailStream.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <libheif/heif.h>
#include <memory>
#include <new>

namespace codecs {
namespace {

// ---- shared -------------------------------------------------------------------------

// The box in the file's stored orientation (sides swap for a quarter turn).
QSize storedBox(QSize box, int orientation) { return orientation >= 5 ? box.transposed() : box; }

// Both sides must reach the box; an image exactly the box's size covers it.
bool covers(int w, int h, QSize box) { return w >= box.width() && h >= box.height(); }

// A stored thumbnail is of the same picture only when its shape matches;
// letterboxed ones (black bars) are not.
bool sameShape(int w, int h, int fullW, int fullH) {
    if (w <= 0 || h <= 0 || fullW <= 0 || fullH <= 0) return false;
    const double a = double(w) / h, b = double(fullW) / fullH;
    // Allows 3% of the full aspect plus one row of rounding. A 160×120 thumbnail matches a
    // 4000×3000 picture, but against a 16:9 picture the difference of 0.444 exceeds the roughly
    // 0.062 allowed.
    return std::abs(a - b) <= 0.03 * b + 1.0 / h;
}

// Delegates the choice of output size to the shared helper.
QSize reducedSize(int w, int h, QSize box) { return detail::reducedThumbnailSize(w, h, box); }

// The source range [first, last) each output column/row averages; at least
// one sample, also where the plane is smaller than the output (chroma).
struct Areas {
    std::vector<int> first, last;
};
Areas areaEdges(int from, int to) {
    Areas a;
    a.first.resize(std::size_t(to));
    a.last.resize(std::size_t(to));
    for (int i = 0; i < to; ++i) {
        // For 10 samples into 4 areas, the ranges are [0,2), [2,5), [5,7) and [7,10).
        const int x0 = std::min(from - 1, int(std::int64_t(i) * from / to));
        a.first[std::size_t(i)] = x0;
        // When enlarging, for example 2 samples to 5, each area still gets one sample: [0,1) three
        // times, then [1,2) twice.
        a.last[std::size_t(i)] = std::max(x0 + 1, std::min(from, int(std::int64_t(i + 1) * from / to)));
    }
    return a;
}

// The mean of each output area of one plane of 8- or 16-bit samples.
std::vector<float> averagePlane(const std::uint8_t* plane, std::size_t stride, bool wide, int pw, int ph, int ow, int oh) {
    // Values are raw sample means, not normalised; callers scale them.
    std::vector<float> out(std::size_t(ow) * std::size_t(oh));
    const Areas xs = areaEdges(pw, ow), ys = areaEdges(ph, oh);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(ow));
    for (int oy = 0; oy < oh; ++oy) {
        // Column sums are reset for each output row and collect every source row in its range
        // before dividing.
        std::fill(sums.begin(), sums.end(), 0);
        const int y0 = ys.first[std::size_t(oy)], y1 = ys.last[std::size_t(oy)];
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = plane + std::size_t(y) * stride;
            for (int ox = 0; ox < ow; ++ox) {
                const int x0 = xs.first[std::size_t(ox)], x1 = xs.last[std::size_t(ox)];
                std::uint64_t s = 0;
                if (wide) {
                    const auto* r16 = reinterpret_cast<const std::uint16_t*>(row);
                    for (int x = x0; x < x1; ++x) s += r16[x];
                } else {
                    for (int x = x0; x < x1; ++x) s += row[x];
                }
                sums[std::size_t(ox)] += s;
            }
        }
        for (int ox = 0; ox < ow; ++ox) {
            // The area's sample count is never zero, because areaEdges gives every area at least
            // one sample per side.
            const double n = double(xs.last[std::size_t(ox)] - xs.first[std::size_t(ox)]) * double(y1 - y0);
            out[std::size_t(oy) * std::size_t(ow) + std::size_t(ox)] = float(double(sums[std::size_t(ox)]) / n);
        }
    }
    return out;
}

// Rounds a 0..1 value to a byte, clamping out-of-range values; 0.5 becomes 128.
std::uint8_t toByte(double v) { return std::uint8_t(std::clamp(std::lround(v * 255.0), 0l, 255l)); }

ThumbnailDecodeResult failedWith(const DecodeResult& r) {
    ThumbnailDecodeResult t;
    // Keeps the format, failure and message of r but drops any pixels, so a failure never carries
    // a bitmap.
    static_cast<DecodeResult&>(t) = r;
    t.pixels = {};
    return t;
}

ThumbnailDecodeResult failedWith(ImageFormat format, DecodeFailure why, const QString& message) {
    ThumbnailDecodeResult t;
    t.format = format;
    t.failure = why;
    t.message = message;
    return t;
}

// ---- JPEG ---------------------------------------------------------------------------

unsigned be16(const std::uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

struct JpegHeader {
    int width = 0, height = 0, components = 0;
    // The EXIF orientation as found, 1 when there is none.
    int orientation = 1;
    // libjpeg holds every coefficient of the whole picture, at any scale,
    // for a progressive frame or a sequential one in several scans.
    bool wholeCoefficients = false;
    // Points into the caller's bytes and is valid only while they are.
    const std::uint8_t* thumb = nullptr;  // the EXIF thumbnail's JPEG bytes
    std::size_t thumbSize = 0;
};

// The EXIF thumbnail (IFD1's JPEG offset and length) inside a TIFF block.
void findExifThumbnail(const std::uint8_t* d, std::size_t n, JpegHeader& out) {
    // The TIFF header holds the byte order ("II" or "MM"), a magic number and the offset of IFD0
    // at byte 4.
    if (n < 8) return;
    const bool le = d[0] == 'I' && d[1] == 'I';
    if (!le && !(d[0] == 'M' && d[1] == 'M')) return;
    auto u16 = [&](std::size_t o) -> std::uint32_t {
        return le ? std::uint32_t(d[o]) | std::uint32_t(d[o + 1]) << 8 : std::uint32_t(d[o]) << 8 | d[o + 1];
    };
    auto u32 = [&](std::size_t o) -> std::uint32_t {
        return le ? u16(o) | u16(o + 2) << 16 : u16(o) << 16 | u16(o + 2);
    };
    const std::uint32_t ifd0 = u32(4);
    // Every offset is counted from the TIFF header and checked against n before it is read.
    if (ifd0 > n || n - ifd0 < 2) return;
    const std::uint32_t count0 = u16(ifd0);
    // IFD entries are 12 bytes each after a 2-byte count, and the next IFD's offset follows them.
    const std::size_t next = std::size_t(ifd0) + 2 + std::size_t(count0) * 12;
    if (next + 4 > n) return;
    const std::uint32_t ifd1 = u32(next);
    if (ifd1 == 0 || ifd1 > n || n - ifd1 < 2) return;
    const std::uint32_t count1 = u16(ifd1);
    std::uint32_t offset = 0, length = 0, compression = 6;
    for (std::uint32_t i = 0; i < count1; ++i) {
        const std::size_t e = std::size_t(ifd1) + 2 + std::size_t(i) * 12;
        if (e + 12 > n) return;
        const std::uint32_t tag = u16(e), type = u16(e + 2);
        // A SHORT (type 3) value sits in the first two bytes of the value field; other types are
        // read as 32 bits.
        const std::uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
        // Tags 0x0201 and 0x0202 give the JPEG's offset and length. Tag 0x0103 gives the
        // compression, where 6 means JPEG; when the tag is absent, 6 is assumed.
        if (tag == 0x0201) offset = value;
        else if (tag == 0x0202) length = value;
        else if (tag == 0x0103) compression = value;
    }
    // The whole thumbnail must lie inside the block and begin with an SOI marker.
    if (compression != 6 || length < 4 || offset > n || n - offset < length) return;
    if (d[offset] != 0xFF || d[offset + 1] != 0xD8) return;
    out.thumb = d + offset;
    out.thumbSize = length;
}

// Markers up to the frame header: size, components, orientation, thumbnail.
JpegHeader scanJpeg(const std::uint8_t* data, std::size_t size) {
    JpegHeader h;
    // Starts past the SOI marker.
    std::size_t at = 2;
    bool sawExif = false;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return h;
        const std::uint8_t marker = data[at + 1];
        // Fill bytes before a marker are skipped one at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // SOI, RST0 to RST7 and TEM have no length field.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const unsigned length = be16(data + at + 2);
        // A segment running past the data ends the scan with what was found so far.
        if (length < 2 || at + 2 + length > size) return h;
        const std::uint8_t* seg = data + at + 4;
        const std::size_t segSize = length - 2;
        // Only the first EXIF APP1 segment counts.
        if (marker == 0xE1 && !sawExif && segSize > 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
            sawExif = true;
            h.orientation = detail::exifOrientation(seg, segSize);
            findExifThumbnail(seg + 6, segSize - 6, h);
        }
        // SOF markers are C0 to CF, except C4 (DHT), C8 (JPG) and CC (DAC).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && h.width == 0) {
            if (segSize < 6) return h;
            h.height = int(be16(seg + 1));
            h.width = int(be16(seg + 3));
            h.components = seg[5];
            // The marker's low two bits are 2 for progressive frames (C2, C6, CA, CE) and 3 for
            // lossless ones.
            h.wholeCoefficients = (marker & 0x03) == 0x02 || (marker & 0x03) == 0x03;  // progressive, lossless
        }
        if (marker == 0xDA) {
            // A first scan with fewer components than the frame means the frame has several scans.
            if (segSize >= 1 && seg[0] < h.components) h.wholeCoefficients = true;
            // Stops at the first scan; nothing after it is read.
            return h;
        }
        at += 2 + length;
    }
    return h;
}

QString jpegColorModel(int components) {
    switch (components) {
    case 1: return QStringLiteral("Gray");
    case 3: return QStringLiteral("RGB");
    case 4: return QStringLiteral("CMYK");
    default: return {};
    }
}

// The long edge for decodeReduced that gives the smallest DCT scale whose
// output still covers the stored box.
int jpegLongEdgeFor(int w, int h, QSize storedBox) {
    // For 4000×3000 and a 256×256 box, 1/8 gives 500×375, which covers it, so the long edge is
    // 500. If no scale covers the box, the full long edge is used.
    for (int d : {8, 4, 2})
        if (covers((w + d - 1) / d, (h + d - 1) / d, storedBox)) return (std::max(w, h) + d - 1) / d;
    return std::max(w, h);
}

ThumbnailDecodeResult jpegThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options) {
    const JpegHeader header = scanJpeg(data, size);
    // With orientation off, the box is compared as given.
    const int orientation = options.applyOrientation ? header.orientation : 1;
    const QSize stored = storedBox(box, orientation);
    if (header.thumb && header.width > 0 && header.height > 0) {
        // Scanning the thumbnail itself gives its pixel size.
        const JpegHeader small = scanJpeg(header.thumb, header.thumbSize);
        if (covers(small.width, small.height, stored) &&
            sameShape(small.width, small.height, header.width, header.height)) {
            DecodeOptions asStored = options;
            asStored.applyOrientation = false;
            // Decoded unturned; this code applies the orientation once, below.
            const ReducedDecodeResult t = decodeReduced(header.thumb, header.thumbSize,
                                                        jpegLongEdgeFor(small.width, small.height, stored), asStored);
            // Checked again on the decoded size, since scaling may leave it short.
            if (t.ok() && covers(t.pixels.width, t.pixels.height, stored)) {
                ThumbnailDecodeResult r;
                static_cast<DecodeResult&>(r) = t;
                // Reports the file's orientation even when options left it unapplied.
                r.orientation = header.orientation;
                if (orientation > 1) r.pixels = detail::applyOrientation(r.pixels, orientation);
                const bool turned = orientation >= 5;
                r.fullWidth = turned ? header.height : header.width;
                r.fullHeight = turned ? header.width : header.height;
                r.source = ThumbnailSource::exifThumbnail;
                r.colorModel = jpegColorModel(header.components);
                return r;
            }
        }
    }
    // Without a frame size from the header, twice the box's long side is requested.
    const int longEdge = header.width > 0 && header.height > 0 ? jpegLongEdgeFor(header.width, header.height, stored)
                                                               : 2 * std::max(box.width(), box.height());
    ThumbnailDecodeResult r;
    // The whole-file decode applies orientation as options say.
    static_cast<ReducedDecodeResult&>(r) = decodeReduced(data, size, longEdge, options);
    if (!r.ok()) return failedWith(r);
    r.source = ThumbnailSource::jpegScaled;
    r.colorModel = jpegColorModel(header.components);
    return r;
}

// Bytes the JPEG thumbnail takes at its peak: the EXIF thumbnail when it
// serves, else the DCT-scaled rows, plus every coefficient when libjpeg must
// hold them all (two bytes for each of the 64 in a block of each component).
double jpegThumbnailBytes(const std::uint8_t* data, std::size_t size, QSize box, int fullW, int fullH) {
    const JpegHeader header = scanJpeg(data, size);
    // 16 bytes per box pixel.
    const double boxBytes = double(box.width()) * box.height() * 16.0;
    const int w = header.width > 0 ? header.width : fullW, h = header.height > 0 ? header.height : fullH;
    // Uses the header's orientation; no options are taken here.
    const QSize stored = storedBox(box, header.orientation);
    if (header.thumb) {
        const JpegHeader small = scanJpeg(header.thumb, header.thumbSize);
        if (covers(small.width, small.height, stored) && sameShape(small.width, small.height, w, h))
            return double(small.width) * small.height * 8.0 + boxBytes;
    }
    int d = 1;
    for (int f : {8, 4, 2})
        if (covers((w + f - 1) / f, (h + f - 1) / f, stored)) {
            d = f;
            break;
        }
    const double pixels = double(w) * double(h);
    // For 4000×3000 at 1/8: 12,000,000 × 4 / 64 = 750,000 bytes plus the box.
    double need = pixels * 4.0 / (double(d) * d) + boxBytes;
    // 64 two-byte coefficients per 64-pixel block make 2 bytes per pixel per component. Three
    // components at 12 MP need 72,000,000 bytes more.
    if (header.wholeCoefficients) need += pixels * std::max(header.components, 1) * 2.0;
    return need;
}

// ---- HEIF ---------------------------------------------------------------------------

struct HeifFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
    void operator()(heif_image* i) const { heif_image_release(i); }
    void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};
using HeifHandle = std::unique_ptr<heif_image_handle, HeifFree>;
using HeifImage = std::unique_ptr<heif_image, HeifFree>;

std::vector<std::uint8_t> iccOf(heif_image_handle* handle) {
    std::vector<std::uint8_t> icc;
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return icc;
    const std::size_t n = heif_image_handle_get_raw_color_profile_size(handle);
    // Profiles of 64 MiB or more are ignored.
    if (n == 0 || n >= (64u << 20)) return icc;
    icc.resize(n);
    // On a read failure the profile is cleared, so the conversion sees no profile.
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) icc.clear();
    return icc;
}

// A stored thumbnail decoded, when one is large enough and of the same shape.
PixelBuffer heifStoredThumbnail(heif_image_handle* primary, QSize box, int fullW, int fullH, const DecodeOptions& options) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0) return {};
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    HeifHandle best;
    for (heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok) continue;
        HeifHandle t(raw);
        const int w = heif_image_handle_get_width(t.get()), h = heif_image_handle_get_height(t.get());
        // Each candidate must cover the box, match the primary's shape and stay within maxSide.
        if (!covers(w, h, box) || !sameShape(w, h, fullW, fullH) || w > options.maxSide || h > options.maxSide) continue;
        // The smallest one that is large enough.
        if (!best || w < heif_image_handle_get_width(best.get())) best = std::move(t);
    }
    if (!best) return {};
    heif_image* rawImage = nullptr;
    // Thumbnails are small, so libheif's own conversion to 8-bit interleaved RGBA is used here.
    if (heif_decode_image(best.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        return {};
    HeifImage image(rawImage);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Turned by the file's transforms as the primary is; a thumbnail whose
    // transform left it too small is not used.
    if (!plane || w <= 0 || h <= 0 || !covers(w, h, box) || stride < w * 4) return {};
    PixelBuffer out = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    // Copied row by row, because libheif's stride may include padding.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data.data() + std::size_t(y) * out.bytesPerRow(), plane + std::size_t(y) * std::size_t(stride),
                    out.bytesPerRow());
    std::vector<std::uint8_t> icc = iccOf(best.get());
    // Uses the thumbnail's own profile, else the primary's.
    if (icc.empty()) icc = iccOf(primary);
    detail::convertProfileToSRGB(out, icc);
    return out;
}

struct PlaneMeans {
    std::vector<float> values;  // 0..1
    bool present = false;
};

PlaneMeans planeMeans(heif_image* image, heif_channel channel, int ow, int oh) {
    PlaneMeans m;
    if (!heif_image_has_channel(image, channel)) return m;
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image, channel, &stride);
    const int pw = heif_image_get_width(image, channel), ph = heif_image_get_height(image, channel);
    // The sample's bit range, for example 10.
    const int bits = heif_image_get_bits_per_pixel_range(image, channel);
    if (!plane || pw <= 0 || ph <= 0 || stride <= 0 || bits <= 0 || bits > 16) return m;
    const bool wide = bits > 8;
    if (std::size_t(stride) < std::size_t(pw) * (wide ? 2 : 1)) return m;
    m.values = averagePlane(plane, std::size_t(stride), wide, pw, ph, ow, oh);
    // For 10-bit samples the scale is 1/1023, mapping means to 0..1.
    const float scale = 1.0f / float((1 << bits) - 1);
    for (float& v : m.values) v *= scale;
    m.present = true;
    return m;
}

// The primary image in its own planes (libheif's full-size colour
// conversion is slower than its decode), each averaged down, then converted
// at thumbnail size. Empty when its layout is not one this reads; the caller
// then decodes it whole.
PixelBuffer heifPlanes(heif_image_handle* handle, QSize box) {
    // As decoded: asking for a layout, even the decoder's own, costs a
    // full-size copy.
    heif_image* rawImage = nullptr;
    // Undefined colourspace and chroma return the decoder's native planes.
    if (heif_decode_image(handle, &rawImage, heif_colorspace_undefined, heif_chroma_undefined, nullptr).code !=
        heif_error_Ok)
        return {};
    HeifImage image(rawImage);
    const heif_colorspace space = heif_image_get_colorspace(image.get());
    const heif_chroma chroma = heif_image_get_chroma_format(image.get());
    const heif_channel first = space == heif_colorspace_RGB ? heif_channel_R : heif_channel_Y;
    // RGB planes must all be full size. YCbCr chroma planes of any size are averaged onto the same
    // output grid by areaEdges.
    if (space == heif_colorspace_RGB && chroma != heif_chroma_444) return {};
    if (space != heif_colorspace_RGB && space != heif_colorspace_YCbCr && space != heif_colorspace_monochrome) return {};
    const int w = heif_image_get_width(image.get(), first), h = heif_image_get_height(image.get(), first);
    if (w <= 0 || h <= 0) return {};
    const QSize out = reducedSize(w, h, box);
    const int ow = out.width(), oh = out.height();
    PlaneMeans a, b, c;
    if (space == heif_colorspace_RGB) {
        a = planeMeans(image.get(), heif_channel_R, ow, oh);
        b = planeMeans(image.get(), heif_channel_G, ow, oh);
        c = planeMeans(image.get(), heif_channel_B, ow, oh);
        if (!a.present || !b.present || !c.present) return {};
    } else {
        a = planeMeans(image.get(), heif_channel_Y, ow, oh);
        if (!a.present) return {};
        if (space == heif_colorspace_YCbCr) {
            b = planeMeans(image.get(), heif_channel_Cb, ow, oh);
            c = planeMeans(image.get(), heif_channel_Cr, ow, oh);
            if (!b.present || !c.present) return {};
        }
    }
    // Optional; without it every pixel is opaque.
    const PlaneMeans alpha = planeMeans(image.get(), heif_channel_Alpha, ow, oh);

    // The YCbCr matrix and range the file declares; BT.601 full range when silent.
    heif_color_profile_nclx* rawNclx = nullptr;
    // The image's own nclx profile comes first, then the handle's.
    if (heif_image_get_nclx_color_profile(image.get(), &rawNclx).code != heif_error_Ok || !rawNclx)
        heif_image_handle_get_nclx_color_profile(handle, &rawNclx);
    std::unique_ptr<heif_color_profile_nclx, HeifFree> nclx(rawNclx);
    double kr = 0.299, kb = 0.114;
    bool fullRange = true, identity = false;
    if (nclx) {
        fullRange = nclx->full_range_flag != 0;
        switch (nclx->matrix_coefficients) {
        // GBR means Y holds green, Cb blue and Cr red, as unpacked below.
        case heif_matrix_coefficients_RGB_GBR: identity = true; break;
        case heif_matrix_coefficients_ITU_R_BT_709_5: kr = 0.2126; kb = 0.0722; break;
        case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance: kr = 0.2627; kb = 0.0593; break;
        case heif_matrix_coefficients_SMPTE_240M: kr = 0.212; kb = 0.087; break;
        case heif_matrix_coefficients_US_FCC_T47: kr = 0.30; kb = 0.11; break;
        default: break;
        }
    }
    // Green is solved from Y = kr·R + kg·G + kb·B.
    const double kg = 1.0 - kr - kb;
    PixelBuffer px = PixelBuffer::allocate(ow, oh, PixelBuffer::Format::RGBA8);
    // The matrix is linear, so converting the averaged planes matches averaging converted pixels,
    // except where toByte clamps.
    for (std::size_t i = 0, n = std::size_t(ow) * std::size_t(oh); i < n; ++i) {
        double r, g, bl;
        if (space == heif_colorspace_RGB) {
            r = a.values[i];
            g = b.values[i];
            bl = c.values[i];
        } else {
            double y = a.values[i];
            double cb = space == heif_colorspace_YCbCr ? b.values[i] : 0.5;
            double cr = space == heif_colorspace_YCbCr ? c.values[i] : 0.5;
            if (!fullRange) {
                // In limited range, Y of 16/255 becomes 0 and 235/255 becomes 1. Chroma from 16 to
                // 240 maps onto 0..1 around 0.5.
                y = (y * 255.0 - 16.0) / 219.0;
                cb = (cb * 255.0 - 128.0) / 224.0 + 0.5;
                cr = (cr * 255.0 - 128.0) / 224.0 + 0.5;
            }
            if (identity) {
                g = y;
                bl = cb;
                r = cr;
            } else {
                // With BT.601, y 0.5 and cr 0.6: r = 0.5 + 1.402 × 0.1 = 0.6402.
                r = y + 2.0 * (1.0 - kr) * (cr - 0.5);
                bl = y + 2.0 * (1.0 - kb) * (cb - 0.5);
                g = (y - kr * r - kb * bl) / kg;
            }
        }
        std::uint8_t* d = px.data.data() + i * 4;
        d[0] = toByte(r);
        d[1] = toByte(g);
        d[2] = toByte(bl);
        // Alpha is its plain area mean.
        d[3] = alpha.present ? toByte(alpha.values[i]) : 255;
    }
    // Converted at thumbnail size, after averaging.
    detail::convertProfileToSRGB(px, iccOf(handle));
    return px;
}

ThumbnailDecodeResult heifThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options) {
    try {
        std::unique_ptr<heif_context, HeifFree> ctx(heif_context_alloc());
        if (!ctx) throw std::bad_alloc();
        detail::useFastHevcDecoder(ctx.get());
        heif_context_set_maximum_image_size_limit(ctx.get(), options.maxSide);
        // The context reads data in place, so data must outlive ctx, which stays local. On failure
        // the full decoder runs only to report why.
        if (heif_context_read_from_memory_without_copy(ctx.get(), data, size, nullptr).code != heif_error_Ok)
            return failedWith(decodeImage(data, size, options));  // says why in the decoder's words
        heif_image_handle* rawHandle = nullptr;
        if (heif_context_get_primary_image_handle(ctx.get(), &rawHandle).code != heif_error_Ok)
            return failedWith(decodeImage(data, size, options));
        HeifHandle handle(rawHandle);
        const int fullW = heif_image_handle_get_width(handle.get()), fullH = heif_image_handle_get_height(handle.get());
        // Checked before any pixels are decoded.
        if (fullW <= 0 || fullH <= 0 || fullW > options.maxSide || fullH > options.maxSide)
            return failedWith(ImageFormat::HEIC, DecodeFailure::TooLarge,
                              QStringLiteral("image is larger than %1 pixels on a side").arg(options.maxSide));
        ThumbnailDecodeResult r;
        r.format = ImageFormat::HEIC;
        r.fullWidth = fullW;
        r.fullHeight = fullH;
        r.colorModel = QStringLiteral("RGB");
        // A stored thumbnail is tried before decoding the primary.
        r.pixels = heifStoredThumbnail(handle.get(), box, fullW, fullH, options);
        r.source = ThumbnailSource::heifThumbnail;
        if (r.pixels.isNull()) {
            r.pixels = heifPlanes(handle.get(), box);
            r.source = ThumbnailSource::heifPlanes;
        }
        // An empty result with no failure tells decodeThumbnail to fall back to the whole decode.
        if (r.pixels.isNull()) return {};  // the caller decodes it whole
        r.pixels.encoding = PixelBuffer::Encoding::SRGB;
        return r;
    } catch (const std::bad_alloc&) {
        // Allocation failures are reported as the image being too large.
        return failedWith(ImageFormat::HEIC, DecodeFailure::TooLarge, QStringLiteral("not enough memory to decode the image"));
    }
}

// ---- the rest -----------------------------------------------------------------------

ThumbnailDecodeResult wholeThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options) {
    const DecodeResult d = decodeImage(data, size, options);
    if (!d.ok()) return failedWith(d);
    ThumbnailDecodeResult r;
    r.format = d.format;
    r.orientation = d.orientation;
    r.fullWidth = d.pixels.width;
    r.fullHeight = d.pixels.height;
    // averageDown accepts only RGBA8 and RGBA16, so float pixels are converted first.
    const PixelBuffer deep = d.pixels.format == PixelBuffer::Format::RGBA32F ? toRGBA8(d.pixels) : PixelBuffer();
    const PixelBuffer& from = deep.isNull() ? d.pixels : deep;
    // Reduces the decoded picture to fit the box.
    r.pixels = averageDown(from, reducedSize(from.width, from.height, box));
    if (r.pixels.isNull()) return failedWith(d.format, DecodeFailure::Corrupt, QStringLiteral("no image data"));
    r.source = ThumbnailSource::whole;
    // The PNG colour type sits at byte 25: 8 signature bytes, 8 bytes of chunk length and type, 8
    // of width and height, 1 of bit depth. Types 0 and 4 are grey.
    if (d.format == ImageFormat::PNG && size >= 26)
        r.colorModel = data[25] == 0 || data[25] == 4 ? QStringLiteral("Gray") : QStringLiteral("RGB");
    return r;
}

}  // namespace

PixelBuffer averageDown(const PixelBuffer& in, QSize size) {
    if (in.isNull() || size.isEmpty()) return {};
    const bool wide = in.format == PixelBuffer::Format::RGBA16;
    if (!wide && in.format != PixelBuffer::Format::RGBA8) return {};
    // The output is clamped to the input size, so it never enlarges.
    const int W = in.width, H = in.height, ow = std::min(size.width(), W), oh = std::min(size.height(), H);
    // RGBA8 at its own size is returned unchanged; RGBA16 is always converted to 8-bit.
    if (!wide && ow == W && oh == H) return in;
    const Areas xs = areaEdges(W, ow), ys = areaEdges(H, oh);
    PixelBuffer out = PixelBuffer::allocate(ow, oh, PixelBuffer::Format::RGBA8);
    out.encoding = in.encoding;
    const double top = wide ? 65535.0 : 255.0;
    std::vector<std::uint64_t> sums(std::size_t(ow) * 4);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y0 = ys.first[std::size_t(oy)], y1 = ys.last[std::size_t(oy)];
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = in.data.data() + std::size_t(y) * in.bytesPerRow();
            for (int ox = 0; ox < ow; ++ox) {
                const int x1 = xs.last[std::size_t(ox)];
                std::uint64_t r = 0, g = 0, b = 0, a = 0;
                for (int x = xs.first[std::size_t(ox)]; x < x1; ++x) {
                    std::uint64_t pr, pg, pb, pa;
                    if (wide) {
                        const auto* p = reinterpret_cast<const std::uint16_t*>(row) + std::size_t(x) * 4;
                        pr = p[0], pg = p[1], pb = p[2], pa = p[3];
                    } else {
                        const std::uint8_t* p = row + std::size_t(x) * 4;
                        pr = p[0], pg = p[1], pb = p[2], pa = p[3];
                    }
                    // Sums are alpha-weighted so that transparent pixels add no colour. An opaque
                    // red pixel next to a fully transparent black one gives red 255 with alpha
                    // 128.
                    r += pr * pa;
                    g += pg * pa;
                    b += pb * pa;
                    a += pa;
                }
                std::uint64_t* s = sums.data() + std::size_t(ox) * 4;
                s[0] += r;
                s[1] += g;
                s[2] += b;
                s[3] += a;
            }
        }
        std::uint8_t* dst = out.data.data() + std::size_t(oy) * out.bytesPerRow();
        for (int ox = 0; ox < ow; ++ox) {
            const std::uint64_t* s = sums.data() + std::size_t(ox) * 4;
            const double n = double(xs.last[std::size_t(ox)] - xs.first[std::size_t(ox)]) * double(y1 - y0);
            std::uint8_t* d = dst + std::size_t(ox) * 4;
            // A fully transparent area becomes all zeros, which also avoids dividing by zero.
            if (s[3] == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            const double a = double(s[3]);
            d[0] = toByte(double(s[0]) / a / top);
            d[1] = toByte(double(s[1]) / a / top);
            d[2] = toByte(double(s[2]) / a / top);
            d[3] = toByte(a / n / top);
        }
    }
    return out;
}

ThumbnailDecodeResult decodeThumbnail(const std::uint8_t* data, std::size_t size, QSize box, const DecodeOptions& options,
                                      const std::function<bool()>& isCancelled) {
    // An empty box is treated as 1×1.
    const QSize want = box.isEmpty() ? QSize(1, 1) : box;
    switch (sniffImageFormat(data, size)) {
    case ImageFormat::JPEG: {
        DecodeOptions stoppable = options;
        // The caller's isCancelled is used only when options carries none.
        if (!stoppable.isCancelled) stoppable.isCancelled = isCancelled;
        return jpegThumbnail(data, size, want, stoppable);
    }
    case ImageFormat::HEIC:
        // Either a success or a real failure is final; an empty result falls through to the whole
        // decode.
        if (ThumbnailDecodeResult r = heifThumbnail(data, size, want, options); r.ok() || r.failure != DecodeFailure::None)
            return r;
        break;
    default:
        // An empty optional means the streamed path does not handle this file.
        if (std::optional<ThumbnailDecodeResult> r = detail::streamedThumbnail(data, size, want, options, isCancelled))
            return std::move(*r);
        break;
    }
    // Checked once more before the costly whole decode.
    if (isCancelled && isCancelled())
        return failedWith(ImageFormat::Unknown, DecodeFailure::Cancelled, QStringLiteral("cancelled"));
    return wholeThumbnail(data, size, want, options);
}

double thumbnailDecodeBytes(const std::uint8_t* data, std::size_t size, QSize stored, QSize box) {
    const QSize want = box.isEmpty() ? QSize(1, 1) : box;
    // Sides of at least 1 keep the estimates positive.
    const double w = std::max(stored.width(), 1), h = std::max(stored.height(), 1);
    const double boxBytes = double(want.width()) * want.height() * 16.0;
    switch (sniffImageFormat(data, size)) {
    case ImageFormat::JPEG: return jpegThumbnailBytes(data, size, want, stored.width(), stored.height());
    case ImageFormat::PNG:
    case ImageFormat::GIF:
    case ImageFormat::WebP:
        // A few rows, the sums of the small size, and the file's own buffers.
        return 4.0 * w * 8.0 + 16.0 * boxBytes + 2.0 * std::max(w, h) * 4.0;
    case ImageFormat::TIFF:
        // As above, or libtiff's RGBA reader's bands of at most 16 MB.
        return 4.0 * w * 8.0 + 16.0 * boxBytes + 2.0 * std::max(w, h) * 4.0 + double(16 << 20) + double(size);
    // A 4000×3000 picture decoded whole is estimated at 96,000,000 bytes plus the box.
    default: return w * h * 8.0 + boxBytes;  // decoded whole
    }
}

ThumbnailDecodeResult decodeThumbnailFile(const QString& path, QSize box, const DecodeOptions& options,
                                          const std::function<bool()>& isCancelled) {
    QByteArray bytes;
    // RAW files are chosen by extension, not by sniffing the bytes.
    const bool raw = imageFormatForExtension(QFileInfo(path).suffix()) == ImageFormat::RAW;
    if (!detail::readWholeFile(path, bytes))
        return failedWith(raw ? ImageFormat::RAW : ImageFormat::Unknown, DecodeFailure::Unreadable,
                          QStringLiteral("the file cannot be read"));
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (!raw) return decodeThumbnail(data, std::size_t(bytes.size()), box, options, isCancelled);
    // The preview's long side for pictures up to 2:1; a JPEG preview DCT-scales to it.
    ThumbnailDecodeResult r;
    static_cast<ReducedDecodeResult&>(r) =
        decodeRawReduced(data, std::size_t(bytes.size()), 2 * std::max(box.width(), box.height()), options);
    if (!r.ok()) return failedWith(r);
    // Both kinds of RAW preview are averaged down to the box here.
    r.pixels = averageDown(r.pixels, reducedSize(r.pixels.width, r.pixels.height, box));
    r.source = ThumbnailSource::rawPreview;
    return r;
}

}  // namespace codecs
