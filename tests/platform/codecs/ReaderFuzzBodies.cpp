/*
 * Turns one fuzz input into calls on the program's image and archive code and reports any broken
 * promise as a message; an empty string means nothing was found. jpegScan drives libjpeg's header
 * read and then the scaled scan decoder directly, checking its scratch bound and output size.
 * jpegReducedAndThumbnail and thumbnailStream go through the public decode calls and require each
 * failure they see to carry a message. pngBytes and storedZip instead build a picture or an
 * archive from the bytes, write it, read it back and compare sides, names and contents. A refused
 * or undecodable input comes back empty, not as a finding.
 */
#include "ReaderFuzzBodies.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/JpegErrors.h"
#include "platform/codecs/JpegScanDecoder.h"
#include "platform/codecs/PngBytes.h"
#include "platform/codecs/StoredZip.h"
#include "platform/codecs/ThumbnailDecoder.h"

#include <QImage>
#include <QSet>

#include <csetjmp>
#include <memory>
#include <jpeglib.h>
#include <zip.h>

namespace fuzzbodies {
namespace {

// Built fresh on each call, so no body can change the limits another body decodes with.
codecs::DecodeOptions fuzzOptions() {
    codecs::DecodeOptions options;
    options.maxSide = 8192;  // room for the seeds, not for a hostile frame header
    return options;
}

// Formats a finding with two numbers, e.g. ("decoded at the wrong size", 205, 206) gives "decoded
// at the wrong size (205 against 206)".
std::string mismatch(const std::string& what, long long a, long long b) {
    return what + " (" + std::to_string(a) + " against " + std::to_string(b) + ")";
}

}  // namespace

// Returns empty when libjpeg refuses the header, a side exceeds 8192 or the scan decoder declines;
// it returns a finding when the scratch grew past its declared bound or the output size is not the
// header size divided by denom, rounded up.
std::string jpegScan(const std::uint8_t* data, std::size_t size, int denom, std::size_t pieceBytes) {
    // Made before setjmp: a longjmp back must not skip a destructor.
    struct State {
        jpeg_decompress_struct cinfo{};
        codecs::detail::JpegErrorManager err;
        codecs::detail::JpegScaledScan scan;
        // Set only after jpeg_create_decompress, so the destructor destroys only a struct that
        // libjpeg has set up.
        bool created = false;
        ~State() {
            if (created) jpeg_destroy_decompress(&cinfo);
        }
    };
    // Because a unique_ptr owns the state, every return below, the setjmp one included, runs
    // ~State.
    auto s = std::make_unique<State>();
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    // Fatal libjpeg errors go to jpegErrorExit instead of the default handler; the setjmp below is
    // paired with err.jump.
    s->err.pub.error_exit = codecs::detail::jpegErrorExit;
    // Warnings are dropped, so thousands of mutated inputs do not fill the test output.
    s->err.pub.emit_message = [](j_common_ptr, int) {};
    if (setjmp(s->err.jump)) return {};  // a header libjpeg refuses
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    // The header sizes are checked before any scan work, matching the cap in fuzzOptions.
    if (s->cinfo.image_width > 8192 || s->cinfo.image_height > 8192) return {};
    const bool ok = s->scan.decode(s->cinfo, data, size, denom, pieceBytes);
    // Checked before ok, so a decode that gives up part-way must also have stayed within its
    // bound.
    if (s->scan.scratchBytesGrown() > s->scan.scratchBytesBound())
        return mismatch("the decode grew past its bound", (long long)s->scan.scratchBytesGrown(),
                    (long long)s->scan.scratchBytesBound());
    if (!ok) return {};
    const int w = s->scan.width(), h = s->scan.height();
    // Ceiling division: a 1641-wide frame at denom 8 must give (1641 + 7) / 8 = 206 columns, not
    // 205.
    const long long wantW = (s->cinfo.image_width + denom - 1) / denom, wantH = (s->cinfo.image_height + denom - 1) / denom;
    if (w != wantW || h != wantH) return mismatch("decoded at the wrong size", w, wantW);
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    // Every row is converted into a buffer sized exactly w by h by 4, so a conversion that writes
    // too far shows up under the sanitizers; the pixel values are not compared.
    s->scan.rgbaRows(0, h, rgba.data(), std::size_t(w) * 4);
    return {};
}

// Runs reduced decodes at long edges of 204 and 816 and a thumbnail in a 144 box. Each may fail,
// but only with a message, and a reduced success must have pixels.
std::string jpegReducedAndThumbnail(const std::uint8_t* data, std::size_t size) {
    for (const int edge : {204, 816}) {
        const codecs::ReducedDecodeResult r = codecs::decodeReduced(data, size, edge, fuzzOptions());
        if (!r.ok() && r.message.isEmpty()) return "a reduced decode failed without a reason";
        if (r.ok() && (r.pixels.width <= 0 || r.pixels.height <= 0)) return "a reduced decode gave no pixels";
    }
    const codecs::ThumbnailDecodeResult t = codecs::decodeThumbnail(data, size, QSize(144, 144), fuzzOptions());
    if (!t.ok() && t.message.isEmpty()) return "a thumbnail failed without a reason";
    return {};
}

std::string thumbnailStream(const std::uint8_t* data, std::size_t size) {
    // A plain box, the smallest possible box and a very thin one, to reach the rounding at extreme
    // aspect ratios.
    for (const QSize box : {QSize(40, 30), QSize(1, 1), QSize(300, 7)}) {
        const codecs::ThumbnailDecodeResult t = codecs::decodeThumbnail(data, size, box, fuzzOptions());
        if (t.ok() && (t.pixels.width <= 0 || t.pixels.height <= 0)) return "a thumbnail without pixels";
        if (!t.ok() && t.message.isEmpty()) return "a thumbnail failed without a reason";
    }
    // rows counts calls of the cancel check passed below, which stops the decode from its fourth
    // call on; the result is ignored, because only a crash or a sanitizer report counts here.
    int rows = 0;
    (void)codecs::decodeThumbnail(data, size, QSize(16, 16), fuzzOptions(), [&rows] { return ++rows > 3; });
    return {};
}

std::string pngBytes(const std::uint8_t* data, std::size_t size) {
    static constexpr QImage::Format kFormats[] = {
        QImage::Format_Mono,        QImage::Format_MonoLSB,      QImage::Format_Indexed8,
        QImage::Format_RGB32,       QImage::Format_ARGB32,       QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB16,       QImage::Format_RGB888,       QImage::Format_RGBA8888,
        QImage::Format_Grayscale8,  QImage::Format_Grayscale16,  QImage::Format_RGBA64,
        QImage::Format_RGBX64,      QImage::Format_Alpha8,       QImage::Format_RGBA16FPx4,
        QImage::Format_RGBA32FPx4_Premultiplied, QImage::Format_BGR30,
    };
    // Four header bytes are needed: width, height, format and colour count.
    if (size < 4) return {};
    // For example, data[0] = 200 gives 1 + 200 % 97 = 7 columns, and data[1] = 70 gives 1 + 70 %
    // 61 = 10 rows.
    const int w = 1 + data[0] % 97, h = 1 + data[1] % 61;
    const QImage::Format format = kFormats[data[2] % (sizeof kFormats / sizeof kFormats[0])];
    QImage image(w, h, format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
        QList<QRgb> colours;  // may be shorter than the indexes used, or empty
        // data[3] % 20 gives 0 to 19 colours, e.g. 45 gives 5.
        for (int i = 0; i < data[3] % 20; ++i) colours.push_back(qRgba(i * 13, 255 - i, i * 7, 255 - i * 3));
        image.setColorTable(colours);
    }
    const std::uint8_t* pixels = data + 4;
    const std::size_t have = size - 4;
    // The pixel bytes repeat through what is left of the input and fill every byte of each line,
    // padding included; with nothing after the header the picture is all zero.
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            row[x] = have ? pixels[(std::size_t(y) * std::size_t(image.bytesPerLine()) + std::size_t(x)) % have] : 0;
    }
    const QByteArray png = codecs::pngBytes(image);
    // An empty result counts as a refusal of the picture, not as a finding.
    if (png.isEmpty()) return {};
    const codecs::DecodeResult back =
        codecs::decodeImage(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size()));
    // Any PNG the writer does produce must decode and keep both sides of the picture.
    if (!back.ok()) return "PNG bytes that do not read back: " + back.message.toStdString();
    if (back.pixels.width != w || back.pixels.height != h) return mismatch("PNG bytes read back at another width", back.pixels.width, w);
    return {};
}

