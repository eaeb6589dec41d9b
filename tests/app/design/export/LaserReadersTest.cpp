// The laser files as readers nobody here wrote see them.
#include "../ops/DesignOpsFixture.h"
#include "LaserPageFixture.h"
#include "LaserReaderTools.h"
#include "TestPaths.h"

#include "app/design/export/LaserExportManager.h"
#include "app/design/export/LaserOutline.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

using Format = LaserExportManager::Format;

namespace {

// Every test exports the shared page through write, which names the file "laser-readers." plus the
// format's extension in the temporary root, so a second write of the same format overwrites the
// first.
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
    // With --noout xmllint only parses the file, so exit code 0 means the SVG is well-formed XML.
    const lasertest::ToolRun lint = lasertest::run(xmllint, {QStringLiteral("--noout"), svg});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    const QString png = TestPaths::buildDir() + QStringLiteral("/laser-page-rsvg.png");
    const lasertest::ToolRun render = lasertest::run(rsvg, {svg, QStringLiteral("-o"), png});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    // rsvg-convert renders at its default 96 dpi, so 300 mm gives 300 / 25.4 × 96 ≈ 1133.9 and 200
    // mm gives ≈ 755.9 pixels, rounded to 1134 × 756.
    EXPECT_EQ(QImage(png).size(), QSize(1134, 756));
    // Our own preview of the same page, to compare by eye.
    LaserExportManager::exportDocument(page, Format::png, TestPaths::buildDir() + QStringLiteral("/laser-page-preview.png"));
    // The dxlx file is put through the same parser, checked for well-formedness only.
    const lasertest::ToolRun dxlx = lasertest::run(xmllint, {QStringLiteral("--noout"), write(Format::dxlx)});
    EXPECT_EQ(dxlx.exitCode, 0) << dxlx.err.toStdString();
}

TEST_F(LaserReaders, EzdxfReadsAndAuditsTheDxfWithOneEntityPerObject) {
    if (!lasertest::hasEzdxf()) GTEST_SKIP() << "python3-ezdxf not installed";
    // The script prints one line: the audit's error count, the number of model-space entities, the
    // $INSUNITS header value and the DXF version string; "0 N 4 AC1015" means no audit errors,
    // millimetre units and an R2000 file.
    const lasertest::ToolRun r = lasertest::run(lasertest::tool("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import ezdxf,sys\n"
                                      "d=ezdxf.readfile(sys.argv[1])\n"
                                      "a=d.audit()\n"
                                      "print(len(a.errors), len(d.modelspace()), d.header['$INSUNITS'], d.dxfversion)"),
                       write(Format::dxf)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // One entity per object, but one TEXT per line the page shows of the text.
    qsizetype entities = 0;
    // The expected count comes from the page itself: a text object counts one TEXT entity per line
    // LaserOutline::textLines gives it, and every other object counts as one.
    for (const VectorObject& o : page.objects)
        entities += o.kind == VectorShapeKind::text ? qsizetype(LaserOutline::textLines(o).size()) : 1;
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("0 %1 4 AC1015").arg(entities));
}

