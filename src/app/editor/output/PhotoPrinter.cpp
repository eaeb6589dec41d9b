/*
 * Sets up print jobs and puts one picture on one page. choosePrinter builds a high-resolution
 * printer from a process-wide page layout with fixed 36-point margins. It then runs either the
 * runner installed through setDialogRunner or the system print dialog, and stores the paper and
 * orientation the user picked back into that shared layout for the next job. printPicture paints
 * the picture fitted and centred in the printable area and reports sent or failed from both the
 * painter and the printer state; print runs the two in turn.
 */
#include "app/editor/output/PhotoPrinter.h"

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace PhotoPrinter {
namespace {

// Margins are in points, 1/72 inch, so 36 is half an inch on every side.
constexpr double kMarginPoints = 36;

// A function-local static, built on first use; it stays empty until setDialogRunner fills it, and
// while empty choosePrinter falls back to the system dialog.
DialogRunner& dialogRunner() {
    static DialogRunner runner;
    return runner;
}

bool runSystemDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // This lets the user send the job to a file from the same dialog.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

QPageLayout& sharedPageLayout() {
    static QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                              QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints), QPageLayout::Point);
    return layout;
}

void setDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }

// Example: a 4000×3000 picture in a 500×500 area scales to 500×375 and is placed at y = (500 −
// 375) / 2 = 62.5. An empty picture or area returns an empty rect.
QRectF fittedRect(QSizeF picture, const QRectF& area) {
    if (picture.isEmpty() || area.isEmpty()) return {};
    const QSizeF fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                  fitted.width(), fitted.height());
}

std::unique_ptr<QPrinter> choosePrinter(const QString& jobTitle) {
    QPageLayout& shared = sharedPageLayout();
    // Every job starts from the margins, whatever an earlier one left.
    shared.setUnits(QPageLayout::Point);
    // Minimum margins are cleared first so that setMargins is not clamped to limits left by a
    // printer an earlier job used.
    shared.setMinimumMargins(QMarginsF());
    shared.setMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints));

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(shared);
    printer->setDocName(jobTitle);
    printer->setFullPage(false);
    const DialogRunner& runner = dialogRunner();
    // An installed runner stands in for the modal dialog and answers for the user.
    const bool accepted = runner ? runner(*printer) : runSystemDialog(*printer);
    if (!accepted) return nullptr;
    // Paper and orientation chosen now are the next job's starting point.
    QPageLayout chosen = printer->pageLayout();
    // The dialog may hand back other units or margins, so both are reset before the layout is
    // stored.
    chosen.setUnits(QPageLayout::Point);
    chosen.setMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints));
    shared = chosen;
    printer->setPageLayout(shared);
    return printer;
}

Outcome printPicture(QPrinter& printer, const QImage& picture) {
    if (picture.isNull()) return Outcome::failed;
    QPainter painter;
    if (!painter.begin(&printer)) return Outcome::failed;
    // The painter's origin is the top left inside the margins.
    const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(fittedRect(picture.size(), area), picture);
    const bool finished = painter.end();
    // end() alone can succeed while the printer has recorded an error or an abort, so both are
    // checked.
    if (!finished || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return Outcome::failed;
    return Outcome::sent;
}

Outcome print(const QImage& picture, const QString& jobTitle) {
    if (picture.isNull()) return Outcome::failed;
    const std::unique_ptr<QPrinter> printer = choosePrinter(jobTitle);
    // Only this path yields cancelled; printPicture returns only sent or failed.
    if (!printer) return Outcome::cancelled;
    return printPicture(*printer, picture);
}

}  // namespace PhotoPrinter
