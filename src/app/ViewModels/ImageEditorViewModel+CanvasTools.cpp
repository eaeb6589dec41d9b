#include "app/ViewModels/ImageEditorViewModel.h"

// The canvas's entry points into painting and the tools that act on the photo.
// The brush engine and the tool operations arrive with their own work; until
// then each of these keeps only the state the canvas relies on and says
// nothing that would claim an edit was made.

void ImageEditorViewModel::beginBrushStroke() {
    if (isBrushStrokeActive()) return;
    isBrushStrokeActive = true;
}

void ImageEditorViewModel::applyBrush(QPointF at) {
    Q_UNUSED(at);
    // No brush engine yet: a dab changes no pixels.
}

void ImageEditorViewModel::endBrushStroke() {
    isBrushStrokeActive = false;
    brushStrokeLastPoint = std::nullopt;
}

void ImageEditorViewModel::samplePaintColor(QPointF at) {
    Q_UNUSED(at);
    if (!currentSourceImage()) statusText = QStringLiteral("Eyedropper — open a photo first");
}

void ImageEditorViewModel::contentAwareMoveSelection(double dxNorm, double dyNorm) {
    Q_UNUSED(dxNorm);
    Q_UNUSED(dyNorm);
    if (!selectionNormalized()) statusText = QStringLiteral("Content-Aware Move — make a selection first");
}

void ImageEditorViewModel::selectSubjectObject() {
    if (!currentSourceImage()) statusText = QStringLiteral("Object Selection — open a photo");
}

void ImageEditorViewModel::applyGradientFill(QPointF from, QPointF to, GradientFillStyle style) {
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(style);
    // Nothing is filled yet; the drag is over either way.
    gradientDragStartPixel = std::nullopt;
    gradientDragEndPixel = std::nullopt;
}

void ImageEditorViewModel::clearLayerSelection() {
    selectedLayerIDs = QSet<QUuid>();
    textLayerSelected = false;
    activeImageLayerID = std::nullopt;
}
