/*
 * Checks the laser export writers against exact expected output: first the export manager's format
 * table, then SVG, DXF, EPS, PDF, PNG, the XML exchange format and the CSV cut list. Each writer
 * is fed small VectorDocument pages built by the local helpers. Objects are placed in points, with
 * the page's y counted from the bottom. The tests trace how each writer turns that into
 * millimetres, pixels or points, flips y where its format counts from the top, escapes text, and
 * reports failures as LaserExportError codes. Most checks compare whole strings or lines, so any
 * change to number formatting or element order shows up here.
 */
#include "app/design/export/CsvCutListWriter.h"
#include "app/design/export/DxfLaserWriter.h"
#include "app/design/export/DxlxWriter.h"
#include "app/design/export/EpsLaserWriter.h"
#include "app/design/export/LaserExportManager.h"
#include "app/design/export/PdfLaserWriter.h"
#include "app/design/export/PageTextLayout.h"
#include "app/design/export/PngLaserWriter.h"
#include "app/design/export/SvgLaserWriter.h"
#include "support/PointsPerMm.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using Format = LaserExportManager::Format;

namespace {

using testsupport::kPt;

// Builds a page sized in millimetres; the objects keep the point coordinates they were made with.
VectorDocument page(double wMM, double hMM, std::vector<VectorObject> objects = {}) {
    VectorDocument d;
    d.pageWidthMM = wMM;
    d.pageHeightMM = hMM;
    d.objects = std::move(objects);
    return d;
}

// Writes one object as an SVG element on a page that is 100 mm tall by default, which is why
// expected y values below are 100 minus the object's top edge in millimetres.
QString svgOf(const VectorObject& o, double pageHeightMM = 100) {
    return SvgLaserWriter::svgElement(o, pageHeightMM, DesignUnit::millimeters);
}

// Splits the written bytes at newlines, so a trailing newline gives an empty last entry, which the
// expected lists include.
QStringList lines(const QByteArray& bytes) { return QString::fromUtf8(bytes).split(QLatin1Char('\n')); }

}  // namespace

TEST(LaserExportFormat, TheEightFormatsWithTheirTitlesAndExtensions) {
    struct Row {
        Format format;
        const char* raw;
        const char* title;
        const char* ext;
    };
    const Row rows[] = {
        {Format::svg, "svg", "SVG (laser)", "svg"},
        {Format::dxf, "dxf", "DXF (CAD/laser)", "dxf"},
        {Format::pdf, "pdf", "PDF", "pdf"},
        {Format::eps, "eps", "EPS", "eps"},
        {Format::ai, "ai", "AI (PDF-compat)", "ai"},
        {Format::dxlx, "dxlx", "DXLX (Quilmar Draxel XML)", "dxlx.xml"},
        {Format::png, "png", "PNG preview", "png"},
        {Format::csv, "csv", "CSV cut list (mm/nm)", "csv"},
    };
    // The table order must match allCases, because each row is compared by index as well as by
    // value.
    ASSERT_EQ(allCases<Format>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(allCases<Format>()[i], rows[i].format);
        EXPECT_STREQ(enumCase(rows[i].format).raw, rows[i].raw);
        EXPECT_STREQ(enumCase(rows[i].format).title, rows[i].title);
        EXPECT_EQ(LaserExportManager::fileExtension(rows[i].format), QLatin1String(rows[i].ext));
        EXPECT_EQ(fromRaw<Format>(QLatin1String(rows[i].raw)), rows[i].format);
    }
    // Raw names are matched exactly, so the upper-case spelling is not accepted.
    EXPECT_FALSE(fromRaw<Format>(QStringLiteral("DXF")).has_value());
    // The AI format writes the same bytes as PDF for the same page.
    EXPECT_EQ(LaserExportManager::render(page(300, 200), Format::ai),
              LaserExportManager::render(page(300, 200), Format::pdf));
}

