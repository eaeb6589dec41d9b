#pragma once
#include <QString>

#include <cmath>

namespace SelectionText {

// A setting truncated toward zero, in decimal digits, as status lines show it ("-0" never shows).
inline QString wholeNumber(double v) {
    const double t = std::trunc(v) + 0.0;
    return QString::number(std::isfinite(t) ? t : 0.0, 'f', 0);
}

}  // namespace SelectionText
