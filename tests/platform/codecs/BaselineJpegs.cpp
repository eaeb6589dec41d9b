/*
 * Writes small baseline JPEGs through libjpeg, one for each entry of a fixed table of sampling and
 * restart kinds. It also walks a file's marker segments up to the scan and lists the offsets of
 * header bytes a decoder depends on. jpegSegments is the shared walker: jpegSegment picks one of
 * its segments, and jpegTrustedFields reads each segment's payload. The noise generator is
 * reseeded with 7 on every call, so equal arguments give equal bytes.
 */
#include "BaselineJpegs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace fixtures {

const std::vector<JpegKind>& baselineJpegKinds() {
    // Each entry gives components, horizontal and vertical sampling of the first component, and
    // the restart interval in MCUs. The restart kinds use 1, 7, 40 and 300 MCUs, so both short and
    // long runs between markers occur.
    static const std::vector<JpegKind> kinds = {
        {"grey", 1, 1, 1, 0},         {"420", 3, 2, 2, 0},         {"422", 3, 2, 1, 0},
        {"444", 3, 1, 1, 0},          {"grey restarts", 1, 1, 1, 40}, {"420 restarts", 3, 2, 2, 7},
        {"422 restarts", 3, 2, 1, 1}, {"444 restarts", 3, 1, 1, 300},
    };
    return kinds;
}

Bytes baselineJpeg(const JpegKind& k, int w, int h, int quality) {
    std::vector<std::uint8_t> row(std::size_t(w) * std::size_t(k.components));
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = k.components;
    c.in_color_space = k.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // jpeg_set_defaults has already set every component's sampling. Only the first is overridden,
    // so h and v choose the subsampling against the other components.
    c.comp_info[0].h_samp_factor = k.h;
    c.comp_info[0].v_samp_factor = k.v;
    c.restart_interval = unsigned(k.restartMcus);
    jpeg_start_compress(&c, TRUE);
    std::uint32_t seed = 7;
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            // This is a linear congruential step. The top three bits give 0 to 7, so noise runs
            // from -4 to 3.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 29) - 4;
            std::uint8_t* p = row.data() + std::size_t(x) * std::size_t(k.components);
            // A diagonal ramp, plus 24 on alternate 16-pixel squares. For x = 20, y = 0, w = 64, h
            // = 48: 20 * 255 / 112 = 45, plus 24 since (1 + 0) % 2 is 1, so 69 before noise.
            p[0] = std::uint8_t(std::clamp((x + y) * 255 / (w + h) + ((x / 16 + y / 16) % 2) * 24 + noise, 0, 255));
            if (k.components == 3) {
                p[1] = std::uint8_t(std::clamp(x * 255 / w + noise, 0, 255));
                p[2] = std::uint8_t(std::clamp(y * 255 / h - noise, 0, 255));
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

std::vector<JpegSegment> jpegSegments(const Bytes& f) {
    std::vector<JpegSegment> segs;
    // Byte 2 follows the start-of-image marker. at always points at a segment's 0xFF.
    std::size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        const std::uint8_t marker = f[at + 1];
        // The big-endian length counts its own two bytes. So APP0 at 2 with length 16 leads to the
        // next marker at 2 + 2 + 16 = 20.
        const std::size_t length = std::size_t(f[at + 2]) << 8 | f[at + 3];
        segs.push_back({marker, at + 2, length});
        // The walk stops at the scan header, because entropy-coded data follows it. It also stops
        // at a length under 2, which would not move at forward.
        if (marker == 0xDA || length < 2) break;
        at += 2 + length;
    }
    return segs;
}

JpegSegment jpegSegment(const Bytes& file, std::uint8_t marker) {
    for (const JpegSegment& s : jpegSegments(file))
        if (s.marker == marker) return s;
    return {};
}

std::vector<std::size_t> jpegTrustedFields(const Bytes& f) {
    std::vector<std::size_t> out;
    for (const JpegSegment& s : jpegSegments(f)) {
        out.push_back(s.at);
        out.push_back(s.at + 1);
        // end is clipped to the file size, so a stated length past the end lists nothing outside
        // it.
        const std::size_t p = s.at + 2, end = std::min(f.size(), s.at + s.length);
        auto field = [&](std::size_t o) {
            if (o < end) out.push_back(o);
        };
        if (s.marker == 0xC0 || s.marker == 0xC1) {
            for (std::size_t o = p; o < p + 6; ++o) field(o);  // precision, height, width, components
            for (std::size_t c = 0; p + 6 + c * 3 + 2 < end; ++c)
                for (std::size_t o = 0; o < 3; ++o) field(p + 6 + c * 3 + o);  // id, sampling, table
        } else if (s.marker == 0xC4) {
            // Each Huffman table starts with a class-and-number byte and sixteen code counts, and
            // its symbols follow. Only those 17 bytes are listed; the symbols, as many as the
            // counts sum to, are skipped.
            for (std::size_t t = p; t + 17 <= end;) {
                for (std::size_t o = 0; o < 17; ++o) field(t + o);  // class and number, code counts
                std::size_t n = 0;
                for (std::size_t o = 1; o <= 16; ++o) n += f[t + o];
                t += 17 + n;
            }
        } else if (s.marker == 0xDB) {
            for (std::size_t t = p; t < end;) {
                field(t);
                // A nonzero high nibble means 16-bit entries, 128 bytes per table; otherwise a
                // table is 64 bytes.
                t += 1 + ((f[t] >> 4) ? 128 : 64);
            }
        } else if (s.marker == 0xDA) {
            for (std::size_t o = p; o < end; ++o) field(o);
        } else if (s.marker == 0xDD) {
            field(p);
            field(p + 1);
        }
    }
    return out;
}

}  // namespace fixtures
