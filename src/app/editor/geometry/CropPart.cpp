#include "app/editor/geometry/CropPart.h"

void CropPart::resetForNewPhoto(PhotoChange change) {
    isCropping = {};
    showStraightenSheet = {};
    straightenDraftDegrees = {};
    straightenDegrees = {};
    // An edit's handles belong to the photo they were placed on.
    transformSession = std::nullopt;
    ++transformSessionSerial;
    transformPreviewAskedAgain.reset();
}
