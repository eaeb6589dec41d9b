/*
 * Formats numbers with std::to_chars, so the output never depends on a locale, and non-finite
 * values get fixed spellings. shortest chooses fixed or scientific notation by magnitude and adds
 * ".0" to plain whole numbers. fixed clamps the number of decimals to 0–40.
 */
#include "app/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

template <typename F>
QString notFinite(F value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// std::to_chars never reads the locale and gives the shortest round-trip digits.
template <typename F>
QString shortestOf(F value, F exponentFrom) {
    if (!std::isfinite(value)) return notFinite(value);
    char buf[64];
    const F magnitude = std::fabs(value);
    // Zero always stays in fixed form and prints as "0.0". E.g. 1e16 is at least 2^53, so it goes
    // to exponent form.
    const bool exponent = magnitude != 0 && (magnitude < F(1e-4) || magnitude >= exponentFrom);
    const auto format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    // On a conversion error the result is an empty string.
    if (ec != std::errc()) return QString();
    std::string text(buf, end);
    // E.g. 300 prints as "300" and becomes "300.0"; exponent text such as "1e+16" is left alone.
    if (!exponent && text.find('.') == std::string::npos) text += ".0";
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

namespace NumberText {

QString shortest(double value) {
    return shortestOf(value, 9007199254740992.0);  // 2^53
}

QString shortest(float value) {
    return shortestOf(value, 16777216.0f);  // 2^24
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value)) return notFinite(value);
    char buf[400];  // the largest double has 309 integer digits
    // 309 digits, a sign, the point and at most 40 decimals fit in 400 bytes.
    const int places = decimals < 0 ? 0 : (decimals > 40 ? 40 : decimals);
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
    if (ec != std::errc()) return QString();
    return QString::fromLatin1(buf, qsizetype(end - buf));
}

}  // namespace NumberText
