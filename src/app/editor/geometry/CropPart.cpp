#include "app/editor/geometry/CropPart.h"

void CropPart::resetForNewPhoto(PhotoChange change) {
    isCropping = {};
    showStraightenSheet = {};
    straightenDraftDegrees = {};
    straightenDegrees = {};
}
