#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// The named colour panel's brighten, darken, deepen and vibrance, in that order.
struct ColorPanelStage {
    static constexpr const char* name = "Colour panel";
    static constexpr bool readsNeighbours = false;

    double brighten = 0;  // 0...100
    double darken = 0;
    double deepen = 0;
    double vibrance = 0;
    bool vibranceProxy = false;  // a fixed vibrance instead of the slider's

    static ColorPanelStage from(const ColorAdjustments& a) {
        return {a.brighten, a.darken, a.deepen, a.vibrance, a.vibranceProxy};
    }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
