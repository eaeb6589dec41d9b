#pragma once
#include "app/editor/adjustments/stages/LightOverlay.h"

// The light overlay's star style: a star shine whose rays keep a fixed pixel
// width, so it is drawn on the full-size photo.
struct StarOverlayStage {
    static constexpr const char* name = "Star overlay";
    static constexpr bool readsNeighbours = true;

    LightOverlay overlay;

    static StarOverlayStage from(const ColorAdjustments& a) { return {LightOverlay::from(a)}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
