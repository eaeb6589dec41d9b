/*
 * Sharpens luminance by the sharpness value passed through unscaled, unlike clarity's 0.015
 * factor; near-zero values skip the pass.
 */
#include "app/editor/adjustments/stages/SharpenStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

bool SharpenStage::isActive() const { return sharpness > 0.001; }

imaging::Image SharpenStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    return stages::orInput(imaging::sharpenLuminance(x, sharpness), x);
}
