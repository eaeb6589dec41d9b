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
    MagicEraseQueue& q = magicEraseQueue;
    q.pending.clear();
    q.running = false;
    q.owedUndo = false;
    q.canvas.reset();
    ++q.batch;
}

void VisionPart::forgetRecognizedText() {
    ocrLines = {};
    selectedOCRLine = {};
    ocrReplacementText = {};
    showOCREditSheet = {};
}
