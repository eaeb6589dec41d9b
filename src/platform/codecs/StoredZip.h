#pragma once
// A zip archive of stored (uncompressed) entries whose data start on a fixed
// byte alignment, as package formats that map their files in place (USDZ)
// require. CRCs come from zlib.

#include <QByteArray>
#include <QString>

#include <vector>

namespace codecs {

struct StoredZipEntry {
    QString name;  // relative, '/'-separated
    QByteArray data;
};

// The whole archive; each entry's data begin at a multiple of `alignment` bytes.
QByteArray storedZip(const std::vector<StoredZipEntry>& entries, int alignment = 64);

}  // namespace codecs
