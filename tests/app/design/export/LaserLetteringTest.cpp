// Letters and names as the readers of the laser files take them.
#include "LaserReaderTools.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/export/LaserOutline.h"
#include "platform/system/Folders.h"
#include "support/PointsPerMm.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>

#include <gtest/gtest.h>

using namespace lasertest;
using Format = LaserExportManager::Format;

namespace {

using testsupport::kPt;

// Exports the page to a file with a fixed name in the temporary folder, its extension taken from
// the format. Each call with the same format therefore overwrites the file of the previous one,
// and the Python scripts read back the returned path.
QString written(const VectorDocument& page, Format format) {
    const QString path = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("lettering.") +
                                                                 LaserExportManager::fileExtension(format));
    LaserExportManager::exportDocument(page, format, path);
    return path;
}

// Two text objects. The first holds an accented letter, a control character and a newline, so it
// makes two lines. The second is a copy with a fresh id, moved down to 20 mm and turned 30°, so
// the DXF check also covers a rotated insert point and angle.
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
    // Prints, in order: the recover error count, the number of LWPOLYLINEs and the number of
    // entities on layer "0". It then prints one line per TEXT entity: layer, plain text, height to
    // 3 places, insert x and y to 2 places, and rotation.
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
    const VectorDocument page = textPage();
    // The lines the page shows, their capitals as high as the page draws them.
    QStringList expected{QStringLiteral("0 0 0")};
    for (const VectorObject& o : page.objects)
        for (const LaserOutline::TextLine& line : LaserOutline::textLines(o)) {
            // The baseline point is carried through the object's rotation to give the insert
            // point. It is divided by kPt to get mm and rounded to 2 places, as Python's round
            // does. 'g' with 12 digits drops trailing zeros, so 4.200 prints as 4.2.
            const QPointF at = LaserOutline::turned(o, {line.baseline}).front();
            expected << QStringLiteral("TEXT %1 %2 %3 %4 %5")
                            .arg(line.text, QString::number(std::round(line.capHeight / kPt * 1000) / 1000, 'g', 12),
                                 QString::number(std::round(at.x() / kPt * 100) / 100, 'g', 12),
                                 QString::number(std::round(at.y() / kPt * 100) / 100, 'g', 12),
                                 QString::number(std::lround(o.rotation)));
        }
    ASSERT_EQ(lines.size(), expected.size()) << r.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Python writes whole numbers with ".0".
        QString read = lines[i];
        // Strips a ".0" that is followed by a space or the line end. For example, "30.0" becomes
        // "30" and "100.0 " becomes "100 ", while "10.05" is left as it is.
        read.replace(QRegularExpression(QStringLiteral("\\.0( |$)")), QStringLiteral("\\1"));
        EXPECT_EQ(read, expected[i]);
    }
    // Already covered by the loop; asserted again to give the cut-layer message.
    EXPECT_EQ(lines[0], "0 0 0") << "no frame cut, nothing on the cut layer";
    // The control character is dropped, the accent kept.
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("TEXT Caf\u00E9 sign"))) << lines[1].toStdString();
    // The turned copy is pushed last, so its TEXT line is last and ends in its 30° rotation.
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" 30"))) << lines.last().toStdString();
}

// The lines the page wraps a paragraph into stay lines in SVG, one under the
// other, a line's height apart.
TEST(LaserLettering, SvgKeepsEachLineOfTextOnItsOwnLine) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    VectorDocument page;
    VectorObject paragraph(VectorShapeKind::text, 20 * kPt, 100 * kPt, 60 * kPt, 36 * kPt);
    paragraph.name = QStringLiteral("Paragraph");
    // The expected texts rejoin "over", so the exported lines follow the wrap at the 60 mm frame
    // width, not this newline.
    paragraph.text = QStringLiteral("The quick brown fox jumps ov\ner the lazy dog");
    page.objects.push_back(paragraph);
    // Takes the first text element and prints the y and stripped text of each of its tspans.
    const ToolRun r = run(py, {QStringLiteral("-c"),
                               QStringLiteral("import sys,xml.etree.ElementTree as ET\n"
                                              "ns='{http://www.w3.org/2000/svg}'\n"
                                              "t=next(ET.parse(sys.argv[1]).getroot().iter(ns+'text'))\n"
                                              "for s in t.iter(ns+'tspan'): print(float(s.get('y')), s.text.strip())\n"),
                               written(page, Format::svg)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    QStringList texts;
    std::vector<double> ys;
    for (const QString& line : lines) {
        ys.push_back(line.section(QLatin1Char(' '), 0, 0).toDouble());
        // Section 1 onwards keeps the rest of the line, spaces and all.
        texts << line.section(QLatin1Char(' '), 1);
    }
    EXPECT_EQ(texts, QStringList({"The quick brown fox", "jumps over the lazy", "dog"}));
    // 14 pt in mm is 14 × 25.4 / 72 ≈ 4.939, so the bound sits just above that.
    EXPECT_GT(ys[1] - ys[0], 4.94) << "at least the 14 pt letters' em apart";
    EXPECT_NEAR(ys[2] - ys[1], ys[1] - ys[0], 1e-9);
}

// A name a spreadsheet would run as a formula is written as text.
TEST(LaserLettering, CutListNamesNeverStartAFormula) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    VectorDocument page;
    // The first four start with =, +, - or @. "Plate = 2" has "=" only inside the name.
    for (const char* name : {"=HYPERLINK(\"http://x\",\"y\")", "+1+2", "-3", "@SUM(A1)", "Plate = 2"}) {
        VectorObject o(VectorShapeKind::rectangle, 0, 0, 10, 10);
        o.name = QString::fromLatin1(name);
        page.objects.push_back(o);
    }
    // Skips the header row and prints the first column of each row.
    const ToolRun r = run(py, {QStringLiteral("-c"),
                               QStringLiteral("import csv,sys\n"
                                              "for row in list(csv.reader(open(sys.argv[1],newline='')))[1:]:"
                                              " print(row[0])\n"),
                               written(page, Format::csv)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only names whose first character starts a formula get a leading apostrophe.
    EXPECT_EQ(r.out.trimmed().split(QLatin1Char('\n')),
              QStringList({"'=HYPERLINK(\"http://x\",\"y\")", "'+1+2", "'-3", "'@SUM(A1)", "Plate = 2"}));
}
