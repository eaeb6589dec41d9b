/*
 * Converts between RGBAColor and the colour picker's hex text. code writes "#aarrggbb" with alpha
 * first. parse reads only the last six hex digits, as red, green and blue. names compares a code
 * with a colour at 8-bit precision, ignoring alpha.
 */
#include "app/editor/tools/PaintColorCode.h"

#include <QRegularExpression>

namespace PaintColorCode {
namespace {

// Truncation, not rounding: 0.999 gives 254 and 1.0 gives 255.
int byte(double component) { return int(component * 255); }  // truncated, as the code is written

}  // namespace

QString code(const RGBAColor& c) {
    return QString::asprintf("#%02x%02x%02x%02x", byte(c.alpha), byte(c.red), byte(c.green), byte(c.blue));
}

std::optional<RGBAColor> parse(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) t.remove(0, 1);
    if (t.size() < 6) return std::nullopt;
    bool ok = false;
    // For example, " #80ff0000 " trims to "80ff0000" and right(6) is "ff0000", giving red 1, green
    // 0 and blue 0. The leading "80" is never read, and alpha is always 1.
    const uint v = t.right(6).toUInt(&ok, 16);
    // toUInt takes a sign or "0x"; six hex digits never need them.
    if (!ok || t.right(6).contains(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]")))) return std::nullopt;
    return RGBAColor{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, 1.0};
}

// No trimming here, so surrounding spaces stay in the stored code.
QString pasted(const QString& text) { return text.startsWith(QLatin1Char('#')) ? text : QStringLiteral("#") + text; }

QString shown(const QString& code) {
    QString line = code;
    // Line breaks and tabs become spaces so a multi-line paste stays on one line on the bar.
    line.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]")), QStringLiteral(" "));
    // For example, a 20-character code shows as its first 16 characters plus the ellipsis, 17 in
    // all.
    return line.size() > 16 ? line.left(16) + QChar(0x2026) : line;
}

// A code that does not parse never names any colour; alpha is not compared.
bool names(const QString& code, const RGBAColor& color) {
    const std::optional<RGBAColor> c = parse(code);
    return c && byte(c->red) == byte(color.red) && byte(c->green) == byte(color.green) &&
           byte(c->blue) == byte(color.blue);
}

}  // namespace PaintColorCode
