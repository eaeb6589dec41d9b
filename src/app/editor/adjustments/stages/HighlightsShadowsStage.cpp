#include "app/editor/adjustments/stages/HighlightsShadowsStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>

bool HighlightsShadowsStage::isActive() const { return std::fabs(highlights) > 0.001 || std::fabs(shadows) > 0.001; }

imaging::Image HighlightsShadowsStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    // Only positive values pull highlights down; an unusable number changes nothing.
    const double highlight = std::isnan(highlights) ? 1.0 : std::clamp(1 - highlights, 0.0, 1.0);
    const double shadow = std::isnan(shadows) ? 0.0 : shadows;
    // Radius 0: the per-pixel form, which is what lets this stage run on a scaled copy.
    return stages::orInput(imaging::highlightShadowAdjust(x, highlight, shadow), x);
}