TEST(SvgLaserWriter, ElementsByKind) {
    // Trace on the 100 mm page: 72 pt is 25.4 mm, so x = 25.4, width 50.8 and height 25.4. SVG
    // counts y from the top, so y = 100 − (25.4 + 25.4) = 49.2. A green of 0.5 is written as 7F:
    // 127.5 is taken down to 127, not rounded up to 80.
    VectorObject r(VectorShapeKind::rectangle, 72, 72, 144, 72);
    r.fillOpacity = 0;
    r.strokeR = 1;
    r.strokeG = 0.5;
    r.strokeB = 0;
    r.strokeWidthMM = 0.1;
    EXPECT_EQ(svgOf(r), QStringLiteral("\n  <rect x=\"25.4\" y=\"49.2\" width=\"50.8\" height=\"25.4\" fill=\"none\" "
                                       "stroke=\"#FF7F00\" stroke-width=\"0.100\" />"));

    // An opacity of 0.01 still counts as no fill; just above it, at 0.011, the fill colour is
    // written.
    r.fillOpacity = 0.01;
    EXPECT_TRUE(svgOf(r).contains(QLatin1String("fill=\"none\"")));
    r.fillOpacity = 0.011;
    EXPECT_TRUE(svgOf(r).contains(QLatin1String("fill=\"#E5E5F2\"")));
    // A zero stroke width is still written out, not dropped, and a frame with no rotation gets no
    // transform attribute.
    r.strokeWidthMM = 0;
    EXPECT_TRUE(svgOf(r).contains(QLatin1String("stroke-width=\"0.000\"")));
    EXPECT_FALSE(svgOf(r).contains(QLatin1String("transform")));

    VectorObject poly(VectorShapeKind::polygon, 0, 0, 72, 72);
    // Each pair is a side count and the number of point pairs expected. Six sides give seven
    // pairs, because the first corner is repeated to close the shape; zero and two sides are
    // raised to a triangle, which gives four pairs.
    for (auto [sides, pairs] : {std::pair{6, 7}, {0, 4}, {2, 4}}) {
        poly.sides = sides;
        const QString e = svgOf(poly);
        const QString pts = QRegularExpression(QStringLiteral("points=\"([^\"]*)\"")).match(e).captured(1);
        EXPECT_EQ(pts.split(QLatin1Char(' ')).size(), pairs) << sides;
    }
    // Five star points give ten corners plus the closing repeat, eleven pairs in all, starting and
    // ending at the same place.
    VectorObject star(VectorShapeKind::star, 0, 0, 72, 72);
    star.sides = 5;
    const QString starPts = QRegularExpression(QStringLiteral("points=\"([^\"]*)\"")).match(svgOf(star)).captured(1);
    const QStringList pairs = starPts.split(QLatin1Char(' '));
    ASSERT_EQ(pairs.size(), 11);
    EXPECT_EQ(pairs.front(), QStringLiteral("12.7,100.0"));  // middle of the lower edge as seen
    EXPECT_EQ(pairs.front(), pairs.back());

    VectorObject line(VectorShapeKind::line, 0, 0, 72, 36);
    line.points = {QPointF(0, 0)};
    // Without points of its own a line is drawn on the page as its frame.
    EXPECT_TRUE(svgOf(line).startsWith(QLatin1String("\n  <rect x=\"0.0\" y=\"87.3\" width=\"25.4\" height=\"12.7\"")))
        << svgOf(line).toStdString();
    // With two points the line becomes an open path with each y flipped: (72, 36) pt becomes 25.4
    // mm across and 100 − 12.7 = 87.3 mm down.
    line.points = {QPointF(0, 0), QPointF(72, 36)};
    EXPECT_TRUE(svgOf(line).contains(QLatin1String("d=\"M 0.0 100.0 L 25.4 87.3\" fill=\"none\"")));

    // A circuit part is written as its frame rectangle.
    VectorObject part(VectorShapeKind::circuit, 0, 0, 36, 36);
    EXPECT_TRUE(svgOf(part).startsWith(QLatin1String("\n  <rect")));
}