TEST_F(LaserReaders, GhostscriptFindsTheDrawingInsideTheEpsBoundingBox) {
    const QString gs = lasertest::tool("gs");
    if (gs.isEmpty()) GTEST_SKIP() << "ghostscript not installed";
    // Ghostscript's bbox device paints nothing and reports the bounds of what the file draws;
    // -dNOPAUSE and -dBATCH let it run through the file and exit.
    const lasertest::ToolRun r = lasertest::run(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=bbox"), write(Format::eps)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The device's report may come on either stream, so both are searched; the four captures are
    // the lower-left and upper-right corners in points.
    const auto m = QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)"))
                       .match(r.err + r.out);
    ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
    // The drawing must lie on the page in points: 300 mm is 850.39 pt and 200 mm is 566.93 pt, so
    // 850 and 567 bound it.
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
    // The ai file is read by pdfinfo as a PDF too; both must report 300 × 72 / 25.4 = 850.394 by
    // 200 × 72 / 25.4 = 566.929 points.
    for (Format f : {Format::pdf, Format::ai}) {
        const lasertest::ToolRun r = lasertest::run(pdfinfo, {write(f)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+850.394 x 566.929 pts"))))
            << r.out.toStdString();
        // Any text on stderr fails the test even when pdfinfo exits with 0.
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST_F(LaserReaders, PythonsCsvReadsTheCutListStrictly) {
    const QString py = lasertest::tool("python3");
    if (py.isEmpty()) GTEST_SKIP() << "python3 not installed";
    // With strict=True the reader raises on bad quoting, and the assert needs every row, header
    // included, to have 11 fields, so an unquoted comma or newline in a name breaks the count.
    const lasertest::ToolRun r = lasertest::run(py, {QStringLiteral("-c"),
                           QStringLiteral("import csv,sys\n"
                                          "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),strict=True))\n"
                                          "assert all(len(x)==11 for x in rows), [len(x) for x in rows]\n"
                                          "print(len(rows)-1)\n"
                                          "print(rows[1][0])"),
                           write(Format::csv)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList out = r.out.split(QLatin1Char('\n'));
    // The first printed number counts the rows after the header, one per object.
    EXPECT_EQ(out[0], QString::number(page.objects.size()));
    // The first object's name holds the hostile string with its one newline, so printing it spans
    // two output lines; rejoined with a newline they must equal the stored name, comma, quotes and
    // control characters included.
    EXPECT_EQ(out[1] + QLatin1Char('\n') + out[2], page.objects[0].name);
}

// What the page shows is what every file holds: warped frame shapes stay
// closed, blend steps are the rectangles the page draws, and an object past
// the page edge keeps its whole geometry (and is named in the status). The
// files are read back by third-party readers: Python's XML parser for the
// SVG, ezdxf for the DXF, poppler's pdftocairo for the PDF.
namespace pageagreement {

using namespace designtest;
using namespace lasertest;

// Millimetres per point: page coordinates are in points, so 72 pt is 25.4 mm and 1 pt² is about
// 0.1245 mm².
constexpr double kAgreeMM = 25.4 / 72;

// One line per subpath of every <path> and <rect>: closed or open, its area
// and its bounds, in the file's units with the element's matrix applied; with
// a second argument, as the path data stands (pdftocairo keeps the PDF's own
// coordinates there and rounds its matrix to whole device pixels).
const char* kSvgShapes =
    "import sys,re,xml.etree.ElementTree as ET\n"
    "ns='{http://www.w3.org/2000/svg}'\n"
    "def mat(el):\n"
    "  if len(sys.argv)>2: return [1,0,0,1,0,0]\n"
    "  m=re.match(r'matrix\\(([^)]*)\\)', el.get('transform') or '')\n"
    "  return [float(x) for x in re.split(r'[ ,]+', m.group(1).strip())] if m else [1,0,0,1,0,0]\n"
    "def out(p, closed, m):\n"
    "  p=[(m[0]*x+m[2]*y+m[4], m[1]*x+m[3]*y+m[5]) for x,y in p]\n"
    "  if len(p)<2: return\n"
    "  if abs(p[0][0]-p[-1][0])<1e-6 and abs(p[0][1]-p[-1][1])<1e-6 and len(p)>=4: closed=True\n"
    "  a=0.5*abs(sum(x0*y1-x1*y0 for (x0,y0),(x1,y1) in zip(p,p[1:]+p[:1])))\n"
    "  xs=[x for x,_ in p]; ys=[y for _,y in p]\n"
    "  print('closed' if closed else 'open', a, min(xs), min(ys), max(xs), max(ys))\n"
    "for el in ET.parse(sys.argv[1]).getroot().iter():\n"
    "  if el.tag==ns+'rect':\n"
    "    x,y,w,h=[float(el.get(k)) for k in ('x','y','width','height')]\n"
    "    out([(x,y),(x+w,y),(x+w,y+h),(x,y+h),(x,y)], True, mat(el))\n"
    "  if el.tag!=ns+'path': continue\n"
    "  for sub in re.split(r'(?=M)', el.get('d')):\n"
    "    v=[float(x) for x in re.findall(r'-?[0-9.]+(?:e-?[0-9]+)?', sub)]\n"
    "    if len(v)<4: continue\n"
    "    out(list(zip(v[0::2],v[1::2])), 'Z' in sub, mat(el))\n";

// Prints six fields per LWPOLYLINE, as readBack parses them; a polyline is closed only when its
// flag is set and, with at least four points, its last point meets its first within 1e-6.
const char* kDxfShapes =
    "import sys,ezdxf\n"
    "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE'):\n"
    "  p=[(q[0],q[1]) for q in e.get_points('xy')]\n"
    "  c=e.closed and len(p)>=4 and abs(p[0][0]-p[-1][0])<1e-6 and abs(p[0][1]-p[-1][1])<1e-6\n"
    "  a=0.5*abs(sum(x0*y1-x1*y0 for (x0,y0),(x1,y1) in zip(p,p[1:]+p[:1])))\n"
    "  xs=[x for x,_ in p]; ys=[y for _,y in p]\n"
    "  print('closed' if c else 'open', a, min(xs), min(ys), max(xs), max(ys))\n";

// A subpath as read, in page millimetres with y up.
struct Shape {
    bool closed = false;
    double areaMM2 = 0;
    QRectF boundsMM;
};

class LaserPageAgreement : public ::testing::Test {
protected:
    // The manual executor is the standard one for the test's lifetime and the destructor restores
    // the previous one, so work queued by exportLaser runs only when the test calls
    // work.finishAll.
    LaserPageAgreement() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    ~LaserPageAgreement() override { WorkExecutor::setStandard(previous_); }

    void SetUp() override {
        if (tool("python3").isEmpty() || !hasEzdxf() || tool("pdftocairo").isEmpty())
            GTEST_SKIP() << "python3 with ezdxf and pdftocairo are needed";
    }

    QString path(const QString& name) { return QDir(Folders::temporaryRoot()).filePath(name); }

    // The page written in the format and read back by its reader.
    std::vector<Shape> readBack(Format format) {
        const QString file = path(QStringLiteral("agree.") + LaserExportManager::fileExtension(format));
        LaserExportManager::exportDocument(d.document(), format, file);
        QString svg = file;
        double toMM = 1;
        // The DXF goes straight to the ezdxf script; the SVG, and the PDF once turned into SVG, go
        // through the XML script.
        QStringList args{QStringLiteral("-c"), QString::fromLatin1(format == Format::dxf ? kDxfShapes : kSvgShapes)};
        if (format == Format::pdf) {
            // Cairo's path data holds the PDF's own points, y up.
            svg = path(QStringLiteral("agree-pdf.svg"));
            const ToolRun cairo = run(tool("pdftocairo"), {QStringLiteral("-svg"), file, svg});
            // The conversion's exit code is only expected, not asserted, so a failed conversion
            // still runs the script and shows as a wrong subpath count.
            EXPECT_EQ(cairo.exitCode, 0) << cairo.err.toStdString();
            toMM = kAgreeMM;
        }
        args << (format == Format::dxf ? file : svg);
        // The extra argument makes kSvgShapes ignore element transforms, reading the PDF's own
        // points with y up, which toMM then scales.
        if (format == Format::pdf) args << QStringLiteral("raw");
        // Only the SVG's y grows downward, so its bounds are flipped about the page height: with H
        // = 200, an SVG span of 20…50 becomes 150…180. Its units are taken as millimetres, toMM
        // staying 1.
        const bool yUp = format != Format::svg;
        const double flipFrom = d.document().pageHeightMM;
        const ToolRun r = run(tool("python3"), args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        std::vector<Shape> shapes;
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() != 6) continue;
            Shape s;
            s.closed = f[0] == QLatin1String("closed");
            // Area scales by the square of the unit: 1000 pt² read from the PDF is 1000 × 0.1245 ≈
            // 124.5 mm².
            s.areaMM2 = f[1].toDouble() * toMM * toMM;
            const double x0 = f[2].toDouble() * toMM, x1 = f[4].toDouble() * toMM;
            double y0 = f[3].toDouble() * toMM, y1 = f[5].toDouble() * toMM;
            if (!yUp) std::tie(y0, y1) = std::pair(flipFrom - y1, flipFrom - y0);
            s.boundsMM = QRectF(QPointF(x0, y0), QPointF(x1, y1));
            shapes.push_back(s);
        }
        return shapes;
    }

    // The page's own ring of the object, in millimetres.
    static Shape onPage(const VectorObject& o) {
        PagePoints p = o.points;
        double a = 0;
        // The shoelace sums consecutive pairs only, with no wrap from last point to first; when
        // first and last are equal that wrap term is zero, so the sum is the ring's full area.
        for (qsizetype i = 0; i + 1 < p.size(); ++i) a += p[i].x() * p[i + 1].y() - p[i + 1].x() * p[i].y();
        const QRectF b = DesignGeometry::bounds(p);
        // The ring is closed only with at least four points and an exact match of first and last.
        return {p.size() >= 4 && p.front() == p.back(), std::abs(a) / 2 * kAgreeMM * kAgreeMM,
                QRectF(b.x() * kAgreeMM, b.y() * kAgreeMM, b.width() * kAgreeMM, b.height() * kAgreeMM)};
    }

    static void expectSame(const Shape& read, const Shape& page, const std::string& what) {
        EXPECT_EQ(read.closed, page.closed) << what;
        // The area may differ by 0.2 % plus 0.01 mm², so a 1000 mm² ring passes within ±2.01 mm²;
        // each edge must match within 0.01 mm.
        EXPECT_NEAR(read.areaMM2, page.areaMM2, 0.002 * page.areaMM2 + 0.01) << what;
        EXPECT_NEAR(read.boundsMM.left(), page.boundsMM.left(), 0.01) << what;
        EXPECT_NEAR(read.boundsMM.right(), page.boundsMM.right(), 0.01) << what;
        EXPECT_NEAR(read.boundsMM.top(), page.boundsMM.top(), 0.01) << what;
        EXPECT_NEAR(read.boundsMM.bottom(), page.boundsMM.bottom(), 0.01) << what;
    }

    ManualWorkExecutor work;
    DesignViewModel d;

private:
    WorkExecutor* previous_;
};

// The formats whose path data a script can measure; the PNG is checked by pixels instead.
const Format kVectorFormats[] = {Format::svg, Format::dxf, Format::pdf};

std::string named(Format f, const char* what) { return std::string(enumCase(f).raw) + " " + what; }

// A shape drawn from its frame warped by perspective or the envelope: a
// closed outline on the page and in every file, with the page's area.
TEST_F(LaserPageAgreement, WarpedFrameShapesStayClosedInEveryFile) {
    struct Row {
        const char* name;
        VectorObject object;
        bool envelope;
    };
    // A text frame warped like the shapes: each file must hold exactly one subpath for it, the
    // warped outline.
    VectorObject text(VectorShapeKind::text, 100, 300, 160, 40);
    text.text = QStringLiteral("Sign");
    const Row rows[] = {
        {"rectangle perspective", rect(100, 100, 200, 120), false},
        {"ellipse perspective", VectorObject(VectorShapeKind::ellipse, 100, 100, 200, 120), false},
        {"text frame perspective", text, false},
        {"rectangle envelope", rect(100, 100, 200, 120), true},
        {"ellipse envelope", VectorObject(VectorShapeKind::ellipse, 100, 100, 200, 120), true},
    };
    for (const Row& row : rows) {
        // Each row starts on a blank page, so the warped object is the only one and sits at index
        // 0.
        d.newBlankPage();
        add(d, {row.object});
        select(d, {row.object.id});
        if (row.envelope) d.applyEnvelopeSelection(0.18);
        else d.applyPerspectiveSelection(0.22);
        const VectorObject& warped = at(d, 0);
        const Shape page = onPage(warped);
        ASSERT_TRUE(page.closed) << row.name << ": the page's outline is closed";
        // The warp must not collapse the shape: for the 200 × 120 pt rows the area must exceed
        // half of 24000 pt² × 0.1245 ≈ 2987 mm², about 1493 mm².
        EXPECT_GT(page.areaMM2, 0.5 * row.object.width * row.object.height * kAgreeMM * kAgreeMM) << row.name;
        for (Format f : kVectorFormats) {
            const std::vector<Shape> read = readBack(f);
            ASSERT_EQ(read.size(), 1u) << named(f, row.name);
            expectSame(read[0], page, named(f, row.name));
        }
    }
}

// The steps between a path and a rectangle have no points of their own: the
// page draws each as its frame, and so does every file.
TEST_F(LaserPageAgreement, BlendStepsAreTheRectanglesThePageShows) {
    VectorObject wave(VectorShapeKind::freehand, 0, 0, 1, 1);
    wave.points = {QPointF(60, 60), QPointF(100, 100), QPointF(140, 60), QPointF(180, 100)};
    const QRectF b = DesignGeometry::bounds(wave.points);
    // The zigzag's frame is set from its bounds, (60, 60) to (180, 100), 120 × 40 pt.
    wave.x = b.x(), wave.y = b.y(), wave.width = b.width(), wave.height = b.height();
    const VectorObject box = rect(500, 300, 160, 120);
    add(d, {wave, box});
    select(d, {wave.id, box.id});
    d.applyBlend();
    // Ten objects: the two originals plus eight steps, which the loop expects at indices 2 to 9.
    ASSERT_EQ(d.document().objects.size(), 10u);
    std::vector<Shape> steps;
    for (std::size_t i = 2; i < 10; ++i) {
        const VectorObject& s = d.document().objects[i];
        // A step with fewer than two points has no outline of its own, so the page draws its
        // frame; the expected shape is that rectangle in millimetres.
        ASSERT_LT(s.points.size(), 2) << "a step the page draws as its frame";
        steps.push_back({true, s.width * s.height * kAgreeMM * kAgreeMM, QRectF(s.x * kAgreeMM, s.y * kAgreeMM, s.width * kAgreeMM, s.height * kAgreeMM)});
    }
    for (Format f : kVectorFormats) {
        const std::vector<Shape> read = readBack(f);
        // File order must follow object order, one subpath each, so read[i + 2] lines up with the
        // step at objects[i + 2].
        ASSERT_EQ(read.size(), 10u) << named(f, "blend");
        for (std::size_t i = 0; i < steps.size(); ++i) expectSame(read[i + 2], steps[i], named(f, "blend step"));
    }
    // The preview: each step's left edge is drawn, its middle is empty.
    const QImage png = QImage::fromData(LaserExportManager::render(d.document(), Format::png), "PNG");
    ASSERT_FALSE(png.isNull());
    const double pageH = d.document().pageSizePoints().height();
    for (std::size_t i = 2; i < 10; ++i) {
        const VectorObject& s = d.document().objects[i];
        const auto pixel = [&](double x, double y, int dx = 0) {
            // The preview is drawn at 4 pixels per point with row 0 at the page's top: with pageH
            // 566.93, the point (200, 100) lands at column 800, row 1867.
            return png.pixelColor(int(x * 4) + dx, int((pageH - y) * 4));
        };
        int edge = 255;
        // The darkest green of the three columns around the left edge at mid-height is taken, so a
        // pixel of rounding either way still finds the stroke.
        for (int dx = -1; dx <= 1; ++dx) edge = std::min(edge, pixel(s.x, s.y + s.height / 2, dx).green());
        EXPECT_LT(edge, 120) << "step " << i << ": its left edge is cut";
        EXPECT_EQ(pixel(s.x + s.width / 2, s.y + s.height / 2), QColor(Qt::white)) << "step " << i << ": no diagonal";
    }
}

// An object half over the left edge: every file holds it whole, at the same
// place, and the status says which objects run past the page.
TEST_F(LaserPageAgreement, AnObjectPastTheEdgeIsWrittenWholeAndNamed) {
    // A rectangle from −15 mm to +15 mm in x: −15 / 0.3528 ≈ −42.5 pt, 85.0 pt wide, at y 100 pt
    // and 60 pt high.
    VectorObject over = rect(-15 / kAgreeMM, 100, 30 / kAgreeMM, 60);
    over.name = QStringLiteral("Overhang");
    const VectorObject inside = rect(200, 200, 50, 50);
    add(d, {over, inside});
    // In millimetres: 30 wide by 60 × 0.3528 ≈ 21.17 high, area ≈ 635 mm², bottom edge at 35.28;
    // the part left of zero must be kept in every file.
    const Shape page{true, 30 * 60 * kAgreeMM, QRectF(-15, 100 * kAgreeMM, 30, 60 * kAgreeMM)};
    for (Format f : kVectorFormats) {
        const std::vector<Shape> read = readBack(f);
        ASSERT_EQ(read.size(), 2u) << named(f, "overhang");
        // Only the overhang, the first object, is compared; the inside rectangle just has to be
        // present as the second subpath.
        expectSame(read[0], page, named(f, "overhang"));
    }
    for (Format f : {Format::svg, Format::dxf, Format::pdf, Format::png}) {
        d.exportLaser(f, path(QStringLiteral("past.") + LaserExportManager::fileExtension(f)));
        // The export was only queued; finishAll runs it, so the status text read next is the
        // finished export's.
        work.finishAll();
        EXPECT_TRUE(d.statusText.get().endsWith(QStringLiteral(" \u00B7 past the page edge: Overhang")))
            << d.statusText.get().toStdString();
    }
    // With the overhang removed, the status must be the export message with the file name alone,
    // no past-the-edge suffix.
    d.page().document.mutate([](VectorDocument& doc) { doc.objects.erase(doc.objects.begin()); });
    d.exportLaser(Format::svg, path(QStringLiteral("inside.svg")));
    work.finishAll();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("Exported SVG (laser) \u2192 inside.svg"));
}

}  // namespace pageagreement
