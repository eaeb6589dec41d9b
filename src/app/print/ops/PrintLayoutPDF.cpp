/*
 * Lays out a single PDF page. paperPoints gives the page size, pageCells the N × N cells inside
 * the margins, and photoRect each cell's photo rectangle. bytes() paints all of these through a
 * 72-dpi QPdfWriter, so one painter unit is one point. cropsPhoto checks the first cell only,
 * because every cell has the same size.
 */
#include "app/print/ops/PrintLayoutPDF.h"

#include "app/formats/ops/FormatHubError.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace PrintLayoutPDF {

namespace {
constexpr double kMargin = 36;
// 72 points per 25.4 mm, about 2.835; the Laser bed becomes about 850.4 × 566.9 points.
constexpr double kPointsPerMM = 72.0 / 25.4;
}  // namespace

QSizeF paperPoints(const QString& paper) {
    if (paper == QLatin1String("Letter")) return QSizeF(612, 792);
    if (paper == QLatin1String("Laser")) return QSizeF(300 * kPointsPerMM, 200 * kPointsPerMM);
    // "A4" and any unknown name both give A4, about 595 × 842 points.
    return QPageSize(QPageSize::A4).size(QPageSize::Point);
}

std::vector<QRectF> cells(const QRectF& area, int n, double g) {
    std::vector<QRectF> out;
    // The gap runs between cells and along both edges: on A4 with 3 cells and 4-point gaps, (523 −
    // 16) / 3 ≈ 169 points per cell width.
    const double cw = (area.width() - g * (n + 1)) / n, ch = (area.height() - g * (n + 1)) / n;
    for (int i = 0; i < n * n; ++i) {
        const int row = i / n, column = i % n;
        out.emplace_back(area.left() + g + (cw + g) * column, area.top() + g + (ch + g) * row, cw, ch);
    }
    return out;
}

std::vector<QRectF> pageCells(QSizeF page, PrintCellMode mode, bool cutBorder) {
    const QRectF area(kMargin, kMargin, page.width() - 2 * kMargin, page.height() - 2 * kMargin);
    return cells(area, cellsPerSide(mode), cutBorder ? 4.0 : 2.0);
}

QRectF photoRect(const QRectF& cell, QSizeF photo, PrintCellMode mode) {
    if (photo.isEmpty()) return cell;
    const QSizeF fitted = photo.scaled(
        cell.size(), mode == PrintCellMode::oneByOne ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return QRectF(cell.center().x() - fitted.width() / 2, cell.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
}

bool cropsPhoto(QSizeF photo, QSizeF page, PrintCellMode mode, bool cutBorder) {
    if (mode == PrintCellMode::oneByOne || photo.isEmpty()) return false;
    const std::vector<QRectF> all = pageCells(page, mode, cutBorder);
    if (all.empty()) return false;
    const QRectF cell = all.front();
    const QRectF drawn = photoRect(cell, photo, mode);
    return drawn.width() - cell.width() > 1 || drawn.height() - cell.height() > 1;
}

QByteArray bytes(const QImage& photo, PrintCellMode mode, bool cutBorder, const QString& paper) {
    const QSizeF page = paperPoints(paper);
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly)) throw FormatHubError::pdfCreate();
    {
        QPdfWriter writer(&buffer);
        // 72 dpi makes painter units equal points, matching paperPoints and pageCells.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Quilmar Studio"));
        // Zero page margins put the origin at the paper corner; the margin comes only from kMargin
        // in pageCells.
        writer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&writer)) throw FormatHubError::pdfCreate();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const QRectF& cell : pageCells(page, mode, cutBorder)) {
            // save/restore scopes the clip to the photo, so the trim guides drawn next are not
            // clipped.
            p.save();
            p.setClipRect(cell);
            const QRectF drawn = photoRect(cell, QSizeF(photo.size()), mode);
            p.drawImage(drawn, photo);
            p.restore();
            // The guides trim what is printed: the fitted photo with 1×1.
            const QRectF trim = mode == PrintCellMode::oneByOne ? drawn.intersected(cell) : cell;
            if (cutBorder) {
                QPen pen(QColor(255, 0, 0, int(0.65 * 255)), 1.0);
                pen.setDashPattern({4.0, 3.0});
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // Insetting by half the 1-point pen keeps the whole stroke inside the trim
                // rectangle.
                p.drawRect(trim.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
        // The painter ends and the writer is destroyed before returning, which finishes the PDF in
        // the buffer.
        p.end();
    }
    return out;
}

}  // namespace PrintLayoutPDF
