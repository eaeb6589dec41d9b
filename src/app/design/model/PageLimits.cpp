/*
 * Checks typed lengths, strokes and page sizes against the page limits. Each check returns an
 * empty string when the value is accepted and a refusal message otherwise.
 */
#include "app/design/model/PageLimits.h"

#include "app/core/RangeRefusal.h"

#include <cmath>

namespace PageLimits {

namespace {

QString number(double v) { return QString::number(v, 'g', 10); }

}  // namespace

QString refusal(const QString& name, double value, DesignUnit unit, Quantity quantity) {
    const double mm = toMM(unit, value);
    // A size must lie in 0…kMaxPageMM and any other quantity in ±kMaxPageMM. The bound in the
    // message is converted back to the user's unit, so for inches it shows kMaxPageMM / 25.4.
    const bool within = std::isfinite(mm) && mm <= kMaxPageMM && mm >= (quantity == Quantity::size ? 0 : -kMaxPageMM);
    if (within) return {};
    const double limit = fromMM(unit, kMaxPageMM);
    return rangeRefusal(name, value, quantity == Quantity::size ? 0 : -limit, limit, title(unit));
}

QString strokeRefusal(double mm) {
    if (std::isfinite(mm) && mm >= 0 && mm <= kMaxStrokeMM) return {};
    return rangeRefusal(QStringLiteral("Stroke"), mm, 0, kMaxStrokeMM, QStringLiteral("mm"));
}

QString pageRefusal(const QString& what, double widthMM, double heightMM) {
    const auto fits = [](double v) { return std::isfinite(v) && v > 0 && v <= kMaxPageMM; };
    if (fits(widthMM) && fits(heightMM)) return {};
    return QStringLiteral("%1 refused: its page would be %2 \u00D7 %3 mm; a side must be at most %4 mm")
        .arg(what, number(widthMM), number(heightMM), number(kMaxPageMM));
}

}  // namespace PageLimits
