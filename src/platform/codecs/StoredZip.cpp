#include "platform/codecs/StoredZip.h"

#include <QSet>
#include <zlib.h>

#include <algorithm>

namespace codecs {
namespace {

void put16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}
void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// 1 January 1980, the earliest DOS date: archives are byte-for-byte reproducible.
constexpr quint32 kDosTime = 0;
constexpr quint32 kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr quint32 kPaddingFieldID = 0x1986;
constexpr int kMaxAlignment = 0x8000;

// The archive's fields hold 16-bit counts and lengths and 32-bit sizes and
// offsets; no alignment needs padding a 16-bit extra field cannot hold.
bool storable(const std::vector<StoredZipEntry>& entries, int alignment) {
    if (entries.size() > 0xFFFF || alignment > kMaxAlignment) return false;
    qint64 total = 22;
    QSet<QByteArray> names;
    for (const auto& e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (name.isEmpty() || name.size() > 0xFFFF || name.contains('\0') || names.contains(name)) return false;
        names.insert(name);
        total += 2 * (30 + name.size()) + 16 + 2 * qint64(std::max(alignment, 1)) + e.data.size();
    }
    return total <= 0xFFFFFFFFll;
}

}  // namespace

QByteArray storedZip(const std::vector<StoredZipEntry>& entries, int alignment) {
    if (!storable(entries, alignment)) return {};
    QByteArray out;
    QByteArray central;
    for (const auto& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const quint32 crc = static_cast<quint32>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        const quint32 offset = static_cast<quint32>(out.size());
        // Pad through an extra field so that the data start on the alignment.
        int extra = 0;
        if (alignment > 1) {
            const qint64 unpadded = qint64(offset) + 30 + name.size();
            extra = int((alignment - unpadded % alignment) % alignment);
            while (extra > 0 && extra < 4) extra += alignment;  // an extra field needs its 4-byte header
        }
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);  // stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, quint32(e.data.size()));
        put32(out, quint32(e.data.size()));
        put16(out, quint32(name.size()));
        put16(out, quint32(extra));
        out.append(name);
        if (extra > 0) {
            put16(out, kPaddingFieldID);
            put16(out, quint32(extra - 4));
            out.append(QByteArray(extra - 4, '\0'));
        }
        out.append(e.data);

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, 0);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, quint32(e.data.size()));
        put32(central, quint32(e.data.size()));
        put16(central, quint32(name.size()));
        // The same padding here: readers that take the data's place from the
        // central record (offset + 30 + name + this extra) find it aligned too.
        put16(central, quint32(extra));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.append(name);
        if (extra > 0) {
            put16(central, kPaddingFieldID);
            put16(central, quint32(extra - 4));
            central.append(QByteArray(extra - 4, '\0'));
        }
    }
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

}  // namespace codecs
