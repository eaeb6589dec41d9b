#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// White balance from the neutral 6500 K to the record's white point and tint.
struct TemperatureTintStage {
    static constexpr const char* name = "Temperature and tint";
    static constexpr bool readsNeighbours = false;

    double temperature = 6500;  // kelvin
    double tint = 0;

    static TemperatureTintStage from(const ColorAdjustments& a) { return {a.temperature, a.tint}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
