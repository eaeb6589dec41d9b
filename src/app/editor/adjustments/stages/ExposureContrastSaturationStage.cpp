#include "app/editor/adjustments/stages/ExposureContrastSaturationStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <cmath>

using stages::orInput;

// At neutral values the colour controls hand back their input, so the default
// record costs no pass at all.
bool ExposureContrastSaturationStage::isActive() const {
    return saturation != 1 || contrast != 1 || std::fabs(exposure) > 0.001;
}

imaging::Image ExposureContrastSaturationStage::apply(const imaging::Image& x) const {
    const imaging::Image cc = orInput(imaging::colorControls(x, saturation, 0, contrast), x);
    if (!(std::fabs(exposure) > 0.001))
        return cc;
    return orInput(imaging::exposureAdjust(cc, exposure), cc);
}
