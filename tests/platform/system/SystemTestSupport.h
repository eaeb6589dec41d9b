#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

namespace systemtest {

// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace systemtest
