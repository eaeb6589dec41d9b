#include "app/design/export/CsvCutListWriter.h"

#include "app/core/NumberText.h"
#include "app/design/export/LaserOutline.h"

#include <QStringList>

#include <cmath>

namespace CsvCutListWriter {

namespace {

// Millimetres to the nanometre the list also gives, so unit conversions leave
// no 9.000000000000002 behind; trailing zeros go, one decimal stays.
QString millimetres(double mm) {
    QString text = NumberText::fixed(std::round(mm * 1e6) / 1e6 + 0.0, 6);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
    if (text == QLatin1String("-0.0")) text.remove(0, 1);
    return text;
}

// Whole nanometres: no machine reads a fraction of one.
QString nanometres(double mm) {
    const QString text = NumberText::fixed(std::round(mm * 1000000.0) + 0.0, 1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

}  // namespace

QByteArray document(const VectorDocument& doc) {
    QString out = QStringLiteral("name,kind,x_mm,y_mm,w_mm,h_mm,x_nm,y_nm,w_nm,h_nm,stroke_mm\n");
    for (const VectorObject& o : doc.objects) {
        const double v[4] = {LaserOutline::toMM(o.x), LaserOutline::toMM(o.y), LaserOutline::toMM(o.width),
                             LaserOutline::toMM(o.height)};
        QString name = o.name;
        // A leading =, +, - or @ would make a spreadsheet run the name as a
        // formula; the apostrophe makes it read the cell as text.
        static const QString formulaStarts = QStringLiteral("=+-@");
        if (!name.isEmpty() && formulaStarts.contains(name.front())) name.prepend(QLatin1Char('\''));
        // A quote inside a quoted field is doubled, so the name stays one field.
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        QStringList fields{QLatin1Char('"') + name + QLatin1Char('"'), QLatin1String(enumCase(o.kind).raw)};
        for (double mm : v) fields << millimetres(mm);
        for (double mm : v) fields << nanometres(mm);
        fields << millimetres(o.strokeWidthMM);
        out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

}  // namespace CsvCutListWriter
