#pragma once
// The user-defaults store: a typed key-value store kept in one JSON file under
// the XDG config folder. Every value keeps its type (bool, integer, double,
// string, data, string list, array, dictionary), so a value of the wrong type
// can be told apart from a missing one. Each write replaces the file
// atomically; reads come from memory. Safe to use from any thread.
//
// Nothing in the file is lost: an entry this version cannot read (a type
// from a newer version, a malformed value, an integer beyond 64 bits) reads
// as absent and is written back byte for byte until its key is set or
// removed. A file that cannot be read at all (not a regular file, over
// 16 MB, not a defaults file) leaves the defaults in use and is set aside
// at the first write as "<name>.unreadable", "<name>.unreadable-2", …

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class UserDefaults {
public:
    // The program's store: <XDG config home>/QuilmarStudio/user-defaults.json,
    // resolved on first use.
    static UserDefaults& standard();
    static QString standardFilePath();

    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const;

    // Lookups. object() gives the stored value with its type (invalid when absent):
    // bool, qlonglong, double, QString, QByteArray, QStringList, QVariantList or QVariantMap.
    QVariant object(const QString& key) const;
    std::optional<QString> string(const QString& key) const;  // strings only
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Conversions of a stored number: exact only. A bool reads from a bool or
    // the integers 0 and 1; an integer from an integer or a whole double; a
    // double from either number. Anything else, text included, gives nothing.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;

    // Writers store at once. setObject with an invalid or null value removes the
    // key. They return false when the value can't be stored (an unsupported type,
    // a non-finite double: nothing changes) or when the file write failed (the
    // value is kept for this run; lastError() says why).
    bool setObject(const QString& key, const QVariant& value);
    bool setBool(const QString& key, bool value);
    bool setInteger(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setData(const QString& key, const QByteArray& value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);

    QString lastError() const;
    // What the user should hear once about the store (it was found behind a
    // link to a place that is gone); empty afterwards and when all is well.
    QString takeNotice();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
