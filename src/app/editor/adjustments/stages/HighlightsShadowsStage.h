#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Pulls highlights down and lifts (or deepens) shadows, pixel by pixel.
struct HighlightsShadowsStage {
    static constexpr const char* name = "Highlights and shadows";
    static constexpr bool readsNeighbours = false;

    double highlights = 0;
    double shadows = 0;

    static HighlightsShadowsStage from(const ColorAdjustments& a) { return {a.highlights, a.shadows}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
