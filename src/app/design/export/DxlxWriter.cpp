/*
 * Writes the page as a small XML file: the page size in millimetres, then one self-closing Shape
 * element per object in document order, carrying its id, kind, name, frame, stroke width and text
 * as attributes. Positions and sizes go from points to millimetres through LaserOutline::toMM; the
 * name and text are escaped for attributes, while the other values are numbers, the kind's raw
 * name or an id, and are written straight in.
 */
#include "app/design/export/DxlxWriter.h"

#include "app/core/NumberText.h"
#include "app/design/export/LaserOutline.h"
#include "app/design/export/XmlText.h"

namespace DxlxWriter {

namespace {

// The value is inserted as given, so callers escape free text before passing it.
QString attr(const char* name, const QString& value) {
    return QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
}
// Page points to millimetres in the shortest text form; strokeWidthMM is already in millimetres
// and skips this step.
QString mm(double points) { return NumberText::shortest(LaserOutline::toMM(points)); }

}  // namespace

QByteArray document(const VectorDocument& doc) {
    using NumberText::shortest;
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out += QLatin1String("<QuilmarStudioDraxelExchange version=\"1.0\" units=\"mm\">\n");
    out += QLatin1String("  <Page ") + attr("widthMM", shortest(doc.pageWidthMM)) + QLatin1Char(' ') +
           attr("heightMM", shortest(doc.pageHeightMM)) + QLatin1String("/>\n");
    out += QLatin1String("  <Shapes>\n");
    for (const VectorObject& o : doc.objects) {
        // The uuid is written in upper case, without braces.
        const QString id = o.id.toString(QUuid::WithoutBraces).toUpper();
        out += QLatin1String("    <Shape ") + attr("id", id) + QLatin1Char(' ') +
               attr("kind", QLatin1String(enumCase(o.kind).raw)) + QLatin1Char(' ') +
               attr("name", XmlText::escapedAttribute(o.name)) + QLatin1Char('\n');
        out += QLatin1String("       ") + attr("xMM", mm(o.x)) + QLatin1Char(' ') + attr("yMM", mm(o.y)) +
               QLatin1Char('\n');
        out += QLatin1String("       ") + attr("wMM", mm(o.width)) + QLatin1Char(' ') + attr("hMM", mm(o.height)) +
               QLatin1Char('\n');
        out += QLatin1String("       ") + attr("strokeMM", shortest(o.strokeWidthMM)) + QLatin1Char(' ') +
               attr("text", XmlText::escapedAttribute(o.text)) + QLatin1String("/>\n");
    }
    out += QLatin1String("  </Shapes>\n</QuilmarStudioDraxelExchange>\n");
    return out.toUtf8();
}

}  // namespace DxlxWriter
