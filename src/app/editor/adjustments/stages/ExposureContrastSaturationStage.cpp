#include "app/editor/adjustments/stages/ExposureContrastSaturationStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <cmath>

using stages::orInput;

// The colour controls always run, so the default record costs one pass.
bool ExposureContrastSaturationStage::isActive() const { return true; }

imaging::Image ExposureContrastSaturationStage::apply(const imaging::Image& x) const {
    const imaging::Image cc = orInput(imaging::colorControls(x, saturation, 0, contrast), x);
    if (!(std::fabs(exposure) > 0.001))
        return cc;
    return orInput(imaging::exposureAdjust(cc, exposure), cc);
}
