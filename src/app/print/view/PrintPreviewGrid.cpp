#include "app/print/view/PrintPreviewGrid.h"

#include "app/print/ops/PrintLayoutPDF.h"

#include <QPainter>

PrintPreviewGrid::PrintPreviewGrid(QWidget* parent) : QWidget(parent) {}

void PrintPreviewGrid::setLayout(PrintCellMode mode, bool cutBorder, std::optional<QImage> photo, const QString& paper) {
    mode_ = mode;
    cutBorder_ = cutBorder;
    photo_ = std::move(photo);
    paper_ = paper;
    update();
}

QSizeF PrintPreviewGrid::pagePoints() const {
    // 1×1 writes the photo PDF, whose page is the photo's pixel size in points.
    if (showsPhotoPage()) return QSizeF(photo_->size());
    return PrintLayoutPDF::paperPoints(paper_);
}

QRectF PrintPreviewGrid::pageRect() const {
    const QSizeF fitted = pagePoints().scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

std::vector<QRectF> PrintPreviewGrid::cellRects() const {
    const QRectF page = pageRect();
    if (showsPhotoPage()) return {page};
    const QSizeF points = pagePoints();
    const double k = points.width() > 0 ? page.width() / points.width() : 0;
    std::vector<QRectF> cells;
    for (const QRectF& c : PrintLayoutPDF::pageCells(points, mode_, cutBorder_))
        cells.emplace_back(page.left() + c.left() * k, page.top() + c.top() * k, c.width() * k, c.height() * k);
    return cells;
}

void PrintPreviewGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(pageRect(), QColor(255, 255, 255, int(0.9 * 255)));
    const bool guides = cutBorder_ && !showsPhotoPage();  // the photo PDF has no trim guides
    for (const QRectF& cell : cellRects()) {
        if (cell.width() <= 0 || cell.height() <= 0) continue;
        p.save();
        p.setClipRect(cell);
        if (photo_ && !photo_->isNull()) {
            // Fill the cell keeping the aspect ratio; the overflow is cut away, as in the file.
            const QSizeF fitted = QSizeF(photo_->size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(cell.center().x() - fitted.width() / 2, cell.center().y() - fitted.height() / 2,
                                fitted.width(), fitted.height());
            p.drawImage(target, *photo_);
        } else {
            p.fillRect(cell, QColor(0, 255, 255, int(0.35 * 255)));
        }
        if (guides) {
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
