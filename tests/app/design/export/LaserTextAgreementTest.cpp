// Text objects in the laser files stand where the page draws them, at the
// size, font and line breaks the page shows: each file is read back by a
// reader nobody here wrote and its letters measured against the artboard's
// own drawing of the page.
#include "../ops/DesignGestureFixture.h"
#include "LaserReaderTools.h"
#include "TestPaths.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/export/PageTextLayout.h"
#include "app/design/view/FramedShapeView.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/PointsPerMm.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace textagreement {

using namespace designtest;
using namespace lasertest;
using Format = LaserExportManager::Format;
using testsupport::kPt;

namespace {

// 288 pixels to the inch in every picture: the PNG preview's own scale.
constexpr double kPxPerPt = 4;
constexpr double kPxPerMM = kPxPerPt * kPt;
constexpr double kAgreeMM = 0.5;

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog");
const QString kGreeting = QStringLiteral("Happy Birthday Anna!");

// Ink of a picture of the whole page (kPxPerMM, top row at the page's top)
// inside a region of the page, in page millimetres with y up.
QRectF inkMM(const QImage& picture, QRectF regionMM, double pageHeightMM) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int c0 = std::max(0, int(regionMM.left() * kPxPerMM));
    const int c1 = std::min(image.width() - 1, int(regionMM.right() * kPxPerMM));
    const int r0 = std::max(0, int((pageHeightMM - regionMM.bottom()) * kPxPerMM));
    const int r1 = std::min(image.height() - 1, int((pageHeightMM - regionMM.top()) * kPxPerMM));
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (int r = r0; r <= r1; ++r) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(r));
        for (int c = c0; c <= c1; ++c) {
            if (qAlpha(row[c]) < 128 || qGray(row[c]) > 170) continue;
            left = std::min(left, c), right = std::max(right, c), top = std::min(top, r), bottom = std::max(bottom, r);
        }
    }
    if (right < 0) return {};
    return QRectF(QPointF(left / kPxPerMM, pageHeightMM - (bottom + 1) / kPxPerMM),
                  QPointF((right + 1) / kPxPerMM, pageHeightMM - top / kPxPerMM));
}

