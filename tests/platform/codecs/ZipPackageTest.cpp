#include "platform/codecs/ZipPackage.h"

#include <QtEndian>
#include <gtest/gtest.h>

// Every entry carries the fixed 1 January 1980 stamp in its local and central
// headers, whatever the clock says, so two writes of one scene are equal.
TEST(ZipPackage, EntriesCarryAFixedStampSoTheSameScenesGiveTheSameBytes) {
    const std::vector<codecs::ZipPackageEntry> entries = {
        {QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
        {QStringLiteral("3D/3dmodel.model"), QByteArray(4000, 'v')},
    };
    const QByteArray zip = codecs::zipPackage(entries);
    int local = 0, central = 0;
    for (qsizetype at = 0; at + 4 <= zip.size(); ++at) {
        const auto* p = reinterpret_cast<const uchar*>(zip.constData() + at);
        const quint32 sig = qFromLittleEndian<quint32>(p);
        // Time and date sit 10 bytes into a local header, 12 into a central one.
        const int offset = sig == 0x04034b50 ? 10 : sig == 0x02014b50 ? 12 : -1;
        if (offset < 0) continue;
        ASSERT_LE(at + offset + 4, zip.size());
        EXPECT_EQ(qFromLittleEndian<quint16>(p + offset), 0) << "time";
        EXPECT_EQ(qFromLittleEndian<quint16>(p + offset + 2), (1 << 5) | 1) << "date";
        (sig == 0x04034b50 ? local : central) += 1;
    }
    EXPECT_EQ(local, 2);
    EXPECT_EQ(central, 2);
    EXPECT_EQ(codecs::zipPackage(entries), zip);
}
