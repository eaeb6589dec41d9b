/*
 * Checks the canvas backdrop helpers: `lookFor` cycles through three looks and wraps negative
 * indices, the hatch path's line count and end points, the checker cell order and overhang, and
 * the colour painted for the solid dark look.
 */
#include "app/editor/canvas/CanvasBackdropPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace CanvasBackdropPainter;

TEST(CanvasBackdrop, LookCyclesWithTheIndex) {
    EXPECT_EQ(lookFor(0), Look::hatch);
    EXPECT_EQ(lookFor(1), Look::checker);
    EXPECT_EQ(lookFor(2), Look::solidDark);
    EXPECT_EQ(lookFor(3), Look::hatch);
    EXPECT_EQ(lookFor(-1), Look::solidDark);
}

TEST(CanvasBackdrop, HatchCoversTheAreaWithLinesTenApart) {
    const QPainterPath path = hatchPath(QSizeF(100, 50));
    // For a width of 100 and a height of 50, lines start at x = −50, −40, …, 100, which gives
    // sixteen lines.
    ASSERT_EQ(path.elementCount(), 32);  // sixteen lines, move + line each
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(-50, 0));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 50));
    EXPECT_EQ(QPointF(path.elementAt(30)), QPointF(100, 0));  // last starts on the right edge
    EXPECT_TRUE(hatchPath(QSizeF(0, 50)).isEmpty());
}

TEST(CanvasBackdrop, CheckerStartsDarkAndOverhangs) {
    const auto cells = checkerCells(QSizeF(30, 30));
    // With 12-pixel cells at 0, 12 and 24, a 30×30 area needs 3×3 cells, and the last one reaches
    // 36, past the edge.
    ASSERT_EQ(cells.size(), 9u);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].light, i % 2 == 1) << i;
    EXPECT_EQ(cells.back().rect, QRectF(24, 24, 12, 12));
    EXPECT_TRUE(checkerCells(QSizeF(30, 0)).empty());
}

TEST(CanvasBackdrop, SolidDarkPaintsTheThemeColour) {
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p, QSizeF(8, 8), Look::solidDark);
    p.end();
    EXPECT_EQ(img.pixelColor(4, 4).red(), 31);  // 0.12 × 255
    EXPECT_EQ(img.pixelColor(4, 4).blue(), 33);
}
