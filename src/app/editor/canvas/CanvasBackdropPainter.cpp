/*
 * Draws the three canvas backdrops: it maps a pattern index to a look, builds the hatch lines and
 * checker cells, and paints the chosen look into an area that starts at the origin.
 */
#include "app/editor/canvas/CanvasBackdropPainter.h"

#include "app/core/KVTheme.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace CanvasBackdropPainter {

Look lookFor(int patternIndex) {
    // Adding 3 keeps negative indices in range: −1 gives 2, which is solid dark.
    const int r = ((patternIndex % 3) + 3) % 3;
    if (r == 1) return Look::checker;
    if (r == 2) return Look::solidDark;
    return Look::hatch;
}

QPainterPath hatchPath(QSizeF size) {
    QPainterPath path;
    const double w = size.width(), h = size.height();
    if (!(w > 0) || !(h > 0)) return path;
    // The first line starts at x = −h, so it reaches the bottom-left corner. With w = 25 and h =
    // 10, lines start at −10, 0, 10 and 20, and 30 stops the loop.
    for (long long i = 0;; ++i) {
        const double x = -h + double(i) * 10.0;
        if (x > w) break;
        path.moveTo(x, 0);
        path.lineTo(x + h, h);
    }
    return path;
}

std::vector<Cell> checkerCells(QSizeF size) {
    std::vector<Cell> cells;
    const double w = size.width(), h = size.height();
    if (!(w > 0) || !(h > 0)) return cells;
    // With a width of 30, columns start at 0, 12 and 24, so the last column overhangs by 6.
    for (long long r = 0; 12.0 * double(r) < h; ++r)
        for (long long c = 0; 12.0 * double(c) < w; ++c)
            cells.push_back({QRectF(12.0 * double(c), 12.0 * double(r), 12, 12), (r + c) % 2 != 0});
    return cells;
}

void paint(QPainter& p, QSizeF size, Look look) {
    const QRectF area(QPointF(0, 0), size);
    switch (look) {
    case Look::solidDark:
        p.fillRect(area, QColor::fromRgbF(0.12f, 0.12f, 0.13f, 1.f));
        break;
    case Look::checker: {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor a = QColor::fromRgbF(0.18f, 0.18f, 0.18f, 1.f);
        const QColor b = QColor::fromRgbF(0.24f, 0.24f, 0.24f, 1.f);
        for (const Cell& c : checkerCells(size)) p.fillRect(c.rect, c.light ? b : a);
        p.restore();
        break;
    }
    case Look::hatch: {
        p.fillRect(area, KVTheme::hatch());
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor::fromRgbF(1.f, 1.f, 1.f, 0.03f), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hatchPath(size));
        p.restore();
        break;
    }
    }
}

}  // namespace CanvasBackdropPainter
