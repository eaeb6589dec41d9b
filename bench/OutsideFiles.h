#pragma once
// Files from outside that cost far more to read than their size, written
// for the outside-memory bench a row at a time so the writer stays small.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace outsidefiles {

inline bool save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A grey JPEG of squares, progressive or baseline, written to `path`; the
// frame header then says `headerHeight` rows when that is set (a scan with
// more blocks than its header states).
inline bool greyJpeg(const QString& path, int width, int height, bool progressive, int headerHeight = 0) {
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> line(std::size_t(width), 0);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < width; ++x)
            line[std::size_t(x)] = (x / 512 + int(c.next_scanline) / 512) % 2 ? 200 : 60;
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
    if (headerHeight <= 0) return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) return false;
    bytes[sof + 5] = char(headerHeight >> 8);
    bytes[sof + 6] = char(headerHeight & 0xFF);
    f.seek(0);
    return f.write(bytes) == bytes.size();
}

// A one-page PDF of a few hundred kilobytes whose page draws one black grey
// image of width x height pixels.
inline QByteArray pdfWithImage(int width, int height) {
    z_stream z{};
    deflateInit(&z, 9);
    const QByteArray row(width, '\0');
    QByteArray packed;
    std::vector<char> buffer(1 << 16);
    for (int y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            packed.append(buffer.data(), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const QByteArray content = "q 600 0 0 600 0 0 cm /Im1 Do Q";
    return "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 600 600] /Resources << /XObject << /Im1 5 0 R >> >> "
           "/Contents 4 0 R >> endobj\n"
           "4 0 obj << /Length " +
           QByteArray::number(content.size()) + " >> stream\n" + content +
           "\nendstream endobj\n"
           "5 0 obj << /Type /XObject /Subtype /Image /Width " +
           QByteArray::number(width) + " /Height " + QByteArray::number(height) +
           " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length " +
           QByteArray::number(packed.size()) + " >> stream\n" + packed +
           "\nendstream endobj\n"
           "trailer << /Root 1 0 R /Size 6 >>\n"
           "%%EOF\n";
}

}  // namespace outsidefiles
