// Whether the open photo holds edits that are in no file yet.

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

// Decides whether the open photo has unsaved edits. It compares a snapshot of the document ID,
// pixel generation, adjustments, masks, layers, text layers and figure strokes with the snapshot
// markEditsSaved took at the last write.
ImageEditorViewModel::SavedEditState ImageEditorViewModel::currentEditState() const {
    const ImageDocumentRef& doc = document.get();
    SavedEditState state;
    state.documentID = doc ? doc->id : QUuid();
    state.pixelGeneration = pixelGeneration_;
    state.adjustments = adjustments.get();
    state.filmMask = masks().filmMaskCIImage.get();
    state.colorMask = masks().colorMaskCIImage.get();
    state.imageLayers = layers().imageLayers.get();
    state.textLayers = text().textLayers.get();
    state.figureStrokes = figures().figureStrokes.get();
    return state;
}

bool ImageEditorViewModel::hasUnsavedEdits() const {
    if (!document.get()) return false;
    // Before the first markEditsSaved no snapshot exists, so an open photo counts as unsaved.
    return !savedEditState_ || *savedEditState_ != currentEditState();
}

void ImageEditorViewModel::markEditsSaved() { savedEditState_ = currentEditState(); }
