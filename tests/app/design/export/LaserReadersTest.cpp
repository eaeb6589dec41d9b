// The laser files as readers nobody here wrote see them.
#include "LaserPageFixture.h"
#include "LaserReaderTools.h"
#include "TestPaths.h"

#include "app/design/export/LaserExportManager.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using Format = LaserExportManager::Format;

namespace {

class LaserReaders : public ::testing::Test {
protected:
    QString write(Format format) {
        const QString path = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("laser-readers.") +
                                                                     LaserExportManager::fileExtension(format));
        LaserExportManager::exportDocument(page, format, path);
        return path;
    }
    VectorDocument page = lasertest::everyKindPage();
};

}  // namespace

TEST_F(LaserReaders, XmllintAndRsvgAcceptTheSvgAtItsMillimetreSize) {
    const QString xmllint = lasertest::tool("xmllint"), rsvg = lasertest::tool("rsvg-convert");
    if (xmllint.isEmpty() || rsvg.isEmpty()) GTEST_SKIP() << "xmllint or rsvg-convert not installed";
    const QString svg = write(Format::svg);
    const lasertest::ToolRun lint = lasertest::run(xmllint, {QStringLiteral("--noout"), svg});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    const QString png = TestPaths::buildDir() + QStringLiteral("/laser-page-rsvg.png");
    const lasertest::ToolRun render = lasertest::run(rsvg, {svg, QStringLiteral("-o"), png});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(1134, 756));
    // Our own preview of the same page, to compare by eye.
    LaserExportManager::exportDocument(page, Format::png, TestPaths::buildDir() + QStringLiteral("/laser-page-preview.png"));
    const lasertest::ToolRun dxlx = lasertest::run(xmllint, {QStringLiteral("--noout"), write(Format::dxlx)});
    EXPECT_EQ(dxlx.exitCode, 0) << dxlx.err.toStdString();
}

TEST_F(LaserReaders, EzdxfReadsAndAuditsTheDxfWithOneEntityPerObject) {
    if (!lasertest::hasEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed";
    const lasertest::ToolRun r = lasertest::run(lasertest::tool("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import ezdxf,sys\n"
                                      "d=ezdxf.readfile(sys.argv[1])\n"
                                      "a=d.audit()\n"
                                      "print(len(a.errors), len(d.modelspace()), d.header['$INSUNITS'], d.dxfversion)"),
                       write(Format::dxf)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One entity per object, but one TEXT per line of the two-line text.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("0 %1 4 AC1015").arg(page.objects.size() + 1));
}

TEST_F(LaserReaders, GhostscriptFindsTheDrawingInsideTheEpsBoundingBox) {
    const QString gs = lasertest::tool("gs");
    if (gs.isEmpty()) GTEST_SKIP() << "ghostscript not installed";
    const lasertest::ToolRun r = lasertest::run(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=bbox"), write(Format::eps)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto m = QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)"))
                       .match(r.err + r.out);
    ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
    EXPECT_GE(m.captured(1).toDouble(), 0);
    EXPECT_GE(m.captured(2).toDouble(), 0);
    EXPECT_LE(m.captured(3).toDouble(), 850);
    EXPECT_LE(m.captured(4).toDouble(), 567);
    // The drawing is in points: the last object reaches past x = 600 pt.
    EXPECT_GT(m.captured(3).toDouble(), 600);
}

TEST_F(LaserReaders, PdfinfoReportsThePageSizeInPoints) {
    const QString pdfinfo = lasertest::tool("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo not installed";
    for (Format f : {Format::pdf, Format::ai}) {
        const lasertest::ToolRun r = lasertest::run(pdfinfo, {write(f)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+850.394 x 566.929 pts"))))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST_F(LaserReaders, PythonsCsvReadsTheCutListStrictly) {
    const QString py = lasertest::tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    const lasertest::ToolRun r = lasertest::run(py, {QStringLiteral("-c"),
                           QStringLiteral("import csv,sys\n"
                                          "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),strict=True))\n"
                                          "assert all(len(x)==11 for x in rows), [len(x) for x in rows]\n"
                                          "print(len(rows)-1)\n"
                                          "print(rows[1][0])"),
                           write(Format::csv)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList out = r.out.split(QLatin1Char('\n'));
    EXPECT_EQ(out[0], QString::number(page.objects.size()));
    EXPECT_EQ(out[1] + QLatin1Char('\n') + out[2], page.objects[0].name);
}
