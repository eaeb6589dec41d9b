#include "app/editor/vision/VisionPart.h"

void VisionPart::resetForNewPhoto(PhotoChange change) {
    isRunningOCR = {};
    ocrLines = {};
    selectedOCRLine = {};
    ocrReplacementText = {};
    showOCREditSheet = {};
}
