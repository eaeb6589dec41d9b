/*
 * Reads written files back and judges each by the end of its name. byKind lowercases the name and
 * hands the bytes to one reader per kind. Each reader checks a leading signature, then counts what
 * the kind carries: picture size through the program's decoders, PDF pages, STL triangles, SVG
 * drawing elements, DXF entities, CSV rows and so on. readBackCheck opens the file, refuses a
 * missing or empty one and builds the detail. It then compares the Read's size and count with a
 * WrittenContent and looks for the PDF/X keys; the one-argument overload passes a default
 * WrittenContent, which compares nothing.
 */
#include "app/automation/audit/AuditFileChecks.h"

#include "platform/codecs/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>

#include <set>

namespace UIAuditRunner {

namespace {

// Result of one reader. An invalid size, or shapes left at -1, means the reader did not measure
// it, and readBackCheck skips that comparison.
struct Read {
    bool pass;
    QString what;
    QSize size = {};    // a picture's, when read
    int shapes = -1;    // the objects a vector file holds, when counted
};

// A picture the program's own decoders read whole: its size, and for GIF its frame count.
Read picture(const QByteArray& bytes, const QByteArray& magic, qsizetype magicAt = 0) {
    // magicAt lets the signature sit past the start, as the .heic case uses at offset 4; a
    // mismatch fails before any decoding.
    if (bytes.mid(magicAt, magic.size()) != magic) return {false, QStringLiteral("wrong magic")};
    const codecs::DecodeResult decoded =
        codecs::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    if (!decoded.ok()) return {false, QStringLiteral("undecodable: ") + decoded.message};
    const int w = decoded.pixels.width, h = decoded.pixels.height;
    if (w <= 0 || h <= 0) return {false, QStringLiteral("empty picture")};
    QString what = QStringLiteral("size=%1x%2").arg(w).arg(h);
    // The GIF frame count comes from Qt's reader over an in-memory buffer and goes only into the
    // detail; it is not judged.
    if (magic == "GIF8") {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "gif");
        what += QStringLiteral(" frames=%1").arg(reader.imageCount());
    }
    return {true, what, QSize(w, h)};
}

Read pdf(const QByteArray& bytes) {
    if (!bytes.startsWith("%PDF-")) return {false, QStringLiteral("wrong magic")};
    // Trailing whitespace is trimmed first, so %%EOF followed by a newline passes.
    if (!bytes.trimmed().endsWith("%%EOF")) return {false, QStringLiteral("no end of file")};
    // Page objects by number (an update appended to the file repeats the
    // pages it changes), or the page tree's count where they sit in compressed streams.
    static const QRegularExpression object(QStringLiteral("(\\d+)\\s+\\d+\\s+obj\\b"));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    static const QRegularExpression count(QStringLiteral("/Type\\s*/Pages[^>]*/Count\\s+(\\d+)"));
    const QString text = QString::fromLatin1(bytes);
    std::set<QString> pageObjects;
    // Each body runs to the next endobj, or to the end of the text when there is none. Page
    // objects are kept in a set by number, so an object repeated by an appended update counts
    // once. For example, 3 0 obj twice and 5 0 obj once, all /Type /Page, give pages=2. The
    // lookahead keeps /Pages from matching.
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = text.indexOf(QLatin1String("endobj"), m.capturedEnd());
        const QStringView body = QStringView(text).mid(m.capturedEnd(), end < 0 ? -1 : end - m.capturedEnd());
        if (page.match(body).hasMatch()) pageObjects.insert(m.captured(1));
    }
    int pages = int(pageObjects.size());
    // The /Count is used only when no page object was found; [^>]* keeps the match before the next
    // '>'.
    if (const auto m = count.match(text); pages == 0 && m.hasMatch()) pages = m.captured(1).toInt();
    return {pages > 0, QStringLiteral("pages=%1").arg(pages)};
}

