#include "app/editor/adjustments/stages/BlurStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

bool BlurStage::isActive() const { return blur > 0.05; }

imaging::Image BlurStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    // Edge pixels are repeated outward first, so the border does not fade to transparent.
    return stages::orInput(imaging::gaussianBlur(x.clampedToExtent(), blur), x).cropped(x.extent());
}
