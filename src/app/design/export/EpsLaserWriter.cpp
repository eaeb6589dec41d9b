/*
 * Writes the page as an EPS whose bounding box is the page in points, rounded to whole points.
 * Cuts are stroked in red at 0.15 mm. Each annotation switches to black for its own path and then
 * back to red, so the cuts that follow stay red. Objects whose path yields no operators are left
 * out.
 */
#include "app/design/export/EpsLaserWriter.h"

#include "app/design/export/LaserOutline.h"
#include "app/design/export/PathOperators.h"

#include <cmath>

namespace EpsLaserWriter {

QByteArray document(const VectorDocument& doc) {
    // PostScript's unit is the point: the page and every outline are in points.
    const QSizeF page = doc.pageSizePoints();
    // Non-finite sizes become 0 instead of unprintable text; a 595.3 pt width rounds to 595.
    auto box = [](double v) { return QString::number(std::isfinite(v) ? qint64(std::llround(v)) : 0); };
    QString out = QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0\n");
    out += QLatin1String("%%BoundingBox: 0 0 ") + box(page.width()) + QLatin1Char(' ') + box(page.height()) +
           QLatin1Char('\n');
    out += QLatin1String("%%QuilmarStudio: units=pt\n");
    out += QLatin1String("1 0 0 setrgbcolor\n");
    out += QLatin1String("0.4252 setlinewidth\n");  // 0.15 mm
    for (const VectorObject& o : doc.objects) {
        if (LaserOutline::isAnnotation(o)) {
            // Black, so the laser leaves it alone.
            const QString ops = PathOperators::operators(LaserOutline::annotationPath(o), PathOperators::kPostScript);
            if (!ops.isEmpty())
                out += QLatin1String("0 0 0 setrgbcolor\nnewpath\n") + ops +
                       QLatin1String("stroke\n1 0 0 setrgbcolor\n");
            continue;
        }
        const QString ops = PathOperators::operators(LaserOutline::pagePath(o), PathOperators::kPostScript);
        if (ops.isEmpty()) continue;
        out += QLatin1String("newpath\n") + ops + QLatin1String("stroke\n");
    }
    out += QLatin1String("showpage\n");
    return out.toUtf8();
}

}  // namespace EpsLaserWriter
