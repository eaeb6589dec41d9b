/*
 * Shifts white balance from a fixed neutral of 6500 K and zero tint to the record's values. It is
 * skipped while the temperature is within 1 K of 6500 and the tint within 0.01 of zero.
 */
#include "app/editor/adjustments/stages/TemperatureTintStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <cmath>

bool TemperatureTintStage::isActive() const { return std::fabs(temperature - 6500) > 1 || std::fabs(tint) > 0.01; }

imaging::Image TemperatureTintStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    return stages::orInput(imaging::temperatureAndTint(x, {6500, 0}, {temperature, tint}), x);
}
