/*
 * Runs up to four colour-panel steps in turn, each fed the previous step's output and skipped
 * while its slider is near zero. A step whose filter yields nothing passes its input on.
 */
#include "app/editor/adjustments/stages/ColorPanelStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <cmath>

using stages::orInput;

bool ColorPanelStage::isActive() const {
    return std::fabs(brighten) > 0.001 || std::fabs(darken) > 0.001 || std::fabs(deepen) > 0.001 ||
           std::fabs(vibrance) > 0.001 || vibranceProxy;
}

imaging::Image ColorPanelStage::apply(const imaging::Image& x) const {
    using namespace imaging;
    Image y = x;
    // Brighten and darken map 100 to ±2 EV, and both can act at once.
    if (std::fabs(brighten) > 0.001)
        y = orInput(exposureAdjust(y, brighten * 0.02), y);
    if (std::fabs(darken) > 0.001)
        y = orInput(exposureAdjust(y, darken * -0.02), y);
    // Deepen 100 gives saturation 1.3 and contrast 1.5.
    if (std::fabs(deepen) > 0.001)
        y = orInput(colorControls(y, 1 + deepen * 0.003, 0, 1 + deepen * 0.005), y);
    // The proxy fixes 0.4, while the slider maps 100 to 1.
    if (std::fabs(vibrance) > 0.001 || vibranceProxy)
        y = orInput(imaging::vibrance(y, vibranceProxy ? 0.4 : vibrance * 0.01), y);
    return y;
}
