// Printing the photo as the canvas shows it.

#include "app/editor/output/OutputOperations.h"

#include "app/editor/output/LayeredPhoto.h"
#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QPrinter>

#include <algorithm>

namespace {
// The long edge of the picture sent to the printer: over 300 dpi on A4 or Letter.
constexpr double kPrintLongEdge = 4096;
}  // namespace

void OutputOps::printImageWithSystemPanel(ImageEditorViewModel& editor) {
    // What the canvas shows, layers and all, as every other output takes it.
    const std::optional<LayeredPhoto> layered = editor.previewImage.get() ? LayeredPhoto::of(editor) : std::nullopt;
    if (!layered) {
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
    editor.startWork([&editor, printer, layered = *layered, processor = editor.processor]() -> WorkExecutor::Delivery {
        // The layers are drawn at the size printed, not scaled after drawing.
        const imaging::Rect extent = layered.photo.extent();
        const double longEdge = std::max(extent.width, extent.height);
        const double scale = longEdge > kPrintLongEdge ? kPrintLongEdge / longEdge : 1.0;
        QImage picture;
        try {
            picture = processor.makeCGImage(layered.composedAtScale(scale), kPrintLongEdge);
        } catch (const std::exception&) {
            picture = QImage();  // told as a failed print
        }
        const PhotoPrinter::Outcome outcome = PhotoPrinter::printPicture(*printer, picture);
        return [&editor, outcome] {
            // The user waits for this answer whatever photo is open by now.
            editor.statusText = outcome == PhotoPrinter::Outcome::sent ? QStringLiteral("Sent to printer / PDF")
                                                                       : QStringLiteral("Print failed");
        };
    });
}
