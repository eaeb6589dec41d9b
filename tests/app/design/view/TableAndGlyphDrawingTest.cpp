// What the page draws for a table grid and for text laid along a path.
#include "../ops/DesignGestureFixture.h"
#include "TestPaths.h"

#include "app/design/export/LaserOutline.h"
#include "app/design/view/FramedShapeView.h"
#include "app/design/view/PageFont.h"
#include "app/design/view/PathObjectView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace designtest;

namespace {

constexpr double kPageHeight = 200;

QImage drawn(const VectorObject& o) {
    QImage image(300, int(kPageHeight), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PathObjectView::paint(p, o, false, kPageHeight, 2);
    return image;
}

// Dark where the page point (y up) is drawn.
bool inked(const QImage& image, QPointF page) {
    return qGray(image.pixel(int(page.x()), int(kPageHeight - page.y()))) < 128;
}

}  // namespace

// The grid's lines are strokes of their own: nothing runs from the foot of
// the last column line to the start of the first row line.
TEST(TableDrawing, TheGridHasNoDiagonal) {
    DesignViewModel d;
    snapOff(d);
    d.selectTool(DraxelToolboxTool::table);
    drag(d, {40, 40}, {240, 160});
    const VectorObject& table = last(d);
    ASSERT_EQ(table.name, "Table");
    ASSERT_EQ(table.points.size(), 20);
    const QImage image = drawn(table);
    image.save(TestPaths::buildDir() + QStringLiteral("/table-grid.png"));
    // Columns at x 90, 140, 190; rows at y 80, 120.
    for (QPointF line : {QPointF(90, 100), QPointF(140, 140), QPointF(190, 60), QPointF(65, 80), QPointF(215, 120)})
        EXPECT_TRUE(inked(image, line)) << line.x() << "," << line.y();
    // Along the segment from (190, 40) to (40, 80), inside the cells.
    for (double t : {0.2, 0.4, 0.5, 0.6, 0.8}) {
        const QPointF p = QPointF(190, 40) + t * (QPointF(40, 80) - QPointF(190, 40));
        EXPECT_FALSE(inked(image, p)) << "diagonal at t=" << t;
    }
}

// Each glyph keeps the letter size of the text it came from, on the page and
// in the laser files, instead of shrinking into a 6 × 8 pt room.
TEST(TextOnPathGlyphs, KeepTheTextsLetterSize) {
    struct Case { const char* name; double height; };
    const Case cases[] = {{"Text", 34}, {"Text", 20}, {"Paragraph", 80}, {"Paragraph", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewModel d;
        VectorObject text = rect(0, 0, 113, c.height, VectorShapeKind::text);
        text.name = QString::fromLatin1(c.name);
        text.text = QStringLiteral("WAVE");
        VectorObject line = path({{0, 0}, {200, 0}});
        line.kind = VectorShapeKind::line;
        add(d, {text, line});
        select(d, {text.id, line.id});
        d.fitTextToPathSelection();
        ASSERT_EQ(d.document().objects.size(), 5u);
        const double size = FramedShapeView::textPointSize(text);
        const QSizeF room(std::max(text.width - 8, 1.0), std::max(text.height - 8, 1.0));
        // The size one line of the source's own letters is drawn at.
        const double sourceDrawn = FramedShapeView::fitText(QStringLiteral("W"), size, 1, room).pointSize;
        for (int k = 1; k <= 4; ++k) {
            const VectorObject& g = at(d, k);
            const auto fit = FramedShapeView::fitText(g.text, FramedShapeView::textPointSize(g),
                                                      FramedShapeView::textLineLimit(g),
                                                      FramedShapeView::textRoom(g).size());
            EXPECT_NEAR(FramedShapeView::textPointSize(g), size, 1e-9) << g.text.toStdString();
            EXPECT_GE(fit.pointSize, sourceDrawn - 1e-9) << g.text.toStdString();
            EXPECT_FALSE(fit.cut);
            // Centred 1 pt right of its sample and level with it.
            EXPECT_NEAR(g.x + g.width / 2, 200.0 * (k - 1) / 3 + 1, 1e-9);
            EXPECT_NEAR(g.y + g.height / 2, 0, 1e-9);
        }
        if (text.name == QLatin1String("Text")) {
            // The files write the letters the page draws: no smaller than the text's own.
            EXPECT_GE(LaserOutline::textLines(at(d, 1)).front().size, LaserOutline::textLines(text).front().size - 1e-9);
            EXPECT_NEAR(LaserOutline::textLines(at(d, 1)).front().size,
                        FramedShapeView::fitText(at(d, 1).text, FramedShapeView::textPointSize(at(d, 1)), 2,
                                                 FramedShapeView::textRoom(at(d, 1)).size())
                            .pointSize,
                        1e-9);
        }
    }
}

// A paragraph's glyph is drawn as tall as the paragraph's own letters, its ink
// centred on the path.
TEST(TextOnPathGlyphs, ParagraphGlyphsAreDrawnAtTheParagraphsSize) {
    DesignViewModel d;
    VectorObject text = rect(0, 0, 113, 80, VectorShapeKind::text);
    text.name = QStringLiteral("Paragraph");
    text.text = QStringLiteral("HI");
    VectorObject line = path({{60, 100}, {240, 100}});
    line.kind = VectorShapeKind::line;
    add(d, {text, line});
    select(d, {text.id, line.id});
    d.fitTextToPathSelection();
    ASSERT_EQ(d.document().objects.size(), 3u);
    const VectorObject& h = at(d, 1);
    ASSERT_EQ(h.text, "H");
    // Four pixels a point, so a smaller letter shows by several pixels.
    constexpr int k = 4;
    QImage image(300 * k, int(kPageHeight) * k, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(k, k);
        FramedShapeView::Context c;
        c.pageHeight = kPageHeight;
        FramedShapeView::paint(p, h, c);
    }
    image.save(TestPaths::buildDir() + QStringLiteral("/text-on-path-paragraph-glyph.png"));
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, top);
    const double capHeight = QFontMetricsF(pageFont(14, QFont::DemiBold)).tightBoundingRect(QStringLiteral("H")).height();
    EXPECT_NEAR(double(bottom - top + 1) / k, capHeight, 0.5) << "drawn ink " << bottom - top + 1;
    EXPECT_NEAR((top + bottom + 1) / 2.0 / k, kPageHeight - 100, 4);
}
