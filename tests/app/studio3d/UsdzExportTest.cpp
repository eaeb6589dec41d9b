/*
 * Checks the stored-zip writer and the USDZ export built on it. The first test walks the archive's
 * local headers and then its central directory. It checks that each entry's data starts on a
 * 64-byte boundary and holds the bytes put in. When python3 is found, it also checks that Python's
 * zipfile reads the names and sizes back. The second builds a scene, checks the USDA text the
 * writer makes from it, then exports a .usdz and checks its alignment and the status line on
 * success and on a failed write. The third, when node and a three.js install are present, parses
 * an export with three.js's USDZ loader and counts meshes.
 */
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/UsdaWriter.h"
#include "platform/codecs/StoredZip.h"
#include "platform/system/Folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Reads a 32-bit little-endian field, as ZIP stores them; each byte goes through quint8 first so a
// byte above 127 does not sign-extend into the high bits.
quint32 le32(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

TEST(StoredZip, EntriesStartOnTheAlignmentAndAZipReaderAgrees) {
    const QByteArray a("hello"), b(1000, 'x');
    // Two entries, one tiny and one of 1000 bytes, with 64 as the boundary each entry's data must
    // start on.
    const QByteArray zip = codecs::storedZip({{QStringLiteral("a.txt"), a}, {QStringLiteral("dir/b.bin"), b}}, 64);
    int at = 0;
    for (const QByteArray& data : {a, b}) {
        // Each entry must begin with the local file header signature, and entries follow back to
        // back in the order given.
        ASSERT_EQ(le32(zip, at), 0x04034b50u);
        // A local header is 30 fixed bytes, then the name (length at +26) and extra field (length
        // at +28). For a.txt at offset 0 that is 30 + 5 = 35, so the extra field must bring at
        // least 29 bytes to reach 64.
        const int dataAt = at + 30 + le16(zip, at + 26) + le16(zip, at + 28);
        EXPECT_EQ(dataAt % 64, 0);
        EXPECT_EQ(zip.mid(dataAt, data.size()), data);
        at = dataAt + int(data.size());
    }
    // The central records lead to the same aligned data: offset + 30 + name + extra.
    const int end = int(zip.size()) - 22;
    // Takes the end record as the last 22 bytes, which holds only when the archive has no comment;
    // its offset 16 gives where the central directory starts.
    ASSERT_EQ(le32(zip, end), 0x06054b50u);
    int record = int(le32(zip, end + 16));
    for (const QByteArray& data : {a, b}) {
        // Central record layout: name length at +28, extra at +30, comment at +32, local header
        // offset at +42, and a 46-byte fixed part.
        ASSERT_EQ(le32(zip, record), 0x02014b50u);
        const int nameLength = le16(zip, record + 28), extraLength = le16(zip, record + 30);
        // Uses the central record's extra length, so it expects that length to equal the local
        // header's.
        const int dataAt = int(le32(zip, record + 42)) + 30 + nameLength + extraLength;
        EXPECT_EQ(dataAt % 64, 0) << dataAt;
        EXPECT_EQ(zip.mid(dataAt, data.size()), data);
        record += 46 + nameLength + extraLength + le16(zip, record + 32);
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 not installed";
    const QString path = Folders::temporaryRoot() + QStringLiteral("/stored.zip");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zip);
    f.close();
    QProcess p;
    // testzip returns None only when every entry's CRC matches its data; the print lists name:size
    // pairs in archive order.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import zipfile,sys;z=zipfile.ZipFile(sys.argv[1]);assert z.testzip() is None;"
                                    "print(','.join(i.filename+':'+str(i.file_size) for i in z.infolist()))"),
                     path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("a.txt:5,dir/b.bin:1000"));
    QFile::remove(path);
}

