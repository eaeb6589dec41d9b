// Printing the photo as the canvas shows it.

#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QPrinter>

void ImageEditorViewModel::printImageWithSystemPanel() {
    const OptionalBitmap& preview = previewImage.get();
    if (!preview) {
        statusText = QStringLiteral("Open a photo to print");
        return;
    }
    const ImageDocumentRef& doc = document.get();
    const QString title = doc ? doc->fileName : QStringLiteral("No Image");
    std::shared_ptr<QPrinter> printer = PhotoPrinter::choosePrinter(title);
    if (!printer) {
        statusText = QStringLiteral("Print cancelled");
        return;
    }
    statusText = QStringLiteral("Printing ") + title + QChar(0x2026);
    // Drawing the page and spooling it (or writing the PDF) happen on a worker.
    startWork([this, printer, picture = *preview]() -> WorkExecutor::Delivery {
        const PhotoPrinter::Outcome outcome = PhotoPrinter::printPicture(*printer, picture);
        return [this, outcome] {
            // The user waits for this answer whatever photo is open by now.
            statusText = outcome == PhotoPrinter::Outcome::sent ? QStringLiteral("Sent to printer / PDF")
                                                                : QStringLiteral("Print failed");
        };
    });
}
