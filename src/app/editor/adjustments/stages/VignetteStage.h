#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Darkens towards the corners; the radius follows the photo's long side.
struct VignetteStage {
    static constexpr const char* name = "Vignette";
    static constexpr bool readsNeighbours = false;

    double vignette = 0;

    static VignetteStage from(const ColorAdjustments& a) { return {a.vignette}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