// Letters at the size the page draws them (0.55 of an artistic frame's
// height while they fit), their baseline on the page's, hostile text escaped.
TEST(SvgLaserWriter, TextSizesAndHostileText) {
    // With a 20 mm frame the expected font size is 11. The baseline must equal the page layout's
    // own first baseline, converted from points, so the export and the page draw the text at the
    // same place.
    VectorObject t(VectorShapeKind::text, 0, 0, 400, 20 * kPt);
    t.text = QStringLiteral("a<b & c");
    const QString e = svgOf(t);
    EXPECT_TRUE(e.contains(QLatin1String("xml:space=\"preserve\">a&lt;b &amp; c</text>"))) << e.toStdString();
    const auto size = QRegularExpression(QStringLiteral("font-size=\"([^\"]+)\"")).match(e);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 11.0, 1e-9);
    const auto baseline = QRegularExpression(QStringLiteral(" y=\"([^\"]+)\"")).match(e);
    ASSERT_TRUE(baseline.hasMatch());
    const auto laid = PageText::layout(t);
    // 100 mm page, the frame's top at 80 mm from the top.
    EXPECT_NEAR(baseline.captured(1).toDouble(), 80 + laid->lines.front().baseline.y() / kPt, 1e-9);
    EXPECT_GT(laid->lines.front().baseline.y(), 4 + 0.7 * 11 * kPt) << "below the inset, an ascent down";

    // A shorter frame, and text that tries to break out of the element: control characters are
    // dropped, and an existing entity is escaped again rather than passed through.
    t.height = 10 * kPt;
    t.text = QStringLiteral("]]> \"q\" 'a' &amp;\x01\x1F ok");
    EXPECT_TRUE(svgOf(t).contains(QLatin1String(">]]&gt; &quot;q&quot; &apos;a&apos; &amp;amp; ok</text>")))
        << svgOf(t).toStdString();
}

TEST(SvgLaserWriter, TurnedFramesCarryTheirRotation) {
    VectorObject r(VectorShapeKind::rectangle, 0, 0, 72, 72);
    // The angle is written negated and turns about the frame's centre: for a 72 pt square that is
    // 12.7 mm across and 100 − 12.7 = 87.3 mm down.
    r.rotation = 30;
    EXPECT_TRUE(svgOf(r).contains(QLatin1String("transform=\"rotate(-30.0 12.7 87.3)\"")));
    // A star without own points is written with its corners turned.
    VectorObject star(VectorShapeKind::star, 0, 0, 72, 72);
    star.rotation = 90;
    const QString first =
        QRegularExpression(QStringLiteral("points=\"([^ ]*) ")).match(svgOf(star)).captured(1);
    // The first corner moves from the bottom middle to the right middle
    // (counter-clockwise, as the artboard turns it).
    const QStringList xy = first.split(QLatin1Char(','));
    EXPECT_NEAR(xy[0].toDouble(), 25.4, 1e-9);
    EXPECT_NEAR(xy[1].toDouble(), 87.3, 1e-9);
}

TEST(SvgLaserWriter, EmptyPageHasHeadAndClosingTagOnly) {
    // With no objects, the writer emits only the XML head, the svg root sized in millimetres with
    // a matching viewBox, one comment and the closing tag.
    EXPECT_EQ(QString::fromUtf8(SvgLaserWriter::document(page(300, 200))),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "width=\"300.0mm\" height=\"200.0mm\" viewBox=\"0 0 300.0 200.0\">\n"
                             "<!-- Quilmar Studio laser export \u00B7 units=mm -->\n</svg>\n"));
}