std::string show(QRectF r) {
    return QStringLiteral("[%1, %2 … %3, %4]")
        .arg(r.left(), 0, 'f', 2)
        .arg(r.top(), 0, 'f', 2)
        .arg(r.right(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2)
        .toStdString();
}

void expectSameBounds(QRectF read, QRectF page, const std::string& what) {
    ASSERT_FALSE(read.isNull()) << what << ": no letters found";
    EXPECT_NEAR(read.left(), page.left(), kAgreeMM) << what << " " << show(read) << " page " << show(page);
    EXPECT_NEAR(read.right(), page.right(), kAgreeMM) << what << " " << show(read) << " page " << show(page);
    EXPECT_NEAR(read.top(), page.top(), kAgreeMM) << what << " " << show(read) << " page " << show(page);
    EXPECT_NEAR(read.bottom(), page.bottom(), kAgreeMM) << what << " " << show(read) << " page " << show(page);
}

class LaserTextAgreement : public ::testing::Test {
protected:
    LaserTextAgreement() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    ~LaserTextAgreement() override { WorkExecutor::setStandard(previous_); }

    void SetUp() override {
        snapOff(d);
        // A paragraph frame on the left and a greeting close to the right edge.
        d.selectTool(DraxelToolboxTool::paragraphText);
        d.props().textContent = kSentence;
        click(d, QPointF(20 * kPt, 120 * kPt));
        d.selectTool(DraxelToolboxTool::artisticText);
        d.props().textContent = kGreeting;
        const double pageW = d.document().pageWidthMM;
        click(d, QPointF((pageW - 42) * kPt, 30 * kPt));
        ASSERT_EQ(d.document().objects.size(), 2u);
    }

    double pageHeightMM() const { return d.document().pageHeightMM; }

    // Where each text object's letters may lie: its frame and 15 mm around it.
    QRectF region(int i) const {
        const VectorObject& o = at(d, i);
        return QRectF(o.x / kPt, o.y / kPt, o.width / kPt, o.height / kPt).adjusted(-15, -15, 15, 15);
    }

    // The page as the artboard draws its objects.
    QImage pagePicture() const {
        const QSizeF page = d.document().pageSizePoints();
        QImage image(QSize(int(page.width() * kPxPerPt), int(page.height() * kPxPerPt)), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(kPxPerPt, kPxPerPt);
        for (const VectorObject& o : d.document().objects) {
            FramedShapeView::Context c;
            c.pageHeight = page.height();
            FramedShapeView::paint(p, o, c);
        }
        return image;
    }

    QString file(const QString& name) const { return QDir(Folders::temporaryRoot()).filePath(name); }

    QString written(Format format) const {
        const QString path = file(QStringLiteral("text-agree.") + LaserExportManager::fileExtension(format));
        LaserExportManager::exportDocument(d.document(), format, path);
        return path;
    }

    ManualWorkExecutor work;
    DesignViewModel d;

private:
    WorkExecutor* previous_;
};

// What a CAD program draws for the DXF's TEXT entities: each line at its
// insertion point, its capitals as high as the entity's height, in the page's
// font. One rectangle per object region.
struct DxfText {
    QString text;
    QPointF insert;
    double height = 0;
};

QRectF dxfExtent(const std::vector<DxfText>& texts, QRectF regionMM, const QString& family) {
    // Measured on a font 1000 pixels to the em.
    QFont f(family);
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(1000);
    const QFontMetricsF metrics(f);
    const double capPerEm = metrics.capHeight() / 1000;
    QRectF out;
    for (const DxfText& t : texts) {
        if (!regionMM.contains(t.insert)) continue;
        const double k = t.height / capPerEm / 1000;
        const QRectF ink = metrics.tightBoundingRect(t.text);
        // Font space is y down from the baseline; the page's y grows upwards.
        const QRectF placed(QPointF(t.insert.x() + ink.left() * k, t.insert.y() - ink.bottom() * k),
                            QPointF(t.insert.x() + ink.right() * k, t.insert.y() - ink.top() * k));
        out = out.isNull() ? placed : out.united(placed);
    }
    return out;
}

}  // namespace

// Paragraph and artistic text exported to SVG, PDF, PNG and DXF: each file's
// letters cover the page's letters within half a millimetre.
TEST_F(LaserTextAgreement, EveryFileHoldsTheLettersWhereThePageDrawsThem) {
    if (tool("rsvg-convert").isEmpty() || tool("pdftocairo").isEmpty() || !hasEzdxf())
        GTEST_SKIP() << "rsvg-convert, pdftocairo and python3-ezdxf are needed";
    const QImage page = pagePicture();
    page.save(TestPaths::buildDir() + QStringLiteral("/text-agree-page.png"));

    QImage svg, pdf;
    {
        const QString out = TestPaths::buildDir() + QStringLiteral("/text-agree-svg.png");
        // Kept beside the pictures, to compare by eye.
        const QString file = TestPaths::buildDir() + QStringLiteral("/text-agree.svg");
        QFile::remove(file);
        QFile::copy(written(Format::svg), file);
        const ToolRun r = run(tool("rsvg-convert"), {QStringLiteral("--dpi-x"), QStringLiteral("288"), QStringLiteral("--dpi-y"),
                                                     QStringLiteral("288"), QStringLiteral("--background-color"),
                                                     QStringLiteral("white"), file, QStringLiteral("-o"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        svg = QImage(out);
    }
    {
        const QString prefix = TestPaths::buildDir() + QStringLiteral("/text-agree-pdf");
        const ToolRun r = run(tool("pdftocairo"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("288"),
                                                   QStringLiteral("-singlefile"), written(Format::pdf), prefix});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        pdf = QImage(prefix + QStringLiteral(".png"));
    }
    const QImage png(written(Format::png));
    png.save(TestPaths::buildDir() + QStringLiteral("/text-agree-preview.png"));
    ASSERT_FALSE(svg.isNull());
    ASSERT_FALSE(pdf.isNull());
    ASSERT_FALSE(png.isNull());

    const ToolRun dxf = run(tool("python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys,ezdxf\n"
                                            "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT'):\n"
                                            "  print(repr(e.dxf.insert.x), repr(e.dxf.insert.y), repr(e.dxf.height),"
                                            " e.dxf.rotation, e.dxf.text)\n"),
                             written(Format::dxf)});
    ASSERT_EQ(dxf.exitCode, 0) << dxf.err.toStdString();
    std::vector<DxfText> texts;
    for (const QString& line : dxf.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        ASSERT_GE(f.size(), 5) << line.toStdString();
        EXPECT_EQ(f[3].toDouble(), 0) << "the texts are not turned";
        texts.push_back({f.mid(4).join(QLatin1Char(' ')), QPointF(f[0].toDouble(), f[1].toDouble()), f[2].toDouble()});
    }

    const char* names[] = {"paragraph", "artistic"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const QRectF onPage = inkMM(page, region(i), pageHeightMM());
        ASSERT_FALSE(onPage.isNull()) << "the page draws the letters";
        expectSameBounds(inkMM(svg, region(i), pageHeightMM()), onPage, "SVG through rsvg-convert");
        expectSameBounds(inkMM(pdf, region(i), pageHeightMM()), onPage, "PDF through pdftocairo");
        expectSameBounds(inkMM(png, region(i), pageHeightMM()), onPage, "PNG preview");
        expectSameBounds(dxfExtent(texts, region(i), PageText::layout(at(d, i))->family), onPage, "DXF through ezdxf");
    }

    // The DXF breaks the sentence between words, as the page wraps it.
    QStringList words;
    for (const DxfText& t : texts)
        if (region(0).contains(t.insert)) words += t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(words.join(QLatin1Char(' ')), kSentence);
}

// The SVG names the page's font, so a reader draws the same letters.
TEST_F(LaserTextAgreement, SvgNamesThePagesFontAndLines) {
    const QString py = tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    const ToolRun r = run(py, {QStringLiteral("-c"),
                               QStringLiteral("import sys,xml.etree.ElementTree as ET\n"
                                              "ns='{http://www.w3.org/2000/svg}'\n"
                                              "for t in ET.parse(sys.argv[1]).getroot().iter(ns+'text'):\n"
                                              "  spans=[s.text for s in t.iter(ns+'tspan')] or [t.text]\n"
                                              "  print(t.get('font-family'), '|', t.get('font-weight'), '|', '/'.join(spans))\n"),
                               written(Format::svg)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto laid = PageText::layout(at(d, i));
        const QStringList f = lines[i].split(QStringLiteral(" | "));
        ASSERT_EQ(f.size(), 3) << lines[i].toStdString();
        EXPECT_TRUE(f[0].startsWith(QLatin1Char('\'') + laid->family + QLatin1Char('\''))) << f[0].toStdString();
        EXPECT_EQ(f[1].toInt(), laid->weight);
        QStringList shown;
        for (const PageText::Line& line : laid->lines) shown << line.text;
        EXPECT_EQ(f[2], shown.join(QLatin1Char('/')));
    }
    // The paragraph wraps between words, not where its stored text breaks.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("jumps ov/"))) << lines[0].toStdString();
}

// The DXF's lettering names the page's font through its text style, as CAD
// programs keep a TrueType family.
TEST_F(LaserTextAgreement, DxfLetteringNamesThePagesFont) {
    if (!hasEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed";
    const ToolRun r = run(tool("python3"),
                          {QStringLiteral("-c"),
                           QStringLiteral("import sys,ezdxf\n"
                                          "d=ezdxf.readfile(sys.argv[1])\n"
                                          "print(len(d.audit().errors))\n"
                                          "for e in d.modelspace().query('TEXT'):\n"
                                          "  f=d.styles.get(e.dxf.style).get_extended_font_data()\n"
                                          "  print(e.dxf.style, f[0], f[2])\n"),
                           written(Format::dxf)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0], "0") << "the audit finds nothing to mend";
    const auto laid = PageText::layout(at(d, 0));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], QStringLiteral("PAGE %1 %2").arg(laid->family, laid->weight >= 600 ? "True" : "False"));
}

// Text that fits the page is not reported past its edge.
TEST_F(LaserTextAgreement, TextInsideThePageIsNotReportedPastItsEdge) {
    EXPECT_TRUE(LaserExportManager::objectsPastPage(d.document()).isEmpty())
        << LaserExportManager::objectsPastPage(d.document()).join(QStringLiteral(", ")).toStdString();
    for (Format f : {Format::svg, Format::dxf, Format::pdf, Format::png}) {
        d.exportLaser(f, file(QStringLiteral("text-inside.") + LaserExportManager::fileExtension(f)));
        work.finishAll();
        EXPECT_TRUE(d.statusText.get().startsWith(QStringLiteral("Exported "))) << d.statusText.get().toStdString();
        EXPECT_FALSE(d.statusText.get().contains(QStringLiteral("past the page edge"))) << d.statusText.get().toStdString();
    }
}

}  // namespace textagreement
