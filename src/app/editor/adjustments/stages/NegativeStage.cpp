/*
 * Inverts the colours while the negative flag is set, and keeps the input if the inversion yields
 * nothing.
 */
#include "app/editor/adjustments/stages/NegativeStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

bool NegativeStage::isActive() const { return negative; }

imaging::Image NegativeStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    return stages::orInput(imaging::colorInvert(x), x);
}
