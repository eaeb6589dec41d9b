#include "app/editor/brush/BrushPart.h"

void BrushPart::resetForNewPhoto(PhotoChange change) {
    isBrushStrokeActive = {};
    brushStrokeLastPoint = {};
    paintBucketConsumed = {};
    cloneStrokeOffset = {};
    if (change == PhotoChange::replaced) cloneSourcePoint = {};
}
