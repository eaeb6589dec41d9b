// Printing the photo as the canvas shows it.

#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/ImageEditorViewModel.h"

void ImageEditorViewModel::printImageWithSystemPanel() {
    const OptionalBitmap& preview = previewImage.get();
    if (!preview) {
        statusText = QStringLiteral("Open a photo to print");
        return;
    }
    const ImageDocumentRef& doc = document.get();
    const QString title = doc ? doc->fileName : QStringLiteral("No Image");
    switch (PhotoPrinter::print(*preview, title)) {
    case PhotoPrinter::Outcome::sent: statusText = QStringLiteral("Sent to printer / PDF"); break;
    case PhotoPrinter::Outcome::cancelled: statusText = QStringLiteral("Print cancelled"); break;
    case PhotoPrinter::Outcome::failed: statusText = QStringLiteral("Print failed"); break;
    }
}
