#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Inverts everything before it, overlays and grain included.
struct NegativeStage {
    static constexpr const char* name = "Negative";
    static constexpr bool readsNeighbours = false;

    bool negative = false;

    static NegativeStage from(const ColorAdjustments& a) { return {a.negative}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
