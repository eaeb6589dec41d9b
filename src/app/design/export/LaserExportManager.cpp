/*
 * Maps each export format to its file extension, media type and writer, and writes the rendered
 * bytes to disk. render picks the writer, and pdf and ai share the PDF writer. exportDocument
 * renders first and then writes atomically, throwing LaserExportError with the file error's text
 * when the write fails. objectsPastPage and pastPageNote work together to name the objects that
 * reach past the page in a short note.
 */
#include "app/design/export/LaserExportManager.h"

#include "app/design/export/CsvCutListWriter.h"
#include "app/design/export/DxfLaserWriter.h"
#include "app/design/export/DxlxWriter.h"
#include "app/design/export/EpsLaserWriter.h"
#include "app/design/export/LaserOutline.h"
#include "app/design/export/PdfLaserWriter.h"
#include "app/design/export/PngLaserWriter.h"
#include "app/design/export/SvgLaserWriter.h"
#include "platform/system/FileOps.h"

using Format = LaserExportManager::Format;

namespace {

// The rows must follow the enum's order, which the static_assert checks; the second entry is the
// raw name that fileExtension uses.
constexpr EnumCase<Format> kFormats[] = {
    {Format::svg, "svg", "SVG (laser)", nullptr},
    {Format::dxf, "dxf", "DXF (CAD/laser)", nullptr},
    {Format::pdf, "pdf", "PDF", nullptr},
    {Format::eps, "eps", "EPS", nullptr},
    {Format::ai, "ai", "AI (PDF-compat)", nullptr},
    {Format::dxlx, "dxlx", "DXLX (Quilmar Draxel XML)", nullptr},
    {Format::png, "png", "PNG preview", nullptr},
    {Format::csv, "csv", "CSV cut list (mm/nm)", nullptr},
};
static_assert(enumTableInOrder(kFormats));

}  // namespace

std::span<const EnumCase<Format>> EnumTraits<Format>::cases() { return kFormats; }

LaserExportError::LaserExportError(int code, const QString& description)
    : std::runtime_error(description.toStdString()), code_(code) {}

QString LaserExportManager::fileExtension(Format format) {
    // dxlx files get the double extension dxlx.xml; every other format uses its raw name from the
    // table.
    if (format == Format::dxlx) return QStringLiteral("dxlx.xml");
    return QString::fromLatin1(enumCase(format).raw);
}

QString LaserExportManager::contentType(Format format) {
    switch (format) {
    case Format::svg: return QStringLiteral("image/svg+xml");
    case Format::dxf: return QStringLiteral("image/vnd.dxf");
    case Format::pdf:
    case Format::ai: return QStringLiteral("application/pdf");
    case Format::eps: return QStringLiteral("application/postscript");
    case Format::dxlx: return QStringLiteral("application/xml");
    case Format::png: return QStringLiteral("image/png");
    case Format::csv: return QStringLiteral("text/csv");
    }
    // The fallback after the switch covers a value that matches none of its cases.
    return QStringLiteral("application/octet-stream");
}

QByteArray LaserExportManager::render(const VectorDocument& document, Format format) {
    switch (format) {
    case Format::svg: return SvgLaserWriter::document(document);
    case Format::dxf: return DxfLaserWriter::document(document);
    case Format::pdf:
    case Format::ai: return PdfLaserWriter::document(document);
    case Format::eps: return EpsLaserWriter::document(document);
    case Format::dxlx: return DxlxWriter::document(document);
    case Format::png: return PngLaserWriter::document(document);
    case Format::csv: return CsvCutListWriter::document(document);
    }
    return {};
}

void LaserExportManager::exportDocument(const VectorDocument& document, Format format, const QString& path) {
    const QByteArray bytes = render(document, format);
    QString error;
    // Every write failure is reported with code 0 and the message FileOps gave.
    if (!FileOps::writeFileAtomically(path, bytes, &error)) throw LaserExportError(0, error);
}

QStringList LaserExportManager::objectsPastPage(const VectorDocument& document) {
    const QSizeF page = document.pageSizePoints();
    // A hair of slack: an outline drawn on the edge is on the page.
    const QRectF sheet = QRectF(QPointF(0, 0), page).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    QStringList names;
    for (std::size_t i = 0; i < document.objects.size(); ++i) {
        const VectorObject& o = document.objects[i];
        // Annotations are measured by their annotation path, so dimensions that stick out count
        // too; objects with an empty path are skipped.
        const QPainterPath path = LaserOutline::isAnnotation(o) ? LaserOutline::annotationPath(o) : LaserOutline::pagePath(o);
        if (path.isEmpty()) continue;
        if (sheet.contains(path.boundingRect())) continue;
        // An unnamed object is named by its kind's title and its 1-based position, so an unnamed
        // object at index 4 becomes that title followed by 5.
        names << (o.name.trimmed().isEmpty() ? QString::fromUtf8(enumCase(o.kind).title) + QStringLiteral(" %1").arg(i + 1)
                                             : o.name.trimmed());
    }
    return names;
}

QString LaserExportManager::pastPageNote(const QStringList& names) {
    if (names.isEmpty()) return {};
    // At most three names are listed; with five names, the note ends with "and 2 more".
    constexpr int kNamed = 3;
    QString list = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed) list += QStringLiteral(" and %1 more").arg(names.size() - kNamed);
    return QStringLiteral(" \u00B7 past the page edge: ") + list;
}
