// The tray's cut sheet in every laser format, as readers see it: the width
// dimension is drawn with its label, stays off the cut, and every mark lies
// on the page.
#include "../design/export/LaserReaderTools.h"
#include "TestPaths.h"

#include "app/design/export/LaserExportManager.h"
#include "app/formats/ops/Flatten3DTo2D.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using Format = LaserExportManager::Format;

namespace {

// Builds the tray's cut sheet from a default BatteryTraySpec for each test and writes it in any
// laser format.
class TrayLaserFiles : public ::testing::Test {
protected:
    VectorDocument page = Flatten3DTo2D::batteryTrayCutPaths(BatteryTraySpec{});
    // Each format goes to tray.<extension> under the temporary root, so a later write in the same
    // format overwrites the earlier file.
    QString write(Format format) {
        const QString path = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("tray.") +
                                                                     LaserExportManager::fileExtension(format));
        LaserExportManager::exportDocument(page, format, path);
        return path;
    }
    // Ghostscript's bounding box of every mark, on media far larger than the page
    // so nothing off the page is clipped away; in points.
    QRectF marks(const QString& file) {
        // gs's bbox device, on fixed 3000 pt media, reports where ink falls, even outside the page
        // itself.
        const lasertest::ToolRun r = lasertest::run(lasertest::tool("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                           QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=bbox"),
                                           QStringLiteral("-dFIXEDMEDIA"), QStringLiteral("-dDEVICEWIDTHPOINTS=3000"),
                                           QStringLiteral("-dDEVICEHEIGHTPOINTS=3000"), file});
        // The report may arrive on either stream, so both are searched.
        const auto m = QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)"))
                           .match(r.err + r.out);
        // A failed run or a missing report returns a null rect, which expectOnPage then rejects.
        if (r.exitCode != 0 || !m.hasMatch()) return {};
        // The box gives its lower-left corner, then its upper-right corner, in y-up PostScript
        // space, so top() is the lowest mark and bottom() the highest.
        return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    void expectOnPage(const QRectF& pt, double offsetMM = 0) {
        // A failed ASSERT here ends only this helper; the calling test carries on.
        ASSERT_FALSE(pt.isNull());
        // k turns points into millimetres: 72 pt × 25.4 / 72 = 25.4 mm. offsetMM removes a frame
        // drawn around the page, such as the 100 mm of the widened SVG.
        const double k = 25.4 / 72;
        EXPECT_GE(pt.left() * k - offsetMM, 0);
        EXPECT_GE(pt.top() * k - offsetMM, 0);
        EXPECT_LE(pt.right() * k - offsetMM, page.pageWidthMM);
        EXPECT_LE(pt.bottom() * k - offsetMM, page.pageHeightMM);
        // The label stands above the outline's top edge (45.7 mm).
        EXPECT_GT(pt.bottom() * k - offsetMM, 50);
    }
};

// Dark grey or black, not the cut's red.
int blackPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A pixel counts when all three channels are below 110; the cut's strong red channel
            // keeps it out. Both area bounds are inclusive.
            if (qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110) ++n;
        }
    return n;
}

}  // namespace

TEST_F(TrayLaserFiles, TheWidthDimensionHasPointsAndThePageHoldsIt) {
    const VectorObject& dim = page.objects.back();
    ASSERT_EQ(dim.kind, VectorShapeKind::dimension);
    EXPECT_EQ(dim.points.size(), 2);
    // The label gives the 40.7 mm width to three decimals.
    EXPECT_EQ(dim.text, "40.700 mm");
    EXPECT_EQ(page.pageWidthMM, 51);
    EXPECT_EQ(page.pageHeightMM, 57);  // 40.7 + 7 + 4 + 5 mm, rounded up
}

