#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Gaussian blur, edges repeated outward so the border keeps its colour.
struct BlurStage {
    static constexpr const char* name = "Blur";
    static constexpr bool readsNeighbours = true;

    double blur = 0;  // radius, pixels

    static BlurStage from(const ColorAdjustments& a) { return {a.blur}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