TEST(UsdzExport, HoldsOneMeshPerObjectTheCameraAndLightsButNoViewAids) {
    Studio3DViewModel vm;
    vm.buildBatteryTray();
    vm.selectObject(vm.document->objects[0].id);
    // Selecting an object makes the rebuilt scene carry view aids, which the export must leave
    // out.
    vm.rebuildScene(true);  // ring and gizmo on the floor
    const QString usda = QString::fromUtf8(UsdaWriter::write(*vm.scene()));
    EXPECT_TRUE(usda.startsWith(QStringLiteral("#usda 1.0")));
    // Stage metadata: 0.001 metres per unit and Y up.
    EXPECT_TRUE(usda.contains(QStringLiteral("metersPerUnit = 0.001")));
    EXPECT_TRUE(usda.contains(QStringLiteral("upAxis = \"Y\"")));
    // Nine meshes, each with its own preview surface, one camera and two lights are expected from
    // this tray.
    EXPECT_EQ(usda.count(QStringLiteral("def Mesh ")), 9);
    EXPECT_EQ(usda.count(QStringLiteral("UsdPreviewSurface")), 9);
    EXPECT_EQ(usda.count(QStringLiteral("def Camera ")), 1);
    EXPECT_EQ(usda.count(QStringLiteral("def DistantLight ")), 1);
    EXPECT_EQ(usda.count(QStringLiteral("def DomeLight ")), 1);
    EXPECT_FALSE(usda.contains(QStringLiteral("groundGrid")));
    EXPECT_FALSE(usda.contains(QStringLiteral("selectionRing")));
    EXPECT_FALSE(usda.contains(QStringLiteral("axisGizmo")));
    EXPECT_TRUE(usda.contains(QStringLiteral("float inputs:opacity = 0.55")));  // the cells are cut holes
    // The USDA text must carry no semicolon anywhere.
    EXPECT_FALSE(usda.contains(QLatin1Char(';')));

    const QString path = Folders::temporaryRoot() + QStringLiteral("/tray.usdz");
    vm.exportUSDZ(path);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("exportUSDZ"));
    EXPECT_EQ(vm.statusText(), QStringLiteral("Exported USDZ · tray.usdz"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray zip = f.readAll();
    EXPECT_EQ(le32(zip, 0), 0x04034b50u);
    // The exported file's first entry must also have its data on a 64-byte boundary.
    EXPECT_EQ((30 + le16(zip, 26) + le16(zip, 28)) % 64, 0);

    // A failed write leaves the tag and reports in the status line.
    vm.exportUSDZ(Folders::temporaryRoot() + QStringLiteral("/missing/folder/x.usdz"));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("exportUSDZ"));
    EXPECT_NE(vm.statusText(), QStringLiteral("Exported USDZ · x.usdz"));
    EXPECT_FALSE(vm.statusText().isEmpty());
}

// The reader check: three.js's USDZ loader under Node finds one mesh per
// object. Needs `node` and QUILMAR_THREE_DIR, the folder scripts/usdz-reader.sh
// installs the pinned three.js into (scripts/test.sh sets it).
TEST(UsdzExport, ThreeJsLoaderFindsOneMeshPerObject) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString three = qEnvironmentVariable("QUILMAR_THREE_DIR");
    const QString loader = three + QStringLiteral("/node_modules/three/examples/jsm/loaders/USDZLoader.js");
    if (node.isEmpty() || three.isEmpty() || !QFile::exists(loader)) GTEST_SKIP() << "node or three.js not installed";
    Studio3DViewModel vm;
    vm.buildTajMahalFull();
    const QString path = Folders::temporaryRoot() + QStringLiteral("/demo.usdz");
    vm.exportUSDZ(path);
    ASSERT_EQ(vm.lastAction(), QStringLiteral("exportUSDZ"));
    const QString script = Folders::temporaryRoot() + QStringLiteral("/check.mjs");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script reads the loader and .usdz paths from argv[2] and argv[3]; it slices the Buffer
    // to its own bytes because a Node Buffer can be a view into a larger shared ArrayBuffer.
    f.write(R"(import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
const { USDZLoader } = await import(pathToFileURL(process.argv[2]).href);
const data = readFileSync(process.argv[3]);
const group = new USDZLoader().parse(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
let meshes = 0;
// The loader makes every Xform a mesh object; only those with points hold a shape.
group.traverse((o) => { const p = o.isMesh && o.geometry.attributes.position; if (p && p.count > 0) meshes++; });
console.log(meshes);
)");
    f.close();
    QProcess p;
    p.start(node, {script, loader, path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The full Taj Mahal build is expected to give 60 meshes with points.
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("60"));
}

}  // namespace