Read stl(const QByteArray& bytes) {
    // ASCII when the file starts with solid and contains facet. Otherwise it is read as binary,
    // even when a binary header happens to start with solid.
    if (bytes.startsWith("solid") && bytes.contains("facet")) {
        const int facets = int(bytes.count("facet normal"));
        return {facets > 0, QStringLiteral("facets=%1").arg(facets)};
    }
    if (bytes.size() < 84) return {false, QStringLiteral("no header")};
    const quint32 n = qFromLittleEndian<quint32>(bytes.constData() + 80);
    // Binary STL is an 80-byte header, a little-endian triangle count and 50 bytes per triangle,
    // so 12 triangles need exactly 84 + 600 = 684 bytes. Any other size, or a zero count, fails.
    const bool whole = n > 0 && qint64(bytes.size()) == 84 + 50 * qint64(n);
    return {whole, QStringLiteral("triangles=%1").arg(n)};
}

// A signature prefix, then a marker count; the detail names the marker trimmed, so the G-code
// marker shows as G1=.
Read lines(const QByteArray& bytes, const QByteArray& start, const QByteArray& needed) {
    if (!bytes.startsWith(start)) return {false, QStringLiteral("wrong magic")};
    const int count = int(bytes.count(needed));
    return {count > 0, QStringLiteral("%1=%2").arg(QString::fromLatin1(needed.trimmed())).arg(count)};
}

Read ply(const QByteArray& bytes) {
    if (!bytes.startsWith("ply\n")) return {false, QStringLiteral("wrong magic")};
    static const QRegularExpression vertices(QStringLiteral("element vertex (\\d+)"));
    // Only the first 2048 bytes are searched for the vertex element.
    const auto m = vertices.match(QString::fromLatin1(bytes.left(2048)));
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    return {n > 0, QStringLiteral("vertices=%1").arg(n)};
}

Read zip(const QByteArray& bytes, const QByteArray& part) {
    if (!bytes.startsWith("PK\x03\x04")) return {false, QStringLiteral("wrong magic")};
    // The central directory's end closes every whole archive.
    if (bytes.lastIndexOf("PK\x05\x06") < 0) return {false, QStringLiteral("no central directory")};
    if (!part.isEmpty() && !bytes.contains(part)) return {false, QStringLiteral("no ") + QString::fromLatin1(part)};
    return {true, QStringLiteral("zip")};
}

Read xml(const QByteArray& bytes, const QByteArray& root, const QByteArray& end) {
    const QByteArray head = bytes.left(512);
    // The first 512 bytes decide the signature: an XML declaration, or the root tag once leading
    // whitespace is trimmed. The whole file must then hold the root tag and end with the closing
    // text.
    if (!head.startsWith("<?xml") && !head.trimmed().startsWith("<" + root)) return {false, QStringLiteral("wrong magic")};
    if (!bytes.contains("<" + root) || !bytes.trimmed().endsWith(end)) return {false, QStringLiteral("no whole <") + QString::fromLatin1(root) + QLatin1Char('>')};
    return {true, QString::fromLatin1(root)};
}

Read csv(const QByteArray& bytes) {
    // Every row must have as many commas as the first, with at least two rows and two columns.
    // shapes counts the rows after the header, so a,b then 1,2 then 3,4 gives rows=3 columns=2 and
    // 2 shapes.
    const QList<QByteArray> rows = bytes.trimmed().split('\n');
    const qsizetype columns = rows.isEmpty() ? 0 : rows.front().count(',') + 1;
    bool even = rows.size() > 1 && columns > 1;
    for (const QByteArray& r : rows) even = even && r.count(',') + 1 == columns;
    return {even, QStringLiteral("rows=%1 columns=%2").arg(rows.size()).arg(columns), {}, int(rows.size()) - 1};
}

