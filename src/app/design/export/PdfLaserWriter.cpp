/*
 * Builds a one-page PDF byte by byte: the content stream strokes every object's outline in red and
 * annotations in black, then four numbered objects (catalog, page tree, page, content) are
 * written, followed by a cross-reference table of their byte offsets and a trailer. The outlines
 * come from LaserOutline, and PathOperators turns them into PDF path operators in page points. The
 * file has no compression, fonts or resources, so the stream holds only stroke colours, a line
 * width and paths.
 */
#include "app/design/export/PdfLaserWriter.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/export/LaserOutline.h"
#include "app/design/export/PathOperators.h"
#include "app/design/model/PageLimits.h"

#include <cmath>
#include <vector>

namespace PdfLaserWriter {

// Written by hand rather than through Qt's PDF engine, which rounds the media
// box to whole points (a 300 mm page would lose 0.39 pt).
QByteArray document(const VectorDocument& doc) {
    // The size is checked before anything is built, so a NaN, zero, negative or oversized page
    // throws and never yields a half-written file; the 1e-6 slack lets a page exactly at the limit
    // pass despite rounding.
    const QSizeF page = doc.pageSizePoints();
    if (!std::isfinite(page.width()) || !std::isfinite(page.height()) || page.width() <= 0 || page.height() <= 0 ||
        page.width() > PageLimits::kMaxPagePoints + 1e-6 || page.height() > PageLimits::kMaxPagePoints + 1e-6)
        throw LaserExportError(1, QStringLiteral("PDF create failed"));

    // Red stroke colour and a 0.5 pt line width are set once; every path after this is stroked
    // with them unless an annotation switches the colour.
    QByteArray content = "1 0 0 RG\n0.5 w\n";
    for (const VectorObject& o : doc.objects) {
        if (LaserOutline::isAnnotation(o)) {
            // Black, so the laser leaves it alone.
            const QString ops = PathOperators::operators(LaserOutline::annotationPath(o), PathOperators::kPdf);
            // After the black annotation stroke, red is set again so the next cut outline is not
            // left black.
            if (!ops.isEmpty()) content += "0 0 0 RG\n" + ops.toLatin1() + "S\n1 0 0 RG\n";
            continue;
        }
        const QString ops = PathOperators::operators(LaserOutline::pagePath(o), PathOperators::kPdf);
        if (ops.isEmpty()) continue;
        content += ops.toLatin1() + "S\n";
    }
    // Four decimals keep sub-point precision; a 300 mm page prints as 850.3937.
    auto real = [](double v) { return QByteArray::number(v, 'f', 4); };

    // The second line is a comment of bytes above 127, the usual PDF marker that the file is
    // binary.
    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    // Objects are numbered by call order (the first call is 1 0 obj), so the references 2 0 R, 3 0
    // R and 4 0 R below depend on the calls staying in this order.
    auto object = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + real(page.width()) + ' ' + real(page.height()) +
           "] /Resources << >> /Contents 4 0 R >>");
    // /Length is the exact byte count of the stream; content is Latin-1 bytes, so size() is that
    // count.
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream");
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list with generation 65535; each entry is exactly 20 bytes,
    // as the format requires. With four objects the table declares 5 entries.
    out += "xref\n0 " + QByteArray::number(qsizetype(offsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace PdfLaserWriter
