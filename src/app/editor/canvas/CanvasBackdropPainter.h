#pragma once
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <vector>

class QPainter;

// The three looks behind the canvas: diagonal hatch, checker, solid dark.
namespace CanvasBackdropPainter {

enum class Look { hatch, checker, solidDark };

// Remainder of the index by 3: 1 checker, 2 solid dark, anything else hatch.
Look lookFor(int patternIndex);

// 45° lines 10 points apart, from the top edge down to the right, starting
// far enough left to cover the whole area.
QPainterPath hatchPath(QSizeF size);

struct Cell {
    QRectF rect;
    bool light;  // the lighter of the two greys; the top-left cell is dark
};
// 12 × 12 cells from the top-left corner; the last row and column may overhang.
std::vector<Cell> checkerCells(QSizeF size);

void paint(QPainter& p, QSizeF size, Look look);

}  // namespace CanvasBackdropPainter
