// The editor operations that tool selection starts. Quick mask is complete; the perspective
// crop says plainly that it is not available until its engine exists.
#include "app/editor/session/ImageEditorViewModel.h"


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
