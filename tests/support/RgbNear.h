#pragma once
// Colour comparison for pictures drawn with anti-aliasing and rounding: red, green
// and blue each within a tolerance; alpha is not compared.
#include <QColor>

#include <cstdlib>

namespace testsupport {

inline bool rgbNear(QColor a, QColor b, int tol) {
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

}  // namespace testsupport
