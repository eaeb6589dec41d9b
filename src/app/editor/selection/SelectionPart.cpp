/*
 * For any photo change except closing, clears the selection, its stored mask, the drag start and
 * the quick-mask and quick-selection state; the shape, feather and wand settings are kept.
 */
#include "app/editor/selection/SelectionPart.h"

void SelectionPart::resetForNewPhoto(PhotoChange change) {
    if (change == PhotoChange::closed) return;
    selectionNormalized = {};
    selectionMaskCIImage = {};
    marqueeDragStartNorm = {};
    isQuickMaskMode = {};
    quickMaskTiles = {};
    quickMaskPainted.reset();
    quickMaskOverlay.clear();
    quickSelectionTiles = {};
    quickSelectionPainted.reset();
    quickSelectionSamples = {};
}
