// Letters and names as the readers of the laser files take them.
#include "LaserReaderTools.h"

#include "app/design/export/LaserExportManager.h"
#include "platform/system/Folders.h"
#include "support/PointsPerMm.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace lasertest;
using Format = LaserExportManager::Format;

namespace {

using testsupport::kPt;

QString written(const VectorDocument& page, Format format) {
    const QString path = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("lettering.") +
                                                                 LaserExportManager::fileExtension(format));
    LaserExportManager::exportDocument(page, format, path);
    return path;
}

VectorDocument textPage() {
    VectorDocument page;  // 300 × 200 mm
    VectorObject t(VectorShapeKind::text, 20 * kPt, 100 * kPt, 80 * kPt, 20 * kPt);
    t.text = QStringLiteral("Caf\u00E9 \x01sign\nNo. 2");
    t.name = QStringLiteral("Sign");
    page.objects.push_back(t);
    VectorObject turned = t;
    turned.id = QUuid::createUuid();
    turned.y = 20 * kPt;
    turned.rotation = 30;
    turned.text = QStringLiteral("Turned");
    page.objects.push_back(turned);
    return page;
}

}  // namespace

// DXF carries the letters (TEXT on a layer of their own), as PDF, EPS and PNG
// do, instead of cutting the text's frame.
TEST(LaserLettering, EzdxfReadsTheLettersOfEveryTextLine) {
    if (!hasEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed";
    const ToolRun r = run(tool("python3"),
                          {QStringLiteral("-c"),
                           // The recovering loader decodes the \\U+XXXX escapes of a 2000 file.
                           QStringLiteral("import sys\n"
                                          "from ezdxf import recover\n"
                                          "d,a=recover.readfile(sys.argv[1])\n"
                                          "m=d.modelspace()\n"
                                          "print(len(a.errors), len(m.query('LWPOLYLINE')), len(m.query('*[layer==\"0\"]')))\n"
                                          "for e in m.query('TEXT'):\n"
                                          "  print(e.dxf.layer, e.plain_text(), round(e.dxf.height, 3),"
                                          " round(e.dxf.insert.x, 2), round(e.dxf.insert.y, 2), round(e.dxf.rotation))\n"),
                           written(textPage(), Format::dxf)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_EQ(lines[0], "0 0 0") << "no frame cut, nothing on the cut layer";
    // 0.6 × 20 mm letters; baseline 0.7 of the frame below its top, the next line 1.2 sizes lower.
    EXPECT_EQ(lines[1], QString::fromUtf8("TEXT Caf\u00E9 sign 12.0 20.0 106.0 0"));
    EXPECT_EQ(lines[2], "TEXT No. 2 12.0 20.0 91.6 0");
    EXPECT_TRUE(lines[3].startsWith("TEXT Turned 12.0 ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(" 30")) << lines[3].toStdString();
}

// Two lines stay two lines in SVG, one under the other.
TEST(LaserLettering, SvgKeepsEachLineOfTextOnItsOwnLine) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    const ToolRun r = run(py, {QStringLiteral("-c"),
                               QStringLiteral("import sys,xml.etree.ElementTree as ET\n"
                                              "ns='{http://www.w3.org/2000/svg}'\n"
                                              "t=next(ET.parse(sys.argv[1]).getroot().iter(ns+'text'))\n"
                                              "for s in t.iter(ns+'tspan'): print(round(float(s.get('y')), 3), s.text)\n"),
                               written(textPage(), Format::svg)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split(QLatin1Char('\n')),
              QStringList({QString::fromUtf8("94.0 Caf\u00E9 sign"), QStringLiteral("108.4 No. 2")}));
}

// A name a spreadsheet would run as a formula is written as text.
TEST(LaserLettering, CutListNamesNeverStartAFormula) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    VectorDocument page;
    for (const char* name : {"=HYPERLINK(\"http://x\",\"y\")", "+1+2", "-3", "@SUM(A1)", "Plate = 2"}) {
        VectorObject o(VectorShapeKind::rectangle, 0, 0, 10, 10);
        o.name = QString::fromLatin1(name);
        page.objects.push_back(o);
    }
    const ToolRun r = run(py, {QStringLiteral("-c"),
                               QStringLiteral("import csv,sys\n"
                                              "for row in list(csv.reader(open(sys.argv[1],newline='')))[1:]:"
                                              " print(row[0])\n"),
                               written(page, Format::csv)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split(QLatin1Char('\n')),
              QStringList({"'=HYPERLINK(\"http://x\",\"y\")", "'+1+2", "'-3", "'@SUM(A1)", "Plate = 2"}));
}
