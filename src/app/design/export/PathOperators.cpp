/*
 * Writes a QPainterPath as PostScript or PDF path operators, one per line, with each coordinate
 * formatted by num. A cubic curve uses up three path elements and becomes one curve operator. A
 * subpath is closed only when its last point meets its first within 1e-9.
 */
#include "app/design/export/PathOperators.h"

#include <cmath>

namespace PathOperators {

namespace {

QString num(double v) {
    // Four decimals are far below a laser's resolution; -0 is written 0.
    QString s = QString::number(std::isfinite(v) ? v : 0.0, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString pt(QPointF p) { return num(p.x()) + QLatin1Char(' ') + num(p.y()); }

}  // namespace

QString operators(const QPainterPath& path, const Dialect& d) {
    QString out;
    QPointF start, last;
    bool open = false;
    // Runs before each new subpath and once after the loop, so every subpath, including the last,
    // gets its chance at the close operator.
    auto closeIfRing = [&] {
        if (open && std::abs(start.x() - last.x()) < 1e-9 && std::abs(start.y() - last.y()) < 1e-9)
            out += QLatin1String(d.close) + QLatin1Char('\n');
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfRing();
            start = last = e;
            open = true;
            out += pt(e) + QLatin1Char(' ') + QLatin1String(d.moveTo) + QLatin1Char('\n');
            break;
        case QPainterPath::LineToElement:
            last = e;
            out += pt(e) + QLatin1Char(' ') + QLatin1String(d.lineTo) + QLatin1Char('\n');
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic as a CurveToElement holding the first control point, followed by
            // two CurveToDataElements holding the second control point and the end. Skipping two
            // elements consumes them. A curve cut short by the end of the path writes nothing.
            if (i + 2 < path.elementCount()) {
                const QPointF c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                out += pt(e) + QLatin1Char(' ') + pt(c2) + QLatin1Char(' ') + pt(end) + QLatin1Char(' ') +
                       QLatin1String(d.curveTo) + QLatin1Char('\n');
                last = end;
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    closeIfRing();
    return out;
}

}  // namespace PathOperators
