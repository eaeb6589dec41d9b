#include "platform/system/UserDefaults.h"

#include "platform/system/FileOps.h"
#include "platform/system/JsonRawMembers.h"
#include "platform/system/SafeFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QtDebug>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace {

constexpr int kFormatVersion = 1;
// Far beyond any real settings file; a link to an endless device stops here.
constexpr qint64 kMaxFileBytes = 16ll << 20;

// Brings a value to one of the stored types; invalid when it has none.
QVariant normalised(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max())) return {};
        return qlonglong(v.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QStringList:
        return v.toStringList();
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant& item : v.toList()) {
            QVariant n = normalised(item);
            if (!n.isValid()) return {};
            out.push_back(n);
        }
        return out;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            QVariant n = normalised(it.value());
            if (!n.isValid()) return {};
            out.insert(it.key(), n);
        }
        return out;
    }
    default:
        return {};
    }
}

QJsonObject encode(const QVariant& v) {
    QJsonObject node;
    switch (v.typeId()) {
    case QMetaType::Bool:
        node[QLatin1String("type")] = QLatin1String("bool");
        node[QLatin1String("value")] = v.toBool();
        break;
    case QMetaType::LongLong:
        node[QLatin1String("type")] = QLatin1String("int");
        node[QLatin1String("value")] = QJsonValue(qint64(v.toLongLong()));
        break;
    case QMetaType::Double:
        node[QLatin1String("type")] = QLatin1String("double");
        node[QLatin1String("value")] = v.toDouble();
        break;
    case QMetaType::QString:
        node[QLatin1String("type")] = QLatin1String("string");
        node[QLatin1String("value")] = v.toString();
        break;
    case QMetaType::QByteArray:
        node[QLatin1String("type")] = QLatin1String("data");
        node[QLatin1String("value")] = QString::fromLatin1(v.toByteArray().toBase64());
        break;
    case QMetaType::QStringList:
        node[QLatin1String("type")] = QLatin1String("strings");
        node[QLatin1String("value")] = QJsonArray::fromStringList(v.toStringList());
        break;
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant& item : v.toList()) items.append(encode(item));
        node[QLatin1String("type")] = QLatin1String("array");
        node[QLatin1String("value")] = items;
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject entries;
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) entries[it.key()] = encode(it.value());
        node[QLatin1String("type")] = QLatin1String("dictionary");
        node[QLatin1String("value")] = entries;
        break;
    }
    default:
        break;
    }
    return node;
}

// Invalid when the node is malformed.
QVariant decode(const QJsonValue& nodeValue) {
    const QJsonObject node = nodeValue.toObject();
    const QString type = node.value(QLatin1String("type")).toString();
    const QJsonValue value = node.value(QLatin1String("value"));
    if (type == QLatin1String("bool") && value.isBool()) return value.toBool();
    if (type == QLatin1String("int") && value.isDouble()) {
        // Exact integers only: a fraction or a number beyond 64 bits is not
        // an int of this store (it is kept as written, never read as 0).
        const QVariant n = value.toVariant();
        if (n.typeId() == QMetaType::LongLong) return n;
        const double d = value.toDouble();
        if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return qlonglong(d);
        return {};
    }
    if (type == QLatin1String("double") && value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    if (type == QLatin1String("string") && value.isString()) return value.toString();
    if (type == QLatin1String("data") && value.isString()) {
        auto r = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r ? QVariant(*r) : QVariant();
    }
    if (type == QLatin1String("strings") && value.isArray()) {
        QStringList out;
        for (const QJsonValue& s : value.toArray()) {
            if (!s.isString()) return {};
            out.push_back(s.toString());
        }
        return out;
    }
    if (type == QLatin1String("array") && value.isArray()) {
        QVariantList out;
        for (const QJsonValue& item : value.toArray()) {
            QVariant v = decode(item);
            if (!v.isValid()) return {};
            out.push_back(v);
        }
        return out;
    }
    if (type == QLatin1String("dictionary") && value.isObject()) {
        QVariantMap out;
        const QJsonObject entries = value.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            QVariant v = decode(it.value());
            if (!v.isValid()) return {};
            out.insert(it.key(), v);
        }
        return out;
    }
    return {};
}

}  // namespace

