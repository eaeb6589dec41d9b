/*
 * Luminance sharpening for the clarity control, at either the slider's strength or a fixed one.
 */
#include "app/editor/adjustments/stages/ClarityStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <cmath>

bool ClarityStage::isActive() const { return std::fabs(clarity) > 0.001 || clarityFeel; }

imaging::Image ClarityStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    // Strength is clarity × 0.015, so a slider of 100 gives 1.5, and clarityFeel fixes 0.525, as a
    // slider of 35 would.
    return stages::orInput(imaging::sharpenLuminance(x, clarityFeel ? 0.525 : clarity * 0.015), x);
}
