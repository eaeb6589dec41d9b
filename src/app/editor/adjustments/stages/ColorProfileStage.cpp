/*
 * Applies one of two fixed colour-controls settings chosen by the profile number, and leaves the
 * photo alone for any other value.
 */
#include "app/editor/adjustments/stages/ColorProfileStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

using stages::orInput;

bool ColorProfileStage::isActive() const { return colorProfile == 1 || colorProfile == 2; }

imaging::Image ColorProfileStage::apply(const imaging::Image& x) const {
    switch (colorProfile) {
    // Profile 2 raises saturation more (1.22 against 1.05) and contrast less (1.04 against 1.08).
    case 1: return orInput(imaging::colorControls(x, 1.05, 0, 1.08), x).cropped(x.extent());
    case 2: return orInput(imaging::colorControls(x, 1.22, 0, 1.04), x).cropped(x.extent());
    default: return x;
    }
}
