/*
 * Clears the open stroke's state for a new photo; only a replaced photo also forgets the clone
 * source.
 */
#include "app/editor/brush/BrushPart.h"

void BrushPart::resetForNewPhoto(PhotoChange change) {
    isBrushStrokeActive = {};
    brushStrokeLastPoint = {};
    paintBucketConsumed = {};
    cloneStrokeOffset = {};
    strokeCommitted = false;
    if (change == PhotoChange::replaced) cloneSourcePoint = {};
}
