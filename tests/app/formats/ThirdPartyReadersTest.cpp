// Every file kind checked by a reader nobody here wrote. Each case skips
// itself when its tool is not installed (scripts/deps.sh lists them).

#include "app/formats/ops/FormatConversionHub.h"
#include "app/formats/ops/TriangleMesh.h"
#include "app/studio3d/model/DemoModel.h"
#include "FormatFixtures.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace FormatFixtures;

namespace {

// Result of one external tool run; exitCode stays -1 when the process did not finish in time.
struct Run {
    int exitCode = -1;
    QString out;
};

// Returns nullopt when the tool is not on the search path, so callers can skip. Output and error
// streams are merged into out, so patterns match whichever stream the tool writes to. A run that
// does not finish within 120 s comes back as exitCode -1 with empty output.
std::optional<Run> run(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return std::nullopt;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForFinished(120000)) return Run{};
    return Run{p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Returns the first capture group of pattern as a number, or -1 when nothing matches, so a missing
// line fails equality checks against 0 or a count.
double number(const QString& text, const QString& pattern) {
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Writes the inputs as kind through the conversion hub, always in the 3D FDM dimension mode, and
// returns the path for a tool to read.
QString write(const QTemporaryDir& dir, StudioFormatKind kind, const FormatInputs& in, const QString& name) {
    const QString path = dir.filePath(name);
    FormatConversionHub::write(kind, in, path, PrintDimensionMode::d3FDM);
    return path;
}

}  // namespace

TEST(ThirdPartyReaders, AdmeshSeesClosedOutwardMeshesInEveryMeshKind) {
    if (QStandardPaths::findExecutable("admesh").isEmpty()) GTEST_SKIP() << "admesh not installed";
    QTemporaryDir dir;
    const FormatInputs tray{defaultTrayScene(), {}, std::nullopt};
    // The facet count every mesh kind must report, taken from MeshBuilder's mesh of the same tray
    // scene.
    const size_t triangles = MeshBuilder::mesh(tray.scene).size();
    struct Case {
        StudioFormatKind kind;
        const char* name;
    };
    for (const Case& c : {Case{StudioFormatKind::stl, "t.stl"}, Case{StudioFormatKind::obj, "t.obj"},
                          Case{StudioFormatKind::ply, "t.ply"}, Case{StudioFormatKind::amf, "t.amf"},
                          Case{StudioFormatKind::threemf, "t.3mf"}}) {
        SCOPED_TRACE(c.name);
        QString stl = write(dir, c.kind, tray, c.name);
        if (c.kind != StudioFormatKind::stl) {  // admesh reads STL only: assimp converts the others
            const auto converted = run("assimp", {"export", stl, stl + ".stl"});
            // Skipping here ends the whole test, after any kinds earlier in the loop have already
            // been checked.
            if (!converted) GTEST_SKIP() << "assimp not installed";
            ASSERT_EQ(converted->exitCode, 0) << converted->out.toStdString();
            stl += ".stl";
        }
        const auto a = run("admesh", {stl});
        ASSERT_TRUE(a && a->exitCode == 0) << (a ? a->out.toStdString() : "");
        // A volume above 1000, with no reversed facets and no backwards edges, means a closed
        // shell facing outward; the facet count must then equal the directly built mesh.
        EXPECT_GT(number(a->out, "Volume\\s*:\\s*([0-9.]+)"), 1000) << a->out.toStdString();
        EXPECT_EQ(number(a->out, "Facets reversed\\s*:\\s*([0-9]+)"), 0) << a->out.toStdString();
        EXPECT_EQ(number(a->out, "Backwards edges\\s*:\\s*([0-9]+)"), 0);
        EXPECT_EQ(number(a->out, "Number of facets\\s*:\\s*([0-9]+)"), double(triangles));
    }
}

TEST(ThirdPartyReaders, AssimpReadsOBJPLYAMFAnd3MFWithTheirTriangleCounts) {
    if (QStandardPaths::findExecutable("assimp").isEmpty()) GTEST_SKIP() << "assimp not installed";
    QTemporaryDir dir;
    const FormatInputs in{oneBox(), {}, std::nullopt};
    for (const auto& [kind, name] : {std::pair{StudioFormatKind::obj, "b.obj"}, {StudioFormatKind::ply, "b.ply"},
                                     {StudioFormatKind::amf, "b.amf"}, {StudioFormatKind::threemf, "b.3mf"}}) {
        SCOPED_TRACE(name);
        const auto info = run("assimp", {"info", write(dir, kind, in, name)});
        ASSERT_TRUE(info);
        EXPECT_EQ(info->exitCode, 0) << info->out.toStdString();
        // The single box must come through as 12 triangles in each of the four kinds.
        EXPECT_EQ(number(info->out, "Faces:\\s*([0-9]+)"), 12) << info->out.toStdString();
    }
}

TEST(ThirdPartyReaders, SlicerInfoReadsTheSTLAnd3MF) {
    if (QStandardPaths::findExecutable("prusa-slicer").isEmpty()) GTEST_SKIP() << "prusa-slicer not installed";
    QTemporaryDir dir;
    const FormatInputs in{oneBox(), {}, std::nullopt};
    for (const auto& [kind, name] : {std::pair{StudioFormatKind::stl, "b.stl"}, {StudioFormatKind::threemf, "b.3mf"}}) {
        SCOPED_TRACE(name);
        const auto info = run("prusa-slicer", {"--info", write(dir, kind, in, name)});
        ASSERT_TRUE(info);
        EXPECT_EQ(number(info->out, "number_of_facets = ([0-9]+)"), 12) << info->out.toStdString();
        // The slicer must measure the box's volume as 6000.
        EXPECT_EQ(number(info->out, "volume = ([0-9.]+)"), 6000);
        // When nothing was reversed the slicer omits the line, number returns -1 and the check
        // passes; any reported count above 0 fails.
        EXPECT_LE(number(info->out, "facets_reversed = ([0-9]+)"), 0) << "listed only when some were";
        EXPECT_TRUE(info->out.contains("manifold = yes"));
    }
}

// What a slicer reports on loading, per key; anything beyond these lines is
// a repair it had to make (edges_fixed, open_edges, facets_reversed…).
QMap<QString, QString> slicerInfo(const QString& out) {
    QMap<QString, QString> info;
    // Static, so the pattern is compiled once; MultilineOption lets ^ and $ match at every line of
    // the tool's output.
    static const QRegularExpression line(QStringLiteral("^(\\w+) = +(.*)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // Each "key = value" line becomes one entry; a repeated key keeps its last value, because
        // insert replaces.
        info.insert(m.captured(1), m.captured(2).trimmed());
    }
    return info;
}

// Every kind the studio draws, upright and turned, and whole scenes: the
// slicer finds closed shells it need not mend, as tall as the object stands.
TEST(ThirdPartyReaders, SlicerFindsEveryKindClosedWithNothingRepairedAndItsHeight) {
    if (QStandardPaths::findExecutable("prusa-slicer").isEmpty()) GTEST_SKIP() << "prusa-slicer not installed";
    // The keys the slicer prints for any model it loads; any other key in its output is counted as
    // a repair and fails the test.
    static const QStringList plain = {"size_x", "size_y", "size_z", "min_x", "min_y", "min_z", "max_x", "max_y",
                                      "max_z", "number_of_facets", "manifold", "number_of_parts", "volume"};
    QTemporaryDir dir;
    struct Case {
        QString name;
        Studio3DDocument scene;
        double height;
    };
    std::vector<Case> cases;
    for (Studio3DPrimitive kind : allCases<Studio3DPrimitive>()) {
        Studio3DObject o;
        o.primitive = kind;
        o.yMM = kind == Studio3DPrimitive::plane ? 0 : 15;
        o.widthMM = o.heightMM = o.depthMM = 30;
        Studio3DDocument upright;
        upright.objects = {o};
        // Heights as drawn: the plane is printed 0.5 mm thick, the torus is its pipe's diameter.
        const double heights[] = {30, 30, 30, 30, 0.5, 10};
        // heights is indexed by the primitive's enum value, so it must follow the order of
        // allCases and hold one entry per primitive.
        cases.push_back({rawValue(kind), upright, heights[int(kind)]});
        o.rotXDeg = 30;
        Studio3DDocument turned;
        turned.objects = {o};
        // -1 marks a height to be measured from the mesh below.
        cases.push_back({rawValue(kind) + "-turned", turned, -1});
    }
    {
        Studio3DDocument six;
        double x = 0;
        for (Studio3DPrimitive kind : allCases<Studio3DPrimitive>()) {
            Studio3DObject o;
            o.primitive = kind;
            o.xMM = x;
            o.yMM = 15;
            o.widthMM = o.heightMM = o.depthMM = 30;
            six.objects.push_back(o);
            // 45 mm steps for 30 mm wide objects leave 15 mm between neighbours along x.
            x += 45;
        }
        cases.push_back({"six", six, -1});
    }
    // Expected height: 1.5 + max(10, 0.4 × 50.5) = 1.5 + 20.2 = 21.7 mm.
    cases.push_back({"tray", defaultTrayScene(), 1.5 + std::max(10.0, 0.4 * 50.5)});
    {
        Studio3DDocument demo;
        demo.objects = DemoModel::tajMahalFull();
        cases.push_back({"demo", demo, -1});
    }
    for (const Case& c : cases) {
        // A turned object stands as tall as its drawing does.
        double height = c.height;
        // The z extent of the scene's own mesh becomes the expected height, so the slicer's size_z
        // is compared with what MeshBuilder itself produces.
        if (height < 0) {
            const TriangleMesh m = MeshBuilder::mesh(c.scene);
            float lo = 1e9f, hi = -1e9f;
            for (const MeshPoint& p : m.vertices) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
            height = hi - lo;
        }
        for (const auto& [kind, ext] : {std::pair{StudioFormatKind::stl, ".stl"}, {StudioFormatKind::threemf, ".3mf"}}) {
            SCOPED_TRACE((c.name + ext).toStdString());
            // Each scene is written as both STL and 3MF, and the slicer loads each file with
            // --info.
            const auto info = run("prusa-slicer", {"--info", write(dir, kind, {c.scene, {}, std::nullopt}, c.name + ext)});
            ASSERT_TRUE(info);
            const QMap<QString, QString> values = slicerInfo(info->out);
            EXPECT_EQ(values.value("manifold"), "yes") << info->out.toStdString();
            for (const QString& key : values.keys())
                EXPECT_TRUE(plain.contains(key)) << "repaired: " << key.toStdString() << " = "
                                                 << values.value(key).toStdString();
            // Heights must agree within 1e-3 mm; every part must also have a positive volume.
            EXPECT_NEAR(values.value("size_z").toDouble(), height, 1e-3);
            EXPECT_GT(values.value("volume").toDouble(), 0);
        }
    }
}

TEST(ThirdPartyReaders, PdfinfoHeifInfoWebpinfoAndJqAcceptTheirFiles) {
    QTemporaryDir dir;
    const FormatInputs in{defaultTrayScene(), {}, photo(1200, 800)};
    // Each block runs only when its tool is found; a missing tool leaves that block out silently
    // instead of marking the test skipped.
    if (const auto pdf = run("pdfinfo", {write(dir, StudioFormatKind::pdf, in, "p.pdf")})) {
        EXPECT_EQ(pdf->exitCode, 0);
        // The 1200×800 photo must become a single page of 1200 x 800 points.
        EXPECT_TRUE(pdf->out.contains(QRegularExpression("Page size:\\s+1200 x 800 pts"))) << pdf->out.toStdString();
        EXPECT_TRUE(pdf->out.contains(QRegularExpression("Pages:\\s+1\\n")));
    }
    if (const auto heif = run("heif-info", {write(dir, StudioFormatKind::heic, in, "p.heic")})) {
        EXPECT_EQ(heif->exitCode, 0) << heif->out.toStdString();
        EXPECT_TRUE(heif->out.contains("1200x800")) << heif->out.toStdString();
    }
    if (const auto webp = run("webpinfo", {write(dir, StudioFormatKind::webp, in, "p.webp")})) {
        EXPECT_EQ(webp->exitCode, 0) << webp->out.toStdString();
        EXPECT_TRUE(webp->out.contains("Width: 1200")) << webp->out.toStdString();
    }
    // jq -r prints the three fields unquoted, one per line, so the output is compared as one whole
    // string.
    if (const auto jq = run("jq", {"-r", ".tray.outerWidthMM, .dimension, .app", write(dir, StudioFormatKind::jsonScene, in, "s.json")})) {
        EXPECT_EQ(jq->exitCode, 0);
        EXPECT_EQ(jq->out, "40.7\n3D\nQuilmar Studio\n");
    }
}
