/*
 * Replaces one image layer's pixels by id, and clears the part's state when a new photo arrives.
 */
#include "app/editor/layers/LayersPart.h"

#include <algorithm>

bool LayersPart::commitImageLayerPixels(const imaging::TiledImage& pixels, const QUuid& layerID) {
    const std::vector<CanvasImageLayer>& layers = imageLayers.get();
    const auto it = std::find_if(layers.begin(), layers.end(), [&](const CanvasImageLayer& l) { return l.id == layerID; });
    if (it == layers.end()) return false;
    // The index lets the mutate lambda reach the element that was found in the read-only list.
    const std::size_t index = std::size_t(it - layers.begin());
    imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        list[index].pixels = pixels;
        list[index].contentVersion += 1;
    });
    return true;
}

void LayersPart::resetForNewPhoto(PhotoChange change) {
    // All four fields return to empty, so no active id, selection or brush undo snapshot refers to
    // a layer of the previous photo.
    imageLayers = {};
    activeImageLayerID = {};
    selectedLayerIDs = {};
    layerBrushUndo = {};
}
