/*
 * Vignettes with the record's intensity and a radius of half the longer side, so a 2000 by 1500
 * photo gets a radius of 1000.
 */
#include "app/editor/adjustments/stages/VignetteStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <algorithm>

bool VignetteStage::isActive() const { return vignette > 0.001; }

imaging::Image VignetteStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    const imaging::Rect e = x.extent();
    return stages::orInput(imaging::vignette(x, vignette, 0.5 * std::max(e.width, e.height)), x);
}
