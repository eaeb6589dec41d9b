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
inline QByteArray png(quint32 width, quint32 height, quint32 rows = 0xFFFFFFFFu) {
    rows = std::min(rows, height);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;  // bit depth; colour type 0 (grey)
    putChunk(out, "IHDR", header);
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(qsizetype(width) + 1, '\0');  // filter byte, then the row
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

}  // namespace picturebomb
