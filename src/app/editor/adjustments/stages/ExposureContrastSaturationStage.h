#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// Colour controls (saturation, contrast), then exposure in EV stops.
struct ExposureContrastSaturationStage {
    static constexpr const char* name = "Exposure, contrast, saturation";
    static constexpr bool readsNeighbours = false;

    double exposure = 0;
    double contrast = 1;
    double saturation = 1;

    static ExposureContrastSaturationStage from(const ColorAdjustments& a) {
        return {a.exposure, a.contrast, a.saturation};
    }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
