// The editor operations that tool selection starts. Quick mask is complete; the perspective
// crop says plainly that it is not available until its engine exists.
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/output/FileHandlingManager.h"
#include "platform/imaging/RenderContext.h"

#include <QFileInfo>
#include <QMimeDatabase>

void ImageEditorViewModel::enterQuickMask() {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    selection().isQuickMaskMode = true;
    if (!selection().selectionMaskCIImage.get()) {
        const imaging::Rect ext = source->extent();
        imaging::Image mask = imaging::Image::constantColor(imaging::Color(0, 0, 0, 1)).cropped(ext);
        if (const auto& sel = selection().selectionNormalized.get(); sel && sel->width() > 0 && sel->height() > 0) {
            // Normalised selection is top-down; image space is y-up.
            const imaging::Rect box(ext.x + sel->x() * ext.width, ext.y + (1.0 - sel->bottom()) * ext.height,
                                    sel->width() * ext.width, sel->height() * ext.height);
            mask = imaging::Image::constantColor(imaging::Color(1, 1, 1, 1)).cropped(box).composited(mask);
        }
        selection().selectionMaskCIImage = OptionalImage(mask);
    }
    statusText = QStringLiteral("Quick Mask \u2014 paint white to select \u00B7 Brush\u2212 erases mask");
}

void ImageEditorViewModel::applyPerspectiveCropLite() {
    if (!currentSourceImage()) return;
    statusText = QStringLiteral("Perspective Crop is not available yet");
}

void ImageEditorViewModel::exportCurrentImage(const QString& contentType, double quality) {
    if (!renderedCIImage()) return;
    const ImageDocumentRef doc = document.get();
    QString base = QStringLiteral("Edited");
    if (doc && doc->fileURL) {
        const QString name = doc->fileName;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        base = dot > 0 ? name.left(dot) : name;
    }
    QString extension = QMimeDatabase().mimeTypeForName(contentType).preferredSuffix();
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
    startWork([this, image = *image, target = *target, context = processor.context(), contentType, quality,
               name]() -> WorkExecutor::Delivery {
        QString outcome = QStringLiteral("Exported ") + name;
        try {
            FileHandlingManager::exportImage(image, target, *context, contentType, quality);
        } catch (const std::exception& e) {
            outcome = QStringLiteral("Export failed: ") + QString::fromStdString(e.what());
        }
        return [this, outcome] { statusText = outcome; };
    });
}
