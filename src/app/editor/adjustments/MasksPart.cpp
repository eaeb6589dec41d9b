#include "app/editor/adjustments/MasksPart.h"

void MasksPart::resetForNewPhoto(PhotoChange change) {
    filmMaskCIImage = {};
    colorMaskCIImage = {};
    filmMaskTiles = {};
    colorMaskTiles = {};
    filmMaskEnabled = {};
    colorMaskEnabled = {};
}
