#pragma once
// A picture bomb: a PNG whose header names a large size while the file stays
// small (grey rows of zeros compress a thousandfold), built with zlib alone.

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace picturebomb {

inline void putChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    QByteArray body(type, 4);
    body += data;
    png += body;
    char crc[4];
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
    png.append(crc, 4);
}

// An 8-bit grey PNG of width x height, all black; with `rows` less than the
// height its data ends early, as a file cut short does.
// `depth` is 8 or 16 bits a sample.
inline QByteArray png(quint32 width, quint32 height, quint32 rows = 0xFFFFFFFFu, int depth = 8) {
    rows = std::min(rows, height);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = char(depth);  // bit depth; colour type 0 (grey)
    putChunk(out, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(qsizetype(width) * (depth / 8) + 1, '\0');  // filter byte, then the row
    QByteArray packed;
    char buffer[1 << 16];
    for (quint32 y = 0; y < rows; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            packed.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

// An 8-bit grey TIFF of width x height, all black, whose rows are one
// Deflate strip: a few hundred kilobytes for hundreds of megapixels.
inline QByteArray tiff(quint32 width, quint32 height) {
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(qsizetype(width), '\0');
    QByteArray strip;
    char buffer[1 << 16];
    for (quint32 y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            strip.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QByteArray out("II*\0", 4);
    const auto u16 = [&out](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&out](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF)); };
    const quint16 entries = 9;
    const quint32 stripAt = 8 + 2 + entries * 12 + 4;
    u32(8);
    u16(entries);
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(quint16(value));
            u16(0);
        } else {
            u32(value);
        }
    };
    entry(256, 4, width);                  // ImageWidth
    entry(257, 4, height);                 // ImageLength
    entry(258, 3, 8);                      // BitsPerSample
    entry(259, 3, 8);                      // Compression: Deflate
    entry(262, 3, 1);                      // Photometric: black is zero
    entry(273, 4, stripAt);                // StripOffsets
    entry(277, 3, 1);                      // SamplesPerPixel
    entry(278, 4, height);                 // RowsPerStrip: one strip
    entry(279, 4, quint32(strip.size()));  // StripByteCounts
    u32(0);
    return out + strip;
}

// A GIF whose logical screen is width x height while its one frame is a
// single pixel: a few dozen bytes that a decoder paints onto the whole screen.
inline QByteArray gifScreen(quint16 width, quint16 height) {
    QByteArray out("GIF89a");
    out += char(width & 0xFF);
    out += char(width >> 8);
    out += char(height & 0xFF);
    out += char(height >> 8);
    out += QByteArray("\x80\x00\x00" "\x00\x00\x00" "\xFF\xFF\xFF", 9);  // two-colour table
    out += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // a 1 x 1 frame at 0, 0
    out += QByteArray("\x02\x02\x44\x01\x00\x3B", 6);                    // its pixel, the trailer
    return out;
}

}  // namespace picturebomb
