/*
 * Clears both gradient drag endpoints when a new photo arrives.
 */
#include "app/editor/tools/ToolsPart.h"

void ToolsPart::resetForNewPhoto(PhotoChange change) {
    gradientDragStartPixel = {};
    gradientDragEndPixel = {};
}
