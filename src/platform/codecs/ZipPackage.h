#pragma once
// A deflated zip archive built in memory (libzip), for package formats whose
// parts are ordinary zip entries (3MF and its OPC relatives).

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace codecs {

struct ZipPackageEntry {
    QString name;  // relative, '/'-separated
    QByteArray data;
};

struct ZipPackageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole archive with the entries in the given order, each stamped 1 January
// 1980 so that the same entries always give the same bytes. Throws ZipPackageError.
QByteArray zipPackage(const std::vector<ZipPackageEntry>& entries);

}  // namespace codecs
