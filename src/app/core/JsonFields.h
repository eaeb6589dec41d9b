#pragma once
// Strict reading and writing of JSON record fields, shared by the records that
// go into project files. A reader either gets the whole record or an error:
// a key of the wrong JSON type is never quietly replaced by a default.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <stdexcept>

// A record that cannot be decoded (or a value that cannot be encoded). The
// message names the key and the reason, in plain English.
class JsonRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace JsonFields {

[[noreturn]] void fail(const char* key, const char* what);

// Present and not null: the value, checked for its type. Absent or null: none.
std::optional<double> optionalNumber(const QJsonObject& in, const char* key);
std::optional<std::int64_t> optionalInteger(const QJsonObject& in, const char* key);  // whole numbers only
std::optional<bool> optionalBool(const QJsonObject& in, const char* key);
std::optional<QString> optionalString(const QJsonObject& in, const char* key);
std::optional<QUuid> optionalUuid(const QJsonObject& in, const char* key);  // 36-character hyphenated text

// Absent, null or of the wrong type: an error.
double requiredNumber(const QJsonObject& in, const char* key);
std::int64_t requiredInteger(const QJsonObject& in, const char* key);  // whole numbers only
bool requiredBool(const QJsonObject& in, const char* key);
QString requiredString(const QJsonObject& in, const char* key);
QUuid requiredUuid(const QJsonObject& in, const char* key);
QJsonObject requiredObject(const QJsonObject& in, const char* key);

// The object a value must be; anything else is an error naming `what`.
QJsonObject asObject(const QJsonValue& value, const char* what);

// Writing. A number that is not finite has no JSON form: an error.
QJsonValue number(double value, const char* key);
// Standard upper-case hyphenated text.
QString uuidText(const QUuid& id);
std::optional<QUuid> parseUuid(const QString& text);

}  // namespace JsonFields