TEST_F(TrayLaserFiles, PdfEpsAndSvgMarksLieOnThePage) {
    if (lasertest::tool("gs").isEmpty() || lasertest::tool("rsvg-convert").isEmpty()) GTEST_SKIP() << "ghostscript or rsvg-convert missing";
    // Traces pile up, so a failure in the SVG part is shown with all three labels.
    SCOPED_TRACE("pdf");
    expectOnPage(marks(write(Format::pdf)));
    SCOPED_TRACE("eps");
    expectOnPage(marks(write(Format::eps)));
    // SVG: the same page drawn inside a 100 mm wider frame on every side, so
    // what falls off the page still shows.
    SCOPED_TRACE("svg");
    const QString svg = write(Format::svg), wide = TestPaths::buildDir() + QStringLiteral("/tray-wide.svg");
    // The script widens the viewBox by 100 units on each side and sets width and height in mm to
    // match, so one user unit stays one millimetre. It prints how many text elements read exactly
    // the label, then writes the widened copy.
    const lasertest::ToolRun widen = lasertest::run(lasertest::tool("python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys,xml.etree.ElementTree as ET\n"
                                              "ET.register_namespace('', 'http://www.w3.org/2000/svg')\n"
                                              "t=ET.parse(sys.argv[1]); r=t.getroot()\n"
                                              "w,h=[float(v) for v in r.get('viewBox').split()[2:]]\n"
                                              "r.set('viewBox','-100 -100 %g %g'%(w+200,h+200))\n"
                                              "r.set('width','%gmm'%(w+200)); r.set('height','%gmm'%(h+200))\n"
                                              "print(sum(1 for e in r.iter('{http://www.w3.org/2000/svg}text') if e.text=='40.700 mm'))\n"
                                              "t.write(sys.argv[2])\n"),
                               svg, wide});
    ASSERT_EQ(widen.exitCode, 0) << widen.err.toStdString();
    EXPECT_EQ(widen.out.trimmed(), "1") << "the label is a text of the SVG";
    const QString pdf = TestPaths::buildDir() + QStringLiteral("/tray-wide.pdf");
    // rsvg-convert turns the widened SVG into a PDF, so gs can measure it like the other two
    // formats.
    ASSERT_EQ(lasertest::run(lasertest::tool("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("pdf"), wide, QStringLiteral("-o"), pdf}).exitCode, 0);
    // The 100 mm offset undoes the frame, so the bounds are checked against the original page.
    expectOnPage(marks(pdf), 100);
}

TEST_F(TrayLaserFiles, PngAndPdfDrawTheDimensionInBlackInsideThePage) {
    if (lasertest::tool("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm missing";
    const QString base = TestPaths::buildDir() + QStringLiteral("/tray-pdf");
    // At 144 dpi with -singlefile, pdftoppm writes base.png, which is read below.
    ASSERT_EQ(lasertest::run(lasertest::tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), write(Format::pdf), base})
                  .exitCode,
              0);
    const QImage png(write(Format::png));
    const QImage pdf(base + QStringLiteral(".png"));
    // Keeps a copy of the PNG export in the build directory; nothing below reads it.
    png.save(TestPaths::buildDir() + QStringLiteral("/tray-preview.png"));
    for (const QImage& image : {png, pdf}) {
        ASSERT_FALSE(image.isNull());
        // The band above the outline's top edge (45.7 mm) holds the black line and label.
        const double pxPerMM = image.height() / page.pageHeightMM;
        // The band runs from row 1 down through (57 − 46.5) = 10.5 mm; for a 57 mm page at 144
        // dpi, about 323 px tall, that is about 59 rows. Row 0 is left to the edge check below.
        const QRect band(0, 1, image.width() - 1, int((page.pageHeightMM - 46.5) * pxPerMM));
        EXPECT_GT(blackPixels(image, band), 50);
        // Nothing touches the page's edge: nothing ran off it.
        EXPECT_EQ(blackPixels(image, QRect(0, 0, image.width(), 1)), 0);
    }
}

TEST_F(TrayLaserFiles, DxfKeepsTheDimensionOffTheCutLayerAndOnThePage) {
    if (!lasertest::hasEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed";
    // The script prints the audit's error count and the number of entities on layer "0", then the
    // texts on the DIMENSIONS layer, then whether the model's extents lie within the page width
    // and height in mm.
    const lasertest::ToolRun r = lasertest::run(lasertest::tool("python3"),
                          {QStringLiteral("-c"),
                           QStringLiteral("import sys,ezdxf\n"
                                          "from ezdxf import bbox\n"
                                          "d=ezdxf.readfile(sys.argv[1]); m=d.modelspace()\n"
                                          "print(len(d.audit().errors), len(m.query('*[layer==\"0\"]')))\n"
                                          "print([t.dxf.text for t in m.query('TEXT[layer==\"DIMENSIONS\"]')])\n"
                                          "b=bbox.extents(m)\n"
                                          "print(b.extmin.x>=0, b.extmin.y>=0, b.extmax.x<=float(sys.argv[2]), b.extmax.y<=float(sys.argv[3]))\n"),
                           write(Format::dxf), QString::number(page.pageWidthMM), QString::number(page.pageHeightMM)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Expected: no audit errors, five entities on layer "0", the label only on DIMENSIONS, and all
    // four extent checks true.
    EXPECT_EQ(r.out.trimmed().split(QLatin1Char('\n')),
              QStringList({"0 5", "['40.700 mm']", "True True True True"}));
}
