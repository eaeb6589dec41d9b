/*
 * Holds the painted film and colour masks that limit the live adjustments. A new photo clears both
 * masks, their tile storage and their switches, whatever the kind of change. startPainting chooses
 * which mask receives paint and creates a black one when needed.
 */
#include "app/editor/adjustments/MasksPart.h"

#include "platform/imaging/Filters.h"

void MasksPart::resetForNewPhoto(PhotoChange change) {
    filmMaskCIImage = {};
    colorMaskCIImage = {};
    filmMaskTiles = {};
    colorMaskTiles = {};
    filmMaskEnabled = {};
    colorMaskEnabled = {};
}

void MasksPart::startPainting(Kind kind, const std::optional<imaging::Rect>& extent) {
    // At most one mask is enabled after this call.
    const bool film = kind == Kind::film;
    (film ? filmMaskEnabled : colorMaskEnabled) = true;
    (film ? colorMaskEnabled : filmMaskEnabled) = false;
    showBrushMask = true;
    Published<OptionalImage>& mask = film ? filmMaskCIImage : colorMaskCIImage;
    // An existing mask is kept, so switching back resumes the earlier paint. Without an extent, no
    // mask is created.
    if (!mask.get() && extent) mask = imaging::constantColor(imaging::Color(0, 0, 0, 1)).cropped(*extent);
}
