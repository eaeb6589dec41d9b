// Printing the photo as the canvas shows it.

#include "app/editor/output/OutputOperations.h"

#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QPrinter>

void OutputOps::printImageWithSystemPanel(ImageEditorViewModel& editor) {
    const OptionalBitmap& preview = editor.previewImage.get();
    if (!preview) {
        editor.statusText = QStringLiteral("Open a photo to print");
        return;
    }
    const ImageDocumentRef& doc = editor.document.get();
    const QString title = doc ? doc->fileName : QStringLiteral("No Image");
    std::shared_ptr<QPrinter> printer = PhotoPrinter::choosePrinter(title);
    if (!printer) {
        editor.statusText = QStringLiteral("Print cancelled");
        return;
    }
    editor.statusText = QStringLiteral("Printing ") + title + QChar(0x2026);
    // Drawing the page and spooling it (or writing the PDF) happen on a worker.
    editor.startWork([&editor, printer, picture = *preview]() -> WorkExecutor::Delivery {
        const PhotoPrinter::Outcome outcome = PhotoPrinter::printPicture(*printer, picture);
        return [&editor, outcome] {
            // The user waits for this answer whatever photo is open by now.
            editor.statusText = outcome == PhotoPrinter::Outcome::sent ? QStringLiteral("Sent to printer / PDF")
                                                                       : QStringLiteral("Print failed");
        };
    });
}
