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

// The whole archive; each entry's data begin at a multiple of `alignment`
// bytes (up to 32768; 1 or less: no padding). Empty when the entries do not
// fit a zip archive without its 64-bit extension (more than 65535 of them,
// 4 GiB in all) or a name is empty, holds a NUL, is over 65535 bytes or is
// taken twice.
QByteArray storedZip(const std::vector<StoredZipEntry>& entries, int alignment = 64);

}  // namespace codecs