// Byte 0 picks an alignment. Then up to six entries each take a name-length byte (0 to 23), a
// data-length byte times 3, and that many bytes, cut short at the end of the input.
std::string storedZip(const std::uint8_t* data, std::size_t size) {
    // Zero, a negative value and values far above 32768 are included, so the writer's refusal is
    // reached as well as its success.
    static constexpr int kAlignments[] = {64, 1, 0, -5, 2, 3, 4, 5, 7, 4096, 65536, 1 << 20, 1 << 30};
    if (size < 2) return {};
    const int alignment = kAlignments[data[0] % (sizeof kAlignments / sizeof kAlignments[0])];
    std::vector<codecs::StoredZipEntry> entries;
    std::size_t at = 1;
    while (at + 2 <= size && entries.size() < 6) {
        // For example, bytes 5 and 10 give a 5-byte name and 30 data bytes.
        const std::size_t nameLength = data[at] % 24, dataLength = std::size_t(data[at + 1]) * 3;
        at += 2;
        codecs::StoredZipEntry e;
        const std::size_t n = std::min(nameLength, size - at);
        e.name = QString::fromUtf8(reinterpret_cast<const char*>(data + at), qsizetype(n));
        // A 3-character name becomes 70000 / 3 + 1 = 23334 copies, 70002 characters. An empty name
        // stays empty, since repeating nothing gives nothing.
        if (nameLength == 23) e.name = e.name.repeated(70000 / std::max<qsizetype>(1, e.name.size()) + 1);  // over 65535 bytes
        at += n;
        const std::size_t d = std::min(dataLength, size - at);
        e.data = QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(d));
        at += d;
        entries.push_back(std::move(e));
    }
    const QByteArray zipBytes = codecs::storedZip(entries, alignment);
    if (zipBytes.isEmpty()) {
        // Refused: only past the format's limits.
        bool storable = alignment <= 32768;
        // Rebuilds the limits: an alignment of at most 32768, and names that are non-empty, at
        // most 0xFFFF UTF-8 bytes, free of NUL and not repeated. Only a refusal of entries that
        // meet them all is a finding.
        QSet<QByteArray> names;
        for (const auto& e : entries) {
            const QByteArray name = e.name.toUtf8();
            storable = storable && !name.isEmpty() && name.size() <= 0xFFFF && !name.contains('\0') && !names.contains(name);
            names.insert(name);
        }
        return storable ? "entries a zip can hold refused" : std::string();
    }
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip reads zipBytes in place and does not free it, so zipBytes must outlive
    // the archive.
    zip_source_t* source = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &error);
    if (!source) return "no zip source";
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        const std::string why = zip_error_strerror(&error);
        // After a failed open the source is still owned here; after a successful one zip_close
        // releases it.
        zip_source_free(source);
        zip_error_fini(&error);
        return "a stored zip libzip cannot open: " + why;
    }
    std::string wrong;
    if (zip_get_num_entries(archive, 0) != zip_int64_t(entries.size())) wrong = mismatch("a stored zip with another entry count", zip_get_num_entries(archive, 0), (long long)entries.size());
    // Stops at the first thing found wrong, so each run reports one reason.
    for (zip_uint64_t i = 0; wrong.empty() && i < zip_uint64_t(entries.size()); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, 0, &st) != 0 || st.size != zip_uint64_t(entries[i].data.size())) {
            wrong = "an entry of another size";
            break;
        }
        QByteArray got(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(archive, i, 0);
        if (!f) {
            wrong = "an entry libzip cannot open";
            break;
        }
        // zip_fread is skipped for an empty entry, so n is 0 and matches got.size().
        const zip_int64_t n = got.isEmpty() ? 0 : zip_fread(f, got.data(), zip_uint64_t(got.size()));
        zip_fclose(f);
        // Names are read with ZIP_FL_ENC_RAW and decoded as UTF-8, so the comparison sees the
        // bytes the writer stored, not a converted name.
        if (n != zip_int64_t(got.size()) || got != entries[i].data) wrong = "an entry whose bytes differ";
        else if (QString::fromUtf8(zip_get_name(archive, i, ZIP_FL_ENC_RAW)) != entries[i].name)
            wrong = "an entry of another name";
    }
    zip_close(archive);
    zip_error_fini(&error);
    return wrong;
}

}  // namespace fuzzbodies
