#pragma once
// Inside the brush engine: one dab as its kernels see it, and the kernels
// the tool descriptors name.

#include "app/editor/brush/StudioBrushEngine.h"

struct BrushDabInput {
    const StudioBrushEngine& engine;
    const imaging::Image& image;
    imaging::Rect extent;  // of the image
    QPointF at;
    double r;  // radius, at least 2
    double h;  // hardness, 0.05…1
    double s;  // strength, 0.05…1
    double hardnessPercent;  // as given (not a number: 5), for patch and clone
    double strengthPercent;
    const BrushDabSettings& settings;  // finite where a render or a conversion reads it
};

using BrushDabKernel = BrushDabResult (*)(const BrushDabInput&);

namespace BrushDabKernels {


// Paint and its relatives.
BrushDabResult draw(const BrushDabInput& dab);
BrushDabResult paint(const BrushDabInput& dab);
BrushDabResult paintBucket(const BrushDabInput& dab);
BrushDabResult mixerBrush(const BrushDabInput& dab);
BrushDabResult scatter(const BrushDabInput& dab);
BrushDabResult gradientFill(const BrushDabInput& dab);

// The colour of the scatter brush's stamp `index`: with a hue range above 1
// degree, red moves by ((index mod 7) − 3) / 3 × range / 360, green by half
// that the other way and blue by three tenths of it, each held to 0…1.
RGBAColor scatterStampColor(const RGBAColor& paint, int index, double hueRange);

// Tone, white and the stroke-following dabs.
BrushDabResult eraser(const BrushDabInput& dab);
BrushDabResult dodge(const BrushDabInput& dab);
BrushDabResult burn(const BrushDabInput& dab);
BrushDabResult sharpen(const BrushDabInput& dab);
BrushDabResult sponge(const BrushDabInput& dab);
BrushDabResult bloom(const BrushDabInput& dab);
BrushDabResult smudge(const BrushDabInput& dab);
BrushDabResult history(const BrushDabInput& dab);

}  // namespace BrushDabKernels
