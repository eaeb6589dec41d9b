#include "app/design/export/CsvCutListWriter.h"

#include "app/core/NumberText.h"
#include "app/design/export/LaserOutline.h"

#include <QStringList>

namespace CsvCutListWriter {

QByteArray document(const VectorDocument& doc) {
    using NumberText::shortest;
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
        for (double mm : v) fields << shortest(mm);
        for (double mm : v) fields << shortest(mm * 1000000.0);
        fields << shortest(o.strokeWidthMM);
        out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

}  // namespace CsvCutListWriter