// The drawing elements of an SVG; an empty <svg/> draws nothing.
Read svg(const QByteArray& bytes) {
    const Read read = xml(bytes, "svg", "</svg>");
    if (!read.pass) return read;
    // The name must be followed by whitespace, a slash or '>', so <g> and other containers are not
    // counted.
    static const QRegularExpression shape(QStringLiteral("<(rect|ellipse|circle|path|line|polyline|polygon|text|image)[\\s/>]"));
    int shapes = 0;
    for (auto it = shape.globalMatch(QString::fromUtf8(bytes)); it.hasNext(); it.next()) ++shapes;
    return {shapes > 0, QStringLiteral("shapes=%1").arg(shapes), {}, shapes};
}

// The records of the ENTITIES section, read as group code and value pairs.
Read dxf(const QByteArray& bytes) {
    if (!bytes.startsWith("0\nSECTION") || !bytes.trimmed().endsWith("EOF")) return {false, QStringLiteral("no whole DXF")};
    const QList<QByteArray> lines = bytes.split('\n');
    bool inEntities = false;
    int entities = 0;
    // Lines are read strictly as code/value pairs from the first line, and an odd last line is
    // ignored. Inside ENTITIES every 0 record other than ENDSEC counts, so LINE and CIRCLE there
    // give entities=2.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QByteArray code = lines[i].trimmed(), value = lines[i + 1].trimmed();
        if (code == "2" && value == "ENTITIES") inEntities = true;
        else if (code == "0" && value == "ENDSEC") inEntities = false;
        else if (inEntities && code == "0") ++entities;
    }
    return {entities > 0, QStringLiteral("entities=%1").arg(entities), {}, entities};
}

Read json(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {false, QStringLiteral("not a JSON object")};
    return {!doc.object().isEmpty(), QStringLiteral("keys=%1").arg(doc.object().size())};
}

// The header, the layer line and, where there is one, the preview PNG.
Read psdProxy(const QByteArray& bytes) {
    if (!bytes.startsWith("QUILMAR-PSD-PROXY\n")) return {false, QStringLiteral("wrong magic")};
    // The layer line must fall inside the first 256 bytes.
    static const QRegularExpression layers(QStringLiteral("\nlayers=design\\+(\\d+)\n"));
    const auto m = layers.match(QString::fromLatin1(bytes.left(256)));
    if (!m.hasMatch()) return {false, QStringLiteral("no layer line")};
    QString what = QStringLiteral("layers=") + m.captured(1);
    const qsizetype at = bytes.indexOf("\npreviewPNGBase64=");
    QSize size;
    // The preview is optional. When present it must decode as PNG, and its size becomes the Read's
    // size for the pixel comparison. sizeof minus one is the marker's length without its
    // terminating zero.
    if (at >= 0) {
        const qsizetype from = at + qsizetype(sizeof("\npreviewPNGBase64=")) - 1;
        const qsizetype end = bytes.indexOf('\n', from);
        const QImage preview = QImage::fromData(QByteArray::fromBase64(bytes.mid(from, end < 0 ? -1 : end - from)), "PNG");
        if (preview.isNull()) return {false, what + QStringLiteral(" preview unreadable")};
        what += QStringLiteral(" preview=%1x%2").arg(preview.width()).arg(preview.height());
        size = preview.size();
    }
    return {true, what, size};
}

