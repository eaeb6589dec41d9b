// What the page draws for a table grid and for text laid along a path.
#include "../ops/DesignGestureFixture.h"
#include "TestPaths.h"

#include "app/design/export/LaserOutline.h"
#include "app/design/view/FramedShapeView.h"
#include "app/design/view/PathObjectView.h"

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
    const Case cases[] = {{"Text", 34}, {"Text", 20}};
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
            const QSizeF glyphRoom(std::max(g.width - 8, 1.0), std::max(g.height - 8, 1.0));
            const auto fit = FramedShapeView::fitText(g.text, FramedShapeView::textPointSize(g),
                                                      FramedShapeView::textLineLimit(g), glyphRoom);
            EXPECT_NEAR(FramedShapeView::textPointSize(g), size, 1e-9) << g.text.toStdString();
            EXPECT_GE(fit.pointSize, sourceDrawn - 1e-9) << g.text.toStdString();
            EXPECT_FALSE(fit.cut);
            // Centred 1 pt right of its sample and level with it.
            EXPECT_NEAR(g.x + g.width / 2, 200.0 * (k - 1) / 3 + 1, 1e-9);
            EXPECT_NEAR(g.y + g.height / 2, 0, 1e-9);
        }
        if (text.name == QLatin1String("Text")) {
            EXPECT_NEAR(LaserOutline::textLines(at(d, 1)).front().size, LaserOutline::textLines(text).front().size, 1e-9);
        }
    }
}