TEST(DxfLaserWriter, CirclesPolylinesAndFlags) {
    // Takes the lines between the ENTITIES marker and the last ENDSEC, so each check sees only the
    // written shapes. Group codes follow DXF: 40 is a radius, 90 a vertex count, 70 the polyline
    // flags (1 meaning closed), and 10 and 20 an x and a y.
    auto entities = [](const VectorObject& o) {
        const QStringList l = lines(DxfLaserWriter::document(page(300, 200, {o})));
        const qsizetype from = l.indexOf(QStringLiteral("ENTITIES")) + 1;
        return l.mid(from, l.lastIndexOf(QStringLiteral("ENDSEC")) - from);
    };
    VectorObject e(VectorShapeKind::ellipse, 0, 0, 20 * kPt, 20 * kPt);
    QStringList l = entities(e);
    EXPECT_EQ(l.count(QStringLiteral("CIRCLE")), 1);
    EXPECT_EQ(l[l.indexOf(QStringLiteral("40")) + 1], QStringLiteral("10.0"));
    // Width and height that differ by 0.005 mm still count as a circle; at 0.02 mm the shape
    // becomes a closed polyline of 33 vertices.
    e.height = (20 + 0.005) * kPt;
    EXPECT_EQ(entities(e).count(QStringLiteral("CIRCLE")), 1);
    e.height = (20 + 0.02) * kPt;
    l = entities(e);
    EXPECT_EQ(l[l.indexOf(QStringLiteral("90")) + 1], QStringLiteral("33"));
    EXPECT_EQ(l[l.indexOf(QStringLiteral("70")) + 1], QStringLiteral("1"));

    VectorObject line(VectorShapeKind::line, 0, 0, 72, 72);
    line.points = {QPointF(0, 0), QPointF(72, 72)};
    // A two-point line gives two vertices in millimetres, with 72 pt becoming 25.4.
    l = entities(line);
    EXPECT_EQ(l[l.indexOf(QStringLiteral("90")) + 1], QStringLiteral("2"));
    EXPECT_EQ(l[l.indexOf(QStringLiteral("70")) + 1], QStringLiteral("0"));  // cut once, not back again
    EXPECT_EQ(l.mid(l.indexOf(QStringLiteral("10")), 8),
              QStringList({"10", "0.0", "20", "0.0", "10", "25.4", "20", "25.4"}));

    // A default polygon is written as a closed lightweight polyline of five vertices.
    VectorObject poly(VectorShapeKind::polygon, 0, 0, 72, 72);
    l = entities(poly);
    EXPECT_EQ(l[l.indexOf(QStringLiteral("90")) + 1], QStringLiteral("5"));
    EXPECT_EQ(l[l.indexOf(QStringLiteral("70")) + 1], QStringLiteral("1"));
    EXPECT_TRUE(l.contains(QStringLiteral("AcDbPolyline")));
}

TEST(DxfLaserWriter, HeaderDeclaresVersionAndMillimetres) {
    // The header sets the drawing version code and $INSUNITS 4, the DXF code for millimetres. An
    // empty page still writes an empty ENTITIES section and EOF.
    const QStringList l = lines(DxfLaserWriter::document(page(300, 200)));
    EXPECT_EQ(l.mid(0, 16), QStringList({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9",
                                         "$INSUNITS", "70", "4", "0", "ENDSEC", "0", "SECTION"}));
    EXPECT_EQ(l.mid(16), QStringList({"2", "ENTITIES", "0", "ENDSEC", "0", "EOF", ""}));
}

TEST(EpsLaserWriter, BoundingBoxInPointsAndOutlinesNotFrames) {
    // Letter size, 215.9 × 279.4 mm, is exactly 612 × 792 pt. A 300 × 200 mm page is 850.39 ×
    // 566.93 pt, which is written rounded to 850 × 567.
    EXPECT_EQ(EpsLaserWriter::document(page(215.9, 279.4)).toStdString(),
              "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n%%QuilmarStudio: units=pt\n1 0 0 setrgbcolor\n"
              "0.4252 setlinewidth\nshowpage\n");
    EXPECT_TRUE(EpsLaserWriter::document(page(300, 200)).contains("%%BoundingBox: 0 0 850 567\n"));
    // A star is written as its ten corners, an ellipse as curves, not as frames.
    VectorObject star(VectorShapeKind::star, 0, 0, 72, 72);
    star.sides = 5;
    VectorObject ellipse(VectorShapeKind::ellipse, 100, 100, 40 * kPt, 20 * kPt);
    // The counts cover both shapes together: all ten lineto come from the star, the four curveto
    // from the ellipse, and each shape has one closepath.
    const QString eps = QString::fromUtf8(EpsLaserWriter::document(page(300, 200, {star, ellipse})));
    EXPECT_EQ(eps.count(QLatin1String(" lineto")), 10);
    EXPECT_EQ(eps.count(QLatin1String(" curveto")), 4);
    EXPECT_EQ(eps.count(QLatin1String("closepath")), 2);
}

