/*
 * Checks the mesh writers' STL, OBJ, PLY, AMF and 3MF output for one box, one triangle and an
 * empty mesh. It also checks how a failed write and a bare error code read in the status line, and
 * what the scene text writers give as G-code, report and JSON for the default tray. Meshes come
 * from MeshBuilder over fixture scenes, and each test compares exact bytes, lines or counts.
 */
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/MeshWriters.h"
#include "app/formats/ops/SceneTextWriters.h"
#include "FormatFixtures.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

using namespace FormatFixtures;

TEST(MeshWriters, OneBoxGivesTheFileSizesLinesAndCounts) {
    const TriangleMesh box = MeshBuilder::mesh(oneBox());
    const QByteArray stl = MeshWriters::stlBytes(box);
    // Binary STL is an 80-byte header, a 4-byte little-endian triangle count and 50 bytes per
    // triangle: 84 + 12 × 50 = 684 for the box's twelve triangles.
    ASSERT_EQ(stl.size(), 684);
    EXPECT_EQ(qFromLittleEndian<quint32>(stl.constData() + 80), 12u);
    EXPECT_EQ(stl.left(80), QByteArray(80, '\0'));

    // Eight shared corners on the printer's axes (z up): corner 0 of the studio's
    // (−5, −10, −15) is (−5, 15, −10).
    const QList<QByteArray> obj = MeshWriters::objText(box).split('\n');
    ASSERT_EQ(obj.size(), 1 + 8 + 12 + 1);  // the text ends with a line break
    EXPECT_EQ(obj[0], QByteArray("# Quilmar Studio OBJ \xC2\xB7 units=mm"));
    EXPECT_EQ(obj[1], "v -5.0 15.0 -10.0");
    // OBJ face indices count from 1, so this first face uses corners 0, 2 and 1; PLY and AMF count
    // from 0.
    EXPECT_EQ(obj[9], "f 1 3 2");
    // The last face, corners 1, 2 and 6, is the same triangle that the PLY and AMF texts below end
    // with.
    EXPECT_EQ(obj[20], "f 2 3 7");

    const QByteArray ply = MeshWriters::plyText(box);
    EXPECT_TRUE(ply.contains("\nelement vertex 8\n"));
    EXPECT_TRUE(ply.contains("\nelement face 12\n"));
    // The leading 3 is the face's vertex count, as PLY writes it.
    EXPECT_TRUE(ply.endsWith("3 1 2 6\n"));
    const QByteArray amf = MeshWriters::amfText(box);
    EXPECT_EQ(amf.count("<vertex>"), 8);
    EXPECT_TRUE(amf.contains("<triangle><v1>1</v1><v2>2</v2><v3>6</v3></triangle></volume>"));
}

