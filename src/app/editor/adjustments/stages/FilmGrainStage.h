#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Monochrome noise, one value per pixel, soft-lit over the photo.
struct FilmGrainStage {
    static constexpr const char* name = "Film grain";
    static constexpr bool readsNeighbours = true;

    double filmGrain = 0;

    static FilmGrainStage from(const ColorAdjustments& a) { return {a.filmGrain}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
