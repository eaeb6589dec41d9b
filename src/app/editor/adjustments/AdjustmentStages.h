#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

#include <span>

// One step of the adjustment pipeline, as data. Each stage lives in its own
// file under stages/ with its slice of the record; the table in
// AdjustmentStages.cpp lists them in the order ImageProcessingManager applies them.
struct AdjustmentStage {
    const char* name;
    // The result depends on the pixel grid: the stage reads neighbouring
    // pixels (sharpening, blur) or draws at a fixed pixel size (grain, star
    // rays). Scaling the photo first would change its picture, so it has to
    // see the full-size image.
    bool readsNeighbours;
    // Whether the record's values are outside the stage's neutral zone; when
    // they are not, apply hands back its input recipe.
    bool (*isActive)(const ColorAdjustments& adjustments);
    imaging::Image (*apply)(const imaging::Image& input, const ColorAdjustments& adjustments);
};

// Every stage, in pipeline order.
std::span<const AdjustmentStage> adjustmentStages();

// True when a stage that reads neighbouring pixels is active for the record:
// the adjusted image must be rendered at full size before it is scaled down.
bool readsNeighbouringPixels(const ColorAdjustments& adjustments);
