#pragma once
#include "platform/imaging/Image.h"

// Smoothing filters over a neighbourhood. Those that keep their input's
// extent judge edge pixels against repeated edge pixels, as the engine's
// other such filters do, so a border neither darkens nor turns transparent.
namespace imaging {

// Reduces noise below a threshold and sharpens above it. Each pixel is
// compared with a 3 × 3 local blur of itself: where their perceptual
// luminances differ by at most `noiseLevel` (0…1) the difference counts as
// noise and the blur is taken; from twice the level on it counts as an edge
// and is sharpened by `sharpness` (out = in + sharpness × (in − blur));
// between the two the results are mixed. The extent is kept.
Image noiseReduction(const Image& image, double noiseLevel = 0.02, double sharpness = 0.4);

// The median of each component over the pixel's 3 × 3 neighbourhood. The
// extent is kept.
Image medianFilter(const Image& image);

// The plain mean over a disc: every pixel whose centre lies within `radius`
// of the pixel's centre weighs the same, and outside the image counts as
// transparent, as for the Gaussian blur. The extent grows by the radius (in
// whole pixels) on every side; a radius below 0.5 gives the input back.
Image discBlur(const Image& image, double radius = 8);

}  // namespace imaging
