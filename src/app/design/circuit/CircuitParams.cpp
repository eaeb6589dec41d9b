/*
 * Keeps a part's parameters as one compact JSON object of numbers on its page object, and reads
 * typed engineering values. circuitParams() falls back to the kind's defaults on any malformed
 * text. setCircuitParam() reads that result, changes one key and writes the whole map back through
 * setCircuitParams(). parseCircuitValue() reads a leading number, applies at most one scale
 * suffix, and accepts only letters or a degree sign after it.
 */
#include "app/design/circuit/CircuitParams.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

CircuitParams circuitParams(const VectorObject& object) {
    // Computed up front, so every early return below gives the same answer. An object without a
    // circuit kind gets an empty map.
    const CircuitParams fallback = object.circuitKind ? defaultParams(*object.circuitKind) : CircuitParams{};
    if (object.circuitParamsJSON.isEmpty()) return fallback;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(object.circuitParamsJSON.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return fallback;
    const QJsonObject json = doc.object();
    CircuitParams out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // One value that is not a number rejects the whole stored map, not only its key.
        if (!it.value().isDouble()) return fallback;
        out[it.key()] = it.value().toDouble();
    }
    // A stored "{}" counts as absent and gives the defaults.
    return out.empty() ? fallback : out;
}

bool setCircuitParams(VectorObject& object, const CircuitParams& params) {
    QJsonObject json;
    for (const auto& [key, value] : params) {
        // The object is only written after the loop, so a refusal leaves circuitParamsJSON
        // unchanged.
        if (!std::isfinite(value)) return false;
        json.insert(key, value);
    }
    const QString text = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (text.isEmpty()) return false;
    object.circuitParamsJSON = text;
    return true;
}

bool setCircuitParam(VectorObject& object, const QString& key, double value) {
    CircuitParams params = circuitParams(object);
    // If the stored text was unreadable, the defaults become the base that this key is added to.
    params[key] = value;
    return setCircuitParams(object, params);
}

std::optional<double> parseCircuitValue(const QString& typed, const QLocale& locale) {
    const QString text = typed.trimmed();
    // Anchored only at the start, so "4,7k" matches "4,7" and leaves "k".
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QString digits = m.captured(0);
    bool ok = false;
    double v = locale.toDouble(digits, &ok);
    // If the locale rejects the digits, C's reading is tried as well.
    if (!ok) v = QLocale::c().toDouble(digits, &ok);
    if (!ok) return std::nullopt;
    // Lowercasing makes suffixes match in any case, which is why "M" reads as milli.
    QString rest = text.mid(digits.size()).toLower();
    struct Scale {
        const char16_t* suffix;
        double factor;
    };
    // Longer suffixes first: "meg" and "mil" before "m".
    static const Scale scales[] = {{u"meg", 1e6}, {u"mil", 25.4e-6}, {u"t", 1e12}, {u"g", 1e9}, {u"k", 1e3},
                                   {u"m", 1e-3},  {u"u", 1e-6},      {u"\u00b5", 1e-6}, {u"\u03bc", 1e-6},
                                   {u"n", 1e-9},  {u"p", 1e-12},     {u"f", 1e-15}};
    // The first suffix that starts the rest wins, and only one is applied. For "100nF", "n" scales
    // to 1e-7 and the remaining "f" is taken as a unit letter, not femto.
    for (const Scale& s : scales) {
        const QString suffix = QString::fromUtf16(s.suffix);
        if (rest.startsWith(suffix)) {
            v *= s.factor;
            rest = rest.mid(suffix.size());
            break;
        }
    }
    // Unit letters after the number are ignored, as ngspice does.
    for (const QChar c : rest)
        if (!c.isLetter() && c != QChar(0x00B0)) return std::nullopt;
    // Scaling can overflow: "1e308meg" becomes infinite and is refused.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}
