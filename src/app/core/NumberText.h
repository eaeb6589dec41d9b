#pragma once
// Number text for files and reports, independent of the user's locale
// (LC_NUMERIC and QLocale::setDefault never change a digit or the point).

#include <QString>

namespace NumberText {

// The shortest decimal text that reads back as the same value, always with a
// digit after the point in plain notation: 300 -> "300.0", 1/3 ->
// "0.3333333333333333", -0 -> "-0.0". Magnitudes below 1e-4 or from 2^53
// (2^24 for a float) upwards use exponent form: "1e-05", "1e+16",
// "9.007199254740992e+15". Not finite: "nan", "inf", "-inf".
QString shortest(double value);
QString shortest(float value);

// printf's "%.<decimals>f": fixed(2.5, 3) -> "2.500", fixed(-0.0001, 3) -> "-0.000".
QString fixed(double value, int decimals);

}  // namespace NumberText
