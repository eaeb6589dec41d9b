#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Luminance sharpening over a small neighbourhood.
struct SharpenStage {
    static constexpr const char* name = "Sharpen";
    static constexpr bool readsNeighbours = true;

    double sharpness = 0;

    static SharpenStage from(const ColorAdjustments& a) { return {a.sharpness}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
