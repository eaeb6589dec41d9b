// The editor operations that tool selection starts (the perspective crop
// lives with the retouch tools in editor/vision).
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/output/FileHandlingManager.h"
#include "platform/imaging/RenderContext.h"

#include <QFileInfo>
#include <QMimeDatabase>

// Builds a default name from the document, asks for a target, then renders and writes on a worker,
// reporting each stage through statusText.
void ImageEditorViewModel::exportCurrentImage(const QString& contentType, double quality) {
    // Checked before the save panel so no dialog opens with nothing to export; it is fetched again
    // after the panel closes.
    if (!renderedCIImage()) return;
    const ImageDocumentRef doc = document.get();
    QString base = QStringLiteral("Edited");
    if (doc && doc->fileURL) {
        const QString name = doc->fileName;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // dot > 0 keeps a name that only starts with a dot whole: "photo.jpg" gives "photo",
        // ".raw" stays ".raw". Without a file URL the base stays "Edited".
        base = dot > 0 ? name.left(dot) : name;
    }
    QString extension = QMimeDatabase().mimeTypeForName(contentType).preferredSuffix();
    // An unknown type or one with no suffix falls back to png, giving e.g. "Edited-edited.png".
    if (extension.isEmpty()) extension = QStringLiteral("png");
    const std::optional<QUrl> target =
        FileHandlingManager::presentSavePanel(base + QStringLiteral("-edited.") + extension, contentType);
    if (!target) return;
    const std::optional<imaging::Image> image = renderedCIImage();
    if (!image) {
        statusText = QStringLiteral("Export failed: No image");
        return;
    }
    // The full-size render, the encoding and the write happen on a worker.
    const QString name = QFileInfo(target->toLocalFile()).fileName();
    statusText = QStringLiteral("Exporting ") + name + QChar(0x2026);
    // The worker gets copies of the image, target, context, type and quality; the closure it
    // returns is what sets the final status.
    startWork([this, image = *image, target = *target, context = processor.context(), contentType, quality,
               name]() -> WorkExecutor::Delivery {
        QString outcome = QStringLiteral("Exported ") + name;
        try {
            FileHandlingManager::exportImage(image, target, *context, contentType, quality);
        } catch (const std::exception& e) {
            // Any std::exception from the export becomes the status text instead of leaving the
            // worker.
            outcome = QStringLiteral("Export failed: ") + QString::fromStdString(e.what());
        }
        return [this, outcome] { statusText = outcome; };
    });
}
