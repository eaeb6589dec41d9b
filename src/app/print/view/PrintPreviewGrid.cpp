/*
 * Draws a scaled-down preview of the printed page, taking every geometry from PrintLayoutPDF so
 * the preview and the written file agree. setLayout stores the mode, the trim-guide flag, the
 * photo and the paper name, then schedules a repaint. pageRect fits the paper into the widget, and
 * cellRects maps the page cells through that fit. paintEvent draws each cell and its guides, plus
 * a note band at the foot when cropping happens.
 */
#include "app/print/view/PrintPreviewGrid.h"

#include "app/print/ops/PrintLayoutPDF.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

PrintPreviewGrid::PrintPreviewGrid(QWidget* parent) : QWidget(parent) {}

void PrintPreviewGrid::setLayout(PrintCellMode mode, bool cutBorder, std::optional<QImage> photo, const QString& paper) {
    mode_ = mode;
    cutBorder_ = cutBorder;
    photo_ = std::move(photo);
    paper_ = paper;
    update();
}

QSizeF PrintPreviewGrid::pagePoints() const { return PrintLayoutPDF::paperPoints(paper_); }

QRectF PrintPreviewGrid::pageRect() const {
    // Keeps the paper's aspect and centers it: paper of 600 × 800 points in a 420 × 320 widget
    // scales to 240 × 320, leaving 90 pixels on each side.
    const QSizeF fitted = pagePoints().scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

std::vector<QRectF> PrintPreviewGrid::cellRects() const {
    const QRectF page = pageRect();
    const QSizeF points = pagePoints();
    // k is pixels per point; a zero-width paper gives k = 0, which collapses every cell to a
    // zero-size rectangle at the page's top-left corner.
    const double k = points.width() > 0 ? page.width() / points.width() : 0;
    std::vector<QRectF> cells;
    for (const QRectF& c : PrintLayoutPDF::pageCells(points, mode_, cutBorder_))
        cells.emplace_back(page.left() + c.left() * k, page.top() + c.top() * k, c.width() * k, c.height() * k);
    return cells;
}

std::vector<QRectF> PrintPreviewGrid::photoRects() const {
    std::vector<QRectF> out;
    if (!photo_ || photo_->isNull()) return out;
    for (const QRectF& cell : cellRects()) out.push_back(PrintLayoutPDF::photoRect(cell, QSizeF(photo_->size()), mode_));
    return out;
}

QString PrintPreviewGrid::cropNote() const {
    if (!photo_ || photo_->isNull() || !PrintLayoutPDF::cropsPhoto(QSizeF(photo_->size()), pagePoints(), mode_, cutBorder_))
        return {};
    return QStringLiteral("Cells crop the photo to fill them \u00B7 1\u00D71 prints it whole");
}

void PrintPreviewGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(pageRect(), QColor(255, 255, 255, int(0.9 * 255)));
    const bool guides = cutBorder_;
    const bool hasPhoto = photo_ && !photo_->isNull();
    for (const QRectF& cell : cellRects()) {
        // Zero-size cells, such as those from a zero-width paper, draw nothing, not even a guide.
        if (cell.width() <= 0 || cell.height() <= 0) continue;
        p.save();
        p.setClipRect(cell);
        QRectF trim = cell;
        if (hasPhoto) {
            // As in the file: fitted whole with 1×1, else filling the cell with the overflow cut away.
            const QRectF target = PrintLayoutPDF::photoRect(cell, QSizeF(photo_->size()), mode_);
            p.drawImage(target, *photo_);
            // With 1×1 the guide follows the photo's visible area rather than the whole cell; in
            // the other modes the cell itself stays the trim line.
            if (mode_ == PrintCellMode::oneByOne) trim = target.intersected(cell);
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
            // Inset by half a pixel so the 1-pixel pen falls inside the clip rectangle instead of
            // being half cut off.
            p.drawRect(trim.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        p.restore();
    }
    if (const QString note = cropNote(); !note.isEmpty()) {
        // Along the page's foot, on a plate of its own so it reads over the photo.
        const QRectF page = pageRect();
        QFont f = font();
        // One point smaller than the widget font, but never below 7 points.
        f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
        p.setFont(f);
        const QRectF text = QFontMetricsF(f).boundingRect(page.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap, note);
        const QRectF band(page.left(), page.bottom() - text.height() - 6, page.width(), text.height() + 6);
        p.fillRect(band, QColor(0, 0, 0, 170));
        p.setPen(Qt::white);
        p.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap, note);
    }
}
