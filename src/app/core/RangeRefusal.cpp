/*
 * Builds the refusal sentence for an out-of-range field, printing numbers with up to ten
 * significant digits; NaN and infinity both print as "(not a number)".
 */
#include "app/core/RangeRefusal.h"

#include <cmath>

QString rangeRefusal(const QString& name, double value, double lowest, double highest, const QString& unit) {
    const auto number = [](double v) { return QString::number(v, 'g', 10); };
    return QStringLiteral("%1 %2 %3 refused: it must be %4 to %5 %3")
        .arg(name, std::isfinite(value) ? number(value) : QStringLiteral("(not a number)"), unit, number(lowest),
             number(highest));
}
