#pragma once
#include "app/editor/adjustments/stages/LightOverlay.h"

// A flare, bokeh discs or a glow over the photo, placed and sized relative
// to its extent.
struct LightOverlayStage {
    static constexpr const char* name = "Light overlay";
    static constexpr bool readsNeighbours = false;

    LightOverlay overlay;

    static LightOverlayStage from(const ColorAdjustments& a) { return {LightOverlay::from(a)}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