TEST(PdfLaserWriter, OnePageAtTheExactPageSize) {
    const QByteArray pdf = PdfLaserWriter::document(page(300, 200));
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4"));
    // The media box is the page in points: 300 mm × 72 / 25.4 = 850.3937.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 850.3937 566.9291]"));
    EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
    // The cross-reference offsets point at the objects.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const QList<QByteArray> rows = pdf.mid(xref).split('\n');
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(pdf.mid(rows[2 + i].left(10).toLongLong()).startsWith(QByteArray::number(i) + " 0 obj"));
    try {
        // A page with zero width must throw code 1 rather than write a file.
        PdfLaserWriter::document(page(0, 200));
        FAIL() << "a page without width made a PDF";
    } catch (const LaserExportError& e) {
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.description(), QStringLiteral("PDF create failed"));
    }
}

TEST(PngLaserWriter, PixelSizesAndTheCap) {
    struct Row {
        double w, h;
        int pw, ph;
    };
    // Pixels are millimetres / 25.4 × 288, which is four per point, cut down to a whole number.
    // For example, 300 mm gives 3401.57, written as 3401, and 0.1 mm still gives one pixel.
    for (const Row& r : {Row{300, 200, 3401, 2267}, Row{210, 297, 2381, 3367}, Row{215.9, 279.4, 2448, 3168},
                         Row{0.1, 0.1, 1, 1}}) {
        EXPECT_EQ(PngLaserWriter::pixelSize(page(r.w, r.h)), QSize(r.pw, r.ph)) << r.w << " x " << r.h;
    }
    // 1500 mm makes one side 17007 pixels wide. 1440 mm makes each side 16327 pixels, about 2.67 ×
    // 10⁸ pixels in all. Both must throw code 2 instead of making the bitmap.
    for (auto [w, h] : {std::pair{1500.0, 10.0}, {1440.0, 1440.0}}) {  // a side past 16384 px; past 256 MP
        try {
            PngLaserWriter::document(page(w, h));
            FAIL() << "a giant bitmap was made";
        } catch (const LaserExportError& e) {
            EXPECT_EQ(e.code(), 2);
        }
    }
    // A 30 × 20 mm page renders at 340 × 226 pixels. A corner far from the rectangle stays white.
    // At four pixels per point the edge at 10 pt sits 40 rows up from the bottom, on a stroke
    // pixel that is strong in red.
    VectorObject r(VectorShapeKind::rectangle, 10, 10, 50, 25);
    const QImage png = QImage::fromData(PngLaserWriter::document(page(30, 20, {r})), "PNG");
    ASSERT_EQ(png.size(), QSize(340, 226));
    EXPECT_EQ(png.pixelColor(5, 5), QColor(Qt::white));
    // The rectangle's lower edge at y = 10 pt lies 40 px above the bottom row.
    EXPECT_GT(png.pixelColor(100, 226 - 40).red(), 200);
    EXPECT_LT(png.pixelColor(100, 226 - 40).green(), 120);
}

TEST(DxlxWriter, EmptyDocumentAndHostileNames) {
    // The empty document lists the head, the page size in millimetres and an empty Shapes element.
    EXPECT_EQ(lines(DxlxWriter::document(page(300, 200))),
              QStringList({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                           "<QuilmarStudioDraxelExchange version=\"1.0\" units=\"mm\">",
                           "  <Page widthMM=\"300.0\" heightMM=\"200.0\"/>", "  <Shapes>", "  </Shapes>",
                           "</QuilmarStudioDraxelExchange>", ""}));
    VectorObject t(VectorShapeKind::text, -72, 72, 144, 72);
    // The id is written in upper case without braces. The name's quote and brackets are escaped,
    // the newline in the text becomes &#10;, and the control character is dropped. Coordinates are
    // converted to millimetres but y is not flipped: 72 pt stays 25.4.
    t.id = QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
    t.name = QStringLiteral("a\"b<c>");
    t.text = QStringLiteral("x & y\nz\x02");
    const QStringList l = lines(DxlxWriter::document(page(300, 200, {t})));
    // The first four lines are the head, the root, the page and Shapes, so the shape starts at
    // index 4.
    EXPECT_EQ(l.mid(4, 4), QStringList({"    <Shape id=\"0A1B2C3D-0000-4000-8000-00000000ABCD\" kind=\"text\" "
                                        "name=\"a&quot;b&lt;c&gt;\"",
                                        "       xMM=\"-25.4\" yMM=\"25.4\"", "       wMM=\"50.8\" hMM=\"25.4\"",
                                        "       strokeMM=\"0.1\" text=\"x &amp; y&#10;z\"/>"}));
}

