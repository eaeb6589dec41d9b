#include "platform/system/JsonRawMembers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsonRawMembers {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Scanner {
public:
    explicit Scanner(const QByteArray& text) : s_(text) {}

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }

    // One value, from its first byte to its last.
    std::optional<QByteArray> value() {
        skipSpace();
        const qsizetype start = pos_;
        if (atEnd()) return std::nullopt;
        const char c = s_[pos_];
        if (c == '"') {
            if (!skipString()) return std::nullopt;
        } else if (c == '{' || c == '[') {
            int depth = 0;
            while (!atEnd()) {
                const char d = s_[pos_];
                if (d == '"') {
                    if (!skipString()) return std::nullopt;
                    continue;
                }
                ++pos_;
                if (d == '{' || d == '[') ++depth;
                if ((d == '}' || d == ']') && --depth == 0) break;
            }
            if (depth != 0) return std::nullopt;
        } else {
            while (!atEnd() && !isSpace(s_[pos_]) && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']') ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        return s_.mid(start, pos_ - start);
    }

private:
    bool skipString() {
        ++pos_;  // the opening quote
        while (!atEnd()) {
            const char c = s_[pos_++];
            if (c == '\\') {
                ++pos_;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    const QByteArray& s_;
    qsizetype pos_ = 0;
};

std::optional<QString> decodeKey(const QByteArray& raw) {
    const QJsonDocument doc = QJsonDocument::fromJson('[' + raw + ']');
    if (!doc.isArray() || !doc.array().at(0).isString()) return std::nullopt;
    return doc.array().at(0).toString();
}

}  // namespace

std::optional<std::vector<Member>> split(const QByteArray& text) {
    Scanner scan(text);
    if (!scan.take('{')) return std::nullopt;
    std::vector<Member> members;
    if (scan.take('}')) return members;
    do {
        const std::optional<QByteArray> rawKey = scan.value();
        if (!rawKey || !rawKey->startsWith('"')) return std::nullopt;
        const std::optional<QString> key = decodeKey(*rawKey);
        if (!key || !scan.take(':')) return std::nullopt;
        std::optional<QByteArray> raw = scan.value();
        if (!raw) return std::nullopt;
        members.push_back({*key, std::move(*raw)});
    } while (scan.take(','));
    if (!scan.take('}')) return std::nullopt;
    return members;
}

QByteArray quoted(const QString& key) {
    const QByteArray array = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

}  // namespace JsonRawMembers
