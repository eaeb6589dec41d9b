/*
 * Hands out output paths for a batch run so that no source, earlier output or existing file is
 * written over. The constructor stores sources as clean absolute paths, so they match the cleaned
 * paths that claim builds. Each claim tries name, then name-2, name-3 and so on until isTaken
 * finds one free, and records that path.
 */
#include "app/batch/model/BatchOutputNames.h"

#include <QDir>
#include <QFileInfo>

BatchOutputNames::BatchOutputNames(QString folder, QSet<QString> sourcePaths, std::function<bool(const QString&)> exists)
    : folder_(std::move(folder)), exists_(std::move(exists)) {
    for (const QString& p : sourcePaths) sources_.insert(QDir::cleanPath(QFileInfo(p).absoluteFilePath()));
    // With no probe given, a dangling symlink also counts as taken, since QFileInfo::exists
    // follows the link and would report it free.
    if (!exists_) exists_ = [](const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); };
}

QString BatchOutputNames::ruleName(const QString& base, bool renamed, const QString& prefix, bool png) {
    QString name = (renamed ? prefix + base : base + QStringLiteral("-batch")) + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    // A typed prefix names a file, never a folder elsewhere.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    return name;
}

bool BatchOutputNames::isTaken(const QString& path) const {
    return sources_.contains(path) || taken_.contains(path) || exists_(path);
}

QString BatchOutputNames::claim(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Requiring dot > 0 keeps a leading-dot name such as ".hidden" whole as its stem, so a second
    // claim of it gives ".hidden-2".
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    const QDir dir(folder_);
    QString path = QDir::cleanPath(dir.absoluteFilePath(fileName));
    for (int n = 2; isTaken(path); ++n) path = QDir::cleanPath(dir.absoluteFilePath(stem + QLatin1Char('-') + QString::number(n) + ext));
    // Only claims that moved off the first candidate are counted as renamed.
    if (path != QDir::cleanPath(dir.absoluteFilePath(fileName))) ++renamed_;
    taken_.insert(path);
    return path;
}