struct UserDefaults::Impl {
    QString path;
    mutable std::mutex mutex;
    std::map<QString, QVariant> values;
    // Entries this version cannot read (a newer type, a malformed value, a
    // number out of range): written back as they were, never dropped.
    std::map<QString, QByteArray> keptEntries;
    QByteArray formatText = QByteArray::number(kFormatVersion);
    std::map<QString, QByteArray> keptTopLevel;  // members beside "format" and "values"
    QString lastError;
    bool unreadableFileOnDisk = false;
    // The file is a symbolic link to a place that is gone (a dotfiles link
    // whose folder was removed): the first write mends it.
    bool danglingLink = false;
    QString notice;

    void load() {
        const QFileInfo info(path);
        if (info.isSymLink() && !info.exists()) {
            danglingLink = true;
            notice = QStringLiteral("The settings file \u201C%1\u201D links to \u201C%2\u201D, which is gone; "
                                    "settings start from the defaults and are saved again from now on")
                         .arg(info.fileName(), info.symLinkTarget());
            qWarning("user defaults: %s", qPrintable(notice));
            return;
        }
        const SafeFileRead::Result read = SafeFileRead::readFile(path, kMaxFileBytes);
        if (read.problem == SafeFileRead::Problem::missing) return;
        if (!read.ok()) {
            qWarning("user defaults: can't read %s: %s; using the defaults", qPrintable(path), qPrintable(read.reason));
            unreadableFileOnDisk = true;
            return;
        }
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &parseError);
        const std::optional<std::vector<JsonRawMembers::Member>> top =
            parseError.error == QJsonParseError::NoError ? JsonRawMembers::split(read.bytes) : std::nullopt;
        if (!top || !doc.object().value(QLatin1String("values")).isObject()) {
            qWarning("user defaults: %s is unreadable; using the defaults", qPrintable(path));
            unreadableFileOnDisk = true;
            return;
        }
        for (const JsonRawMembers::Member& member : *top) {
            if (member.key == QLatin1String("format")) {
                formatText = member.raw;
            } else if (member.key != QLatin1String("values")) {
                keptTopLevel[member.key] = member.raw;
            } else if (const auto entries = JsonRawMembers::split(member.raw)) {
                // A repeated key: the last one counts, as for any JSON reader.
                for (const JsonRawMembers::Member& entry : *entries) {
                    const QJsonDocument one = QJsonDocument::fromJson('[' + entry.raw + ']');
                    const QVariant v = decode(one.array().at(0));
                    values.erase(entry.key);
                    keptEntries.erase(entry.key);
                    if (v.isValid()) {
                        values[entry.key] = v;
                    } else {
                        qWarning("user defaults: keeping entry %s as it is; this version can't read it", qPrintable(entry.key));
                        keptEntries[entry.key] = entry.raw;
                    }
                }
            }
        }
    }

    // The file text: the stored values and the kept entries by key, one per line.
    QByteArray fileText() const {
        std::map<QString, QByteArray> lines = keptEntries;
        for (const auto& [key, value] : values)
            lines[key] = QJsonDocument(encode(value)).toJson(QJsonDocument::Compact);
        QByteArray out = "{\n    \"format\": " + formatText + ",\n    \"values\": {";
        const char* separator = "\n        ";
        for (const auto& [key, text] : lines) {
            out += separator + JsonRawMembers::quoted(key) + ": " + text;
            separator = ",\n        ";
        }
        out += lines.empty() ? "}" : "\n    }";
        for (const auto& [key, text] : keptTopLevel) out += ",\n    " + JsonRawMembers::quoted(key) + ": " + text;
        out += "\n}\n";
        return out;
    }

    // Moves the unreadable file to a name of its own: ".unreadable", then
    // ".unreadable-2" and so on, never over an earlier one.
    bool setAsideUnreadableFile() {
        for (int n = 1; n <= 1000; ++n) {
            const QString aside = path + QStringLiteral(".unreadable") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
            const FileOps::RenameResult moved = FileOps::renameNoReplace(path, aside);
            if (moved.ok()) return true;
            if (moved.outcome == FileOps::RenameOutcome::targetExists) continue;
            if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) return true;  // gone meanwhile
            lastError = moved.error;
            return false;
        }
        lastError = QStringLiteral("Couldn't set aside the unreadable “%1”: too many earlier copies").arg(QFileInfo(path).fileName());
        return false;
    }

    // Called with the mutex held.
    bool save() {
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath())) {
            lastError = QStringLiteral("Couldn't create the folder “%1”").arg(info.absolutePath());
            qWarning("user defaults: %s", qPrintable(lastError));
            return false;
        }
        if (danglingLink) {
            danglingLink = false;
            const QFileInfo link(path);
            // Keep the link's target when its folder can be made again; else
            // set the link aside and write a file of our own in its place.
            if (link.isSymLink() && !link.exists() && !QDir().mkpath(QFileInfo(link.symLinkTarget()).absolutePath()))
                unreadableFileOnDisk = true;
        }
        if (unreadableFileOnDisk) {
            // Keep the unreadable file for inspection instead of overwriting it.
            if (!setAsideUnreadableFile()) {
                qWarning("user defaults: %s", qPrintable(lastError));
                return false;
            }
            unreadableFileOnDisk = false;
        }
        QString error;
        if (!FileOps::writeFileAtomically(path, fileText(), &error)) {
            lastError = error;
            qWarning("user defaults: %s", qPrintable(error));
            return false;
        }
        lastError.clear();
        return true;
    }

    bool store(const QString& key, const QVariant& raw) {
        if (raw.isNull() || !raw.isValid()) {
            std::lock_guard lock(mutex);
            const bool had = values.erase(key) + keptEntries.erase(key) > 0;
            return had ? save() : true;
        }
        const QVariant v = normalised(raw);
        std::lock_guard lock(mutex);
        if (!v.isValid()) {
            lastError = QStringLiteral("Unsupported value for “%1”").arg(key);
            return false;
        }
        values[key] = v;
        keptEntries.erase(key);
        return save();
    }

    QVariant lookup(const QString& key) const {
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        return it == values.end() ? QVariant() : it->second;
    }
};

