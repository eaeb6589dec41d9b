/*
 * Reads typed fields out of JSON objects and writes checked values back, turning each bad value
 * into a JsonRecordError whose message names the key. Every public reader goes through one of two
 * lookups: present, where absent or null gives none, or required, where absent or null throws. It
 * then goes through a type check that throws on a mismatch, so no reader substitutes a default.
 * Identifiers are accepted only in the strict 36-character hyphenated form and are written in
 * upper case.
 */
#include "app/core/JsonFields.h"

#include <cctype>
#include <cmath>

namespace JsonFields {

void fail(const char* key, const char* what) {
    // The key is quoted in curly quotes, e.g. fail("id", "missing") gives: the value “id” is
    // missing.
    throw JsonRecordError(QStringLiteral("the value \u201C%1\u201D is %2").arg(QLatin1String(key), QLatin1String(what)).toStdString());
}

namespace {

// The value under `key`, or none when the key is absent or null.
std::optional<QJsonValue> present(const QJsonObject& in, const char* key) {
    const auto it = in.constFind(QLatin1String(key));
    // Null counts as absent here, so an optional field written as null reads back as none instead
    // of raising.
    if (it == in.constEnd() || it->isNull()) return std::nullopt;
    return *it;
}

QJsonValue required(const QJsonObject& in, const char* key) {
    const auto it = in.constFind(QLatin1String(key));
    // Missing and null are told apart so the message says which one happened.
    if (it == in.constEnd()) fail(key, "missing");
    if (it->isNull()) fail(key, "null");
    return *it;
}

double toNumber(const QJsonValue& v, const char* key) {
    if (!v.isDouble()) fail(key, "not a number");
    return v.toDouble();
}

std::int64_t toInteger(const QJsonValue& v, const char* key) {
    if (!v.isDouble()) fail(key, "not a whole number");
    // toInteger gives its fallback for fractions and out-of-range values;
    // two different fallbacks tell a failure from a stored value.
    const qint64 a = v.toInteger(INT64_MIN);
    const qint64 b = v.toInteger(INT64_MAX);
    // E.g. 7.0 gives 7 under both fallbacks and passes, while 2.5 gives INT64_MIN and then
    // INT64_MAX, which differ, so it fails.
    if (a != b) fail(key, "not a whole number");
    return a;
}

bool toBool(const QJsonValue& v, const char* key) {
    if (!v.isBool()) fail(key, "not true or false");
    return v.toBool();
}

QString toString(const QJsonValue& v, const char* key) {
    if (!v.isString()) fail(key, "not a text");
    return v.toString();
}

QUuid toUuid(const QJsonValue& v, const char* key) {
    // The string check runs first, so a number under the key reports "not a text" rather than "not
    // an identifier".
    const std::optional<QUuid> id = parseUuid(toString(v, key));
    if (!id) fail(key, "not an identifier");
    return *id;
}

}  // namespace

std::optional<double> optionalNumber(const QJsonObject& in, const char* key) {
    if (auto v = present(in, key)) return toNumber(*v, key);
    return std::nullopt;
}
std::optional<std::int64_t> optionalInteger(const QJsonObject& in, const char* key) {
    if (auto v = present(in, key)) return toInteger(*v, key);
    return std::nullopt;
}
std::optional<bool> optionalBool(const QJsonObject& in, const char* key) {
    if (auto v = present(in, key)) return toBool(*v, key);
    return std::nullopt;
}
std::optional<QString> optionalString(const QJsonObject& in, const char* key) {
    if (auto v = present(in, key)) return toString(*v, key);
    return std::nullopt;
}
std::optional<QUuid> optionalUuid(const QJsonObject& in, const char* key) {
    if (auto v = present(in, key)) return toUuid(*v, key);
    return std::nullopt;
}

double requiredNumber(const QJsonObject& in, const char* key) { return toNumber(required(in, key), key); }
std::int64_t requiredInteger(const QJsonObject& in, const char* key) { return toInteger(required(in, key), key); }
bool requiredBool(const QJsonObject& in, const char* key) { return toBool(required(in, key), key); }
QString requiredString(const QJsonObject& in, const char* key) { return toString(required(in, key), key); }
QUuid requiredUuid(const QJsonObject& in, const char* key) { return toUuid(required(in, key), key); }
QJsonObject requiredObject(const QJsonObject& in, const char* key) { return asObject(required(in, key), key); }

QJsonObject asObject(const QJsonValue& value, const char* what) {
    // `what` stands where a key would in the message, so callers can name an array element or a
    // context.
    if (!value.isObject()) fail(what, "not an object");
    return value.toObject();
}

QJsonValue number(double value, const char* key) {
    // NaN and the infinities have no JSON spelling, so they fail here instead of being written.
    if (!std::isfinite(value)) fail(key, "not a finite number");
    return QJsonValue(value);
}

// No braces and upper-case hex, which is a form parseUuid accepts back.
QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(const QString& text) {
    // Exactly 8-4-4-4-12 hexadecimal digits; no braces, no other spellings.
    if (text.size() != 36) return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) return std::nullopt;
        } else if (!(c.unicode() < 128 && std::isxdigit(int(c.unicode())))) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(text);
    // QUuid::fromString gives the null id on failure, and the nil id is also null, so a null
    // result is accepted only when the text is exactly the all-zero spelling.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000")) return std::nullopt;
    return id;
}

}  // namespace JsonFields
