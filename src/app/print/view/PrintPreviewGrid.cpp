#include "app/print/view/PrintPreviewGrid.h"

#include <QPainter>

PrintPreviewGrid::PrintPreviewGrid(QWidget* parent) : QWidget(parent) {}

void PrintPreviewGrid::setLayout(PrintCellMode mode, bool cutBorder, std::optional<QImage> photo) {
    mode_ = mode;
    cutBorder_ = cutBorder;
    photo_ = std::move(photo);
    update();
}

std::vector<QRectF> PrintPreviewGrid::cellRects() const {
    const int n = cellsPerSide(mode_);
    const double g = gap();
    const double cw = (width() - g * (n + 1)) / n, ch = (height() - g * (n + 1)) / n;
    std::vector<QRectF> cells;
    for (int i = 0; i < n * n; ++i) {
        const int row = i / n, column = i % n;
        cells.emplace_back(g + (cw + g) * column, g + (ch + g) * row, cw, ch);
    }
    return cells;
}

void PrintPreviewGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(255, 255, 255, int(0.9 * 255)));
    for (const QRectF& cell : cellRects()) {
        if (cell.width() <= 0 || cell.height() <= 0) continue;
        p.save();
        p.setClipRect(cell);
        if (photo_ && !photo_->isNull()) {
            // Fill the cell keeping the aspect ratio; the overflow is cut away.
            const QSizeF fitted = QSizeF(photo_->size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(cell.center().x() - fitted.width() / 2, cell.center().y() - fitted.height() / 2,
                                fitted.width(), fitted.height());
            p.drawImage(target, *photo_);
        } else {
            p.fillRect(cell, QColor(0, 255, 255, int(0.35 * 255)));
        }
        if (cutBorder_) {
            QPen pen(QColor(255, 0, 0, int(0.65 * 255)), 1.0);
            pen.setDashPattern({4.0, 3.0});
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        p.restore();
    }
}