TEST(CsvCutListWriter, ExampleRowAndQuotedNames) {
    // Rows follow the object order. Names are quoted with inner quotes doubled, an unnamed object
    // shows "Object", and each nanometre field is the millimetre value × 10⁶.
    VectorObject r(VectorShapeKind::rectangle, 72, 72, 144, 72);
    VectorObject q(VectorShapeKind::photo, -72, 0, 72, 72);
    q.name = QStringLiteral("say \"hi\", twice");
    EXPECT_EQ(lines(CsvCutListWriter::document(page(300, 200, {r, q}))),
              QStringList({"name,kind,x_mm,y_mm,w_mm,h_mm,x_nm,y_nm,w_nm,h_nm,stroke_mm",
                           "\"Object\",rectangle,25.4,25.4,50.8,25.4,25400000.0,25400000.0,50800000.0,25400000.0,0.1",
                           "\"say \"\"hi\"\", twice\",photo,-25.4,0.0,25.4,25.4,-25400000.0,0.0,25400000.0,25400000.0,0.1",
                           ""}));
    // An empty page writes only the header line.
    EXPECT_EQ(CsvCutListWriter::document(page(300, 200)), QByteArray("name,kind,x_mm,y_mm,w_mm,h_mm,x_nm,y_nm,w_nm,h_nm,stroke_mm\n"));
}

// Sizes that went from millimetres to points and back are written rounded to
// the nanometre, with no binary residue and no fraction of a nanometre.
TEST(CsvCutListWriter, NumbersAreRoundedToTheNanometre) {
    // Converts to points, so the writer has to convert back and round off the binary error the
    // round trip leaves.
    const auto points = [](double mm) { return mm * 72.0 / 25.4; };
    // For example, 1/3 keeps six decimals, 0.333333 mm or 333333 nm. 2.0000004 mm is 2000000.4 nm
    // and rounds to 2.0. 0.00002 mm survives as 20 nm.
    struct Case {
        double mm;
        const char* mmText;
        const char* nmText;
    } cases[] = {
        {9, "9.0", "9000000.0"},
        {1.0 / 3.0, "0.333333", "333333.0"},
        {58.05, "58.05", "58050000.0"},
        {2.0000004, "2.0", "2000000.0"},
        {0.00002, "0.00002", "20.0"},
    };
    for (const Case& c : cases) {
        VectorObject o(VectorShapeKind::rectangle, points(c.mm), 0, points(c.mm), points(c.mm));
        // 0.1 + 0.2 is 0.30000000000000004 in binary and must still be written as 0.3.
        o.strokeWidthMM = 0.1 + 0.2;
        const QStringList row = lines(CsvCutListWriter::document(page(300, 200, {o})))[1].split(QLatin1Char(','));
        ASSERT_EQ(row.size(), 11) << c.mm;
        EXPECT_EQ(row[2], QString::fromLatin1(c.mmText)) << c.mm;
        EXPECT_EQ(row[3], QStringLiteral("0.0"));
        EXPECT_EQ(row[4], QString::fromLatin1(c.mmText)) << c.mm;
        EXPECT_EQ(row[6], QString::fromLatin1(c.nmText)) << c.mm;
        EXPECT_EQ(row[8], QString::fromLatin1(c.nmText)) << c.mm;
        EXPECT_EQ(row[10], QStringLiteral("0.3"));
    }
}
