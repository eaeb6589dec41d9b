#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// The colour panel's clarity: luminance sharpening over a neighbourhood.
struct ClarityStage {
    static constexpr const char* name = "Clarity";
    static constexpr bool readsNeighbours = true;

    double clarity = 0;        // 0...100
    bool clarityFeel = false;  // a fixed strength instead of the slider's

    static ClarityStage from(const ColorAdjustments& a) { return {a.clarity, a.clarityFeel}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
