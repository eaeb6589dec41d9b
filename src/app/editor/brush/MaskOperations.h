#pragma once
// The film and colour masks that limit the live adjustments: painting them,
// their canvas overlay, baking the adjustments through them and clearing them.

#include "app/editor/adjustments/MasksPart.h"

#include <QPointF>

class ImageEditorViewModel;
class OptionalBitmap;

namespace MaskOps {

// Paints the film or colour mask from now on (MasksPart::startPainting), and
// stores a new empty mask's tiles on a worker, so the first dab renders only
// its own tiles instead of the whole photo's.
void startPaintingMask(ImageEditorViewModel& editor, MasksPart::Kind kind);
// One soft white dab into the film mask (film toggle on), else the colour mask.
void paintAdjustmentMask(ImageEditorViewModel& editor, QPointF at);
// The combined mask as a translucent red picture for the canvas; none when
// neither the overlay nor a toggle is on, or no mask exists.
OptionalBitmap adjustmentMaskOverlayImage(const ImageEditorViewModel& editor);
// Bakes the adjustments through the masks the preview shows, then removes both.
void applyMaskedFilm(ImageEditorViewModel& editor);
void clearAdjustmentMasks(ImageEditorViewModel& editor);

}  // namespace MaskOps
