#pragma once
// The members of a JSON object with each value as the exact bytes of the
// file, so a value a reader does not understand can be written back as it was.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace JsonRawMembers {

struct Member {
    QString key;     // decoded
    QByteArray raw;  // the value's text, byte for byte
};

// The members of the object `text`, in file order. `text` must already be
// known to be valid JSON (QJsonDocument accepted it); none when it is not an object.
std::optional<std::vector<Member>> split(const QByteArray& text);

// A key as JSON text, quotes included.
QByteArray quoted(const QString& key);

}  // namespace JsonRawMembers
