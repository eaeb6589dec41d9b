#pragma once
// The print lab's layouts as a PDF: one page of the chosen paper with the
// photo in N × N cells inside 36-point margins, trim guides optional. 1×1
// fits the whole photo in its one cell; more cells are filled by the photo,
// which then loses what overflows them.

#include "app/print/ops/PrintLabModel.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace PrintLayoutPDF {

// "A4", "Letter" or "Laser" (the 300 × 200 mm bed, landscape), in points.
QSizeF paperPoints(const QString& paper);

// The cells of an N × N grid in `area`, row by row, `gap` apart and from its edges.
std::vector<QRectF> cells(const QRectF& area, int n, double gap);

// The cells of the written page (points, top-left origin): the N × N grid
// inside the 36-point margins, 4 points apart with trim guides, else 2.
std::vector<QRectF> pageCells(QSizeF page, PrintCellMode mode, bool cutBorder);

// Where the photo is drawn for a cell: fitted whole with 1×1, else filling
// the cell (centred, the overflow clipped away).
QRectF photoRect(const QRectF& cell, QSizeF photo, PrintCellMode mode);

// True when the cells cut away part of a photo of this size (more than half
// a point on a side).
bool cropsPhoto(QSizeF photo, QSizeF page, PrintCellMode mode, bool cutBorder);

// Throws FormatHubError (code 11) when the PDF cannot be made.
QByteArray bytes(const QImage& photo, PrintCellMode mode, bool cutBorder, const QString& paper);

}  // namespace PrintLayoutPDF
