#pragma once
// Printing one picture through the print dialog: fitted to the page inside
// the margins, centred, as one page.

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPrinter;

namespace PhotoPrinter {

enum class Outcome { sent, cancelled, failed };

// The page set-up every print job of this run starts from: 36-point margins
// on every side, and whatever paper and orientation the last dialog chose.
QPageLayout& sharedPageLayout();

// Shows the print dialog for `printer`; true when the user chose to print.
// Tests answer it themselves (for example with a PDF file as the output).
using DialogRunner = std::function<bool(QPrinter& printer)>;
// An empty function restores the system print dialog.
void setDialogRunner(DialogRunner runner);

// Shows the print dialog for a job titled `jobTitle`, set up from the shared
// page layout; none when the user cancelled. Main thread only.
std::unique_ptr<QPrinter> choosePrinter(const QString& jobTitle);
// Prints `picture` as one page on a printer the dialog set up. Any thread.
Outcome printPicture(QPrinter& printer, const QImage& picture);

// Both, one after the other, on the calling thread.
Outcome print(const QImage& picture, const QString& jobTitle);

// Where a picture of `picture` size goes inside `area`: scaled up or down to
// fit with its aspect ratio kept, centred.
QRectF fittedRect(QSizeF picture, const QRectF& area);

}  // namespace PhotoPrinter