QString UserDefaults::standardFilePath() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("QuilmarStudio/user-defaults.json"));
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults store(standardFilePath());
    return store;
}

UserDefaults::UserDefaults(const QString& filePath) : d(std::make_unique<Impl>()) {
    d->path = filePath;
    d->load();
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const { return d->path; }

QVariant UserDefaults::object(const QString& key) const { return d->lookup(key); }

std::optional<QString> UserDefaults::string(const QString& key) const {
    const QVariant v = d->lookup(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const QVariant v = d->lookup(key);
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

std::optional<QStringList> UserDefaults::stringList(const QString& key) const {
    const QVariant v = d->lookup(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant& item : v.toList()) {
            if (item.typeId() != QMetaType::QString) return std::nullopt;
            out.push_back(item.toString());
        }
        return out;
    }
    return std::nullopt;
}

bool UserDefaults::contains(const QString& key) const { return d->lookup(key).isValid(); }

QStringList UserDefaults::keys() const {
    std::lock_guard lock(d->mutex);
    QStringList out;
    for (const auto& entry : d->values) out.push_back(entry.first);
    return out;
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const QVariant v = d->lookup(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::LongLong && (v.toLongLong() == 0 || v.toLongLong() == 1)) return v.toLongLong() == 1;
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const {
    const QVariant v = d->lookup(key);
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double x = v.toDouble();
        // Whole and inside the range of a 64-bit integer (2^63 itself is not).
        if (x == std::floor(x) && x >= -9223372036854775808.0 && x < 9223372036854775808.0) return qint64(x);
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    const QVariant v = d->lookup(key);
    if (v.typeId() == QMetaType::Double) return v.toDouble();
    if (v.typeId() == QMetaType::LongLong) return double(v.toLongLong());
    return std::nullopt;
}

bool UserDefaults::setObject(const QString& key, const QVariant& value) { return d->store(key, value); }
bool UserDefaults::setBool(const QString& key, bool value) { return d->store(key, value); }
bool UserDefaults::setInteger(const QString& key, qint64 value) { return d->store(key, qlonglong(value)); }
bool UserDefaults::setDouble(const QString& key, double value) { return d->store(key, value); }
bool UserDefaults::setString(const QString& key, const QString& value) { return d->store(key, value.isNull() ? QString(QLatin1String("")) : value); }
bool UserDefaults::setData(const QString& key, const QByteArray& value) { return d->store(key, value.isNull() ? QByteArray("") : value); }
bool UserDefaults::setStringList(const QString& key, const QStringList& value) { return d->store(key, value); }
bool UserDefaults::remove(const QString& key) { return d->store(key, QVariant()); }

QString UserDefaults::takeNotice() {
    std::lock_guard lock(d->mutex);
    return std::exchange(d->notice, QString());
}

QString UserDefaults::lastError() const {
    std::lock_guard lock(d->mutex);
    return d->lastError;
}