TEST(MeshWriters, OneTriangleIndicesAndEmptyMeshes) {
    TriangleMesh one;
    one.addTriangle(Triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(MeshWriters::objText(one).endsWith("f 1 2 3\n"));
    EXPECT_TRUE(MeshWriters::plyText(one).endsWith("3 0 1 2\n"));
    EXPECT_TRUE(MeshWriters::amfText(one).contains("<triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>"));
    EXPECT_TRUE(MeshWriters::amfText(one).endsWith("</volume></mesh></object></amf>"));
    // An empty mesh still gets the 80-byte header and a zero count.
    EXPECT_EQ(MeshWriters::stlBytes({}).size(), 84);
    EXPECT_EQ(MeshWriters::objText({}), QByteArray("# Quilmar Studio OBJ \xC2\xB7 units=mm\n"));
    EXPECT_TRUE(MeshWriters::plyText({}).contains("element vertex 0\n"));
}

TEST(MeshWriters, ThreeMFModelSharesVerticesAndCarriesTheDimension) {
    const QByteArray model = MeshWriters::threeMFModel(MeshBuilder::mesh(oneBox()), PrintDimensionMode::d25Relief);
    EXPECT_TRUE(model.contains("<metadata name=\"quilmar:PrintDimension\">2.5D</metadata>"));
    EXPECT_TRUE(model.contains("xmlns:quilmar="));
    // Vertices are shared: eight vertex elements serve the twelve triangles.
    EXPECT_EQ(model.count("<vertex "), 8);
    EXPECT_EQ(model.count("<triangle "), 12);
    const QByteArray package = MeshWriters::threeMFPackage(MeshBuilder::mesh(oneBox()), PrintDimensionMode::d3FDM);
    // A 3MF package is a ZIP archive, which starts with the local file header signature
    // PK\x03\x04.
    EXPECT_TRUE(package.startsWith("PK\x03\x04"));
}

TEST(MeshWriters, AFailedWriteSaysWhyInItsStatus) {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing-folder/box.stl");
    // Writing into a folder that does not exist must throw; reaching ADD_FAILURE means it did not.
    try {
        MeshWriters::writeSTL(MeshBuilder::mesh(oneBox()), path);
        ADD_FAILURE() << "the write into a missing folder succeeded";
    } catch (const FormatHubError& e) {
        EXPECT_FALSE(e.statusText().isEmpty());
        EXPECT_EQ(e.domain, "File");
    }
    // A code without a description still names its domain and code.
    EXPECT_EQ(FormatHubError::encodeFailed().statusText(),
              QString::fromUtf8("The operation couldn\u2019t be completed. (FormatHub error 2.)"));
}

TEST(SceneTextWriters, DefaultTrayGCodeReportAndJSON) {
    const Studio3DDocument scene = defaultTrayScene();
    // Split on line breaks, so the text's closing break leaves an empty last entry, which is
    // checked below.
    const QStringList g = QString::fromUtf8(SceneTextWriters::gcodeText(scene, PrintDimensionMode::d3FDM)).split('\n');
    EXPECT_EQ(g[0], QString::fromUtf8("; Quilmar Studio G-code \u00B7 dimension=3D"));
    EXPECT_EQ(g[10], "G1 X40.7 Y0");
    EXPECT_EQ(g[11], "G1 X40.7 Y40.7");
    EXPECT_EQ(g[12], "G1 X0 Y40.7");
    EXPECT_EQ(g[14], "G0 X11.675 Y11.675");
    EXPECT_EQ(g[17], "G0 X29.025 Y11.675");
    // Pocket starts sit 17.35 mm apart in each direction: 11.675 and 29.025.
    EXPECT_EQ(g[20], "G0 X11.675 Y29.025");
    // One rapid move per pocket of the 2x2 tray.
    EXPECT_EQ(g.filter(QRegularExpression("^G0 ")).size(), 4);
    EXPECT_EQ(g[g.size() - 2], "M84");
    EXPECT_EQ(g.last(), "");

    Studio3DDocument nine = scene;
    nine.tray.cell = BatteryCellKind::nineVolt;
    const QStringList n = QString::fromUtf8(SceneTextWriters::gcodeText(nine, PrintDimensionMode::d3FDM)).split('\n');
    // 26.5 + 0.7 + 0.15 wide, 17.5 + 0.7 + 0.15 deep.
    EXPECT_EQ(n[14], "G0 X17.675 Y13.175");
    // The outline is written as the shortest text of the double itself.
    EXPECT_EQ(n[10], "G1 X64.69999999999999 Y0");
    EXPECT_EQ(n[11], "G1 X64.69999999999999 Y46.699999999999996");

    VectorDocument page;
    const QStringList r = QString::fromUtf8(SceneTextWriters::reportText(scene, page, PrintDimensionMode::d3FDM)).split('\n');
    ASSERT_EQ(r.size(), 8);
    EXPECT_EQ(r[1], QString::fromUtf8("Dimension mode: 3D \u00B7 FDM / resin print"));
    EXPECT_EQ(r[3], "Tray: AA 2x2");
    EXPECT_EQ(r[4], "Outer: 40.700 x 40.700 mm (40700000 x 40700000 nm)");
    EXPECT_EQ(r[5], "Design shapes: 0");
    EXPECT_EQ(r[6], "Page: 300.0 x 200.0 mm");

    // Even a default-constructed document gives the same 40.7 mm outer tray width as the default
    // tray scene, with no 3D objects.
    const QByteArray json = SceneTextWriters::jsonScene(Studio3DDocument{}, page, PrintDimensionMode::d25Relief);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    // QJsonObject::keys returns keys sorted whatever the file's order, so this checks only which
    // keys exist; the byte positions below check the order in the file.
    EXPECT_EQ(o.keys(), (QStringList{"app", "designShapes", "dimension", "objects3D", "pageMM", "tray"}));
    EXPECT_EQ(o["dimension"].toString(), "2.5D");
    EXPECT_EQ(o["objects3D"].toInt(), 0);
    EXPECT_EQ(o["tray"].toObject()["outerWidthMM"].toDouble(), 40.7);
    // Keys appear in the file in alphabetical order.
    EXPECT_LT(json.indexOf("\"app\""), json.indexOf("\"designShapes\""));
    // cell and rows sit inside the tray object, so nested keys are sorted too.
    EXPECT_LT(json.indexOf("\"cell\""), json.indexOf("\"rows\""));
}
