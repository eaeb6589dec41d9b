#include "app/editor/vision/VisionPart.h"

void VisionPart::resetForNewPhoto(PhotoChange change) {
    isRunningOCR = {};
    forgetRecognizedText();
    // The busy flags belong to jobs whose results the new photo drops.
    isCutOutRunning = false;
    isSelectingSubject = false;
    ++ocrJob;
    ++cutOutJob;
    ++subjectJob;
}

void VisionPart::forgetRecognizedText() {
    ocrLines = {};
    selectedOCRLine = {};
    ocrReplacementText = {};
    showOCREditSheet = {};
}