Read byKind(const QString& name, const QByteArray& bytes) {
    const QString n = name.toLower();
    const auto ends = [&](const char* e) { return n.endsWith(QLatin1String(e)); };
    // Suffixes are tested in order on the lowercased name; .psdproxy.zip and .dxlx.xml meet no
    // plain .zip or .xml case.
    if (ends(".jpeg") || ends(".jpg")) return picture(bytes, "\xFF\xD8\xFF");
    if (ends(".png")) return picture(bytes, "\x89PNG\r\n\x1A\n");
    if (ends(".heic")) return picture(bytes, "ftyp", 4);
    if (ends(".tiff") || ends(".tif"))
        return picture(bytes, bytes.startsWith("MM") ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4));
    if (ends(".gif")) return picture(bytes, "GIF8");
    if (ends(".webp")) {
        // WebP needs its form type at offset 8 as well as RIFF at the start.
        if (bytes.mid(8, 4) != "WEBP") return {false, QStringLiteral("wrong magic")};
        return picture(bytes, "RIFF");
    }
    if (ends(".bmp")) return picture(bytes, "BM");
    if (ends(".psdproxy.zip")) return psdProxy(bytes);
    if (ends(".pdf") || ends(".ai")) return pdf(bytes);
    if (ends(".eps")) return lines(bytes, "%!PS", "%%BoundingBox");
    if (ends(".svg")) return svg(bytes);
    if (ends(".dxf")) return dxf(bytes);
    if (ends(".dxlx.xml")) {
        Read read = xml(bytes, "QuilmarStudioDraxelExchange", "</QuilmarStudioDraxelExchange>");
        // The count is set even when the XML check failed; pass still comes from xml.
        read.shapes = int(bytes.count("<Shape "));
        read.what += QStringLiteral(" shapes=%1").arg(read.shapes);
        return read;
    }
    if (ends(".csv")) return csv(bytes);
    if (ends(".stl")) return stl(bytes);
    if (ends(".obj")) return lines(bytes, "#", "\nf ");
    if (ends(".3mf")) return zip(bytes, "3D/3dmodel.model");
    if (ends(".3dxml")) return zip(bytes, {});
    if (ends(".ply")) return ply(bytes);
    if (ends(".amf")) return xml(bytes, "amf", "</amf>");
    if (ends(".gcode")) return lines(bytes, ";", "\nG1 ");
    // A text report needs the fixed heading at the start and more than one newline.
    if (ends(".txt")) return {bytes.startsWith("Quilmar Studio") && bytes.count('\n') > 1,
                              QStringLiteral("lines=%1").arg(bytes.count('\n'))};
    if (ends(".json")) return json(bytes);
    return {false, QStringLiteral("unknown kind")};
}

}  // namespace

std::pair<bool, QString> readBackCheck(const QString& path) { return readBackCheck(path, WrittenContent{}); }

std::pair<bool, QString> readBackCheck(const QString& path, const WrittenContent& written) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    // A file that cannot be opened is reported as missing; an empty one fails before any reader
    // runs.
    if (!file.open(QIODevice::ReadOnly)) return {false, name + QStringLiteral(" missing")};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return {false, name + QStringLiteral(" empty")};
    const Read read = byKind(name, bytes);
    QString detail = name + QStringLiteral(" bytes=") + QString::number(bytes.size()) + QLatin1Char(' ') +
                     (read.pass ? QString() : QStringLiteral("unreadable: ")) + read.what;
    if (!read.pass) return {false, detail};
    bool same = true;
    // Sizes are compared only when both sides have one: written 640x480 read back as 320x240
    // fails, with written 640x480 appended.
    if (!written.pixels.isEmpty() && read.size.isValid() && read.size != written.pixels) {
        same = false;
        detail += QStringLiteral(" \u00B7 written %1x%2").arg(written.pixels.width()).arg(written.pixels.height());
    }
    // The written count is a floor: more objects read back still pass, fewer fail.
    if (written.shapes > 0 && read.shapes >= 0 && read.shapes < written.shapes) {
        same = false;
        detail += QStringLiteral(" \u00B7 written %1 objects").arg(written.shapes);
    }
    // Both PDF/X keys are plain byte searches anywhere in the file.
    if (written.pdfX && !(bytes.contains("/GTS_PDFXVersion") && bytes.contains("/OutputIntents"))) {
        same = false;
        detail += QStringLiteral(" \u00B7 no PDF/X version or output intent");
    }
    return {same, detail};
}

}  // namespace UIAuditRunner
