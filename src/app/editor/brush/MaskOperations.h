#pragma once
// The film and colour masks that limit the live adjustments: painting them,
// their canvas overlay, baking the adjustments through them and clearing them.

#include <QPointF>

class ImageEditorViewModel;
class OptionalBitmap;

namespace MaskOps {

// One soft white dab into the film mask (film toggle on), else the colour mask.
void paintAdjustmentMask(ImageEditorViewModel& editor, QPointF at);
// The combined mask as a translucent red picture for the canvas; none when
// neither the overlay nor a toggle is on, or no mask exists.
OptionalBitmap adjustmentMaskOverlayImage(const ImageEditorViewModel& editor);
// Bakes the adjustments through the masks the preview shows, then removes both.
void applyMaskedFilm(ImageEditorViewModel& editor);
void clearAdjustmentMasks(ImageEditorViewModel& editor);

}  // namespace MaskOps
