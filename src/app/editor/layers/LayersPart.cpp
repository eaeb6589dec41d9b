#include "app/editor/layers/LayersPart.h"

void LayersPart::resetForNewPhoto(PhotoChange change) {
    imageLayers = {};
    activeImageLayerID = {};
    selectedLayerIDs = {};
    layerBrushUndo = {};
}
