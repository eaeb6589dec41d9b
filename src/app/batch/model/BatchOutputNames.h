#pragma once
// Output names of a batch run. The name rule gives each input its name
// (prefix + base, or base + "-batch", with "jpg" or "png"); a name that is
// a source of the run, was written earlier in the run or exists on disk gets
// "-2", "-3"… before its extension, so no file is ever written over.

#include <QSet>
#include <QString>

#include <functional>

class BatchOutputNames {
public:
    // `exists` answers whether a path is taken on disk (tests give their own).
    BatchOutputNames(QString folder, QSet<QString> sourcePaths, std::function<bool(const QString&)> exists = {});

    // The name the rule gives, before any suffix.
    static QString ruleName(const QString& base, bool renamed, const QString& prefix, bool png);

    // A free path in the folder for `fileName`; the first free of name,
    // name-2, name-3… Each path handed out counts as taken.
    QString claim(const QString& fileName);
    // Marks a path taken without handing it out (a write found it occupied).
    void markTaken(const QString& path) { taken_.insert(path); }
    // How many claims needed a suffix.
    int renamedCount() const { return renamed_; }

private:
    bool isTaken(const QString& path) const;

    QString folder_;
    QSet<QString> sources_;
    QSet<QString> taken_;
    std::function<bool(const QString&)> exists_;
    int renamed_ = 0;
};
