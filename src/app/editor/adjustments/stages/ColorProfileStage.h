#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// A mild (1) or vivid (2) profile; other values leave the photo.
struct ColorProfileStage {
    static constexpr const char* name = "Colour profile";
    static constexpr bool readsNeighbours = false;

    std::int64_t colorProfile = 0;

    static ColorProfileStage from(const ColorAdjustments& a) { return {a.colorProfile}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
