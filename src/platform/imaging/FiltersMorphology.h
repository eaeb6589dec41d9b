#pragma once
#include "platform/imaging/Image.h"

// Grows or shrinks bright areas over a disc. Outside the image counts as
// transparent, so callers that want firm borders pass a clamped image and
// crop. The extent grows by the radius (in whole pixels) on every side; a
// radius below 0.5, or one that is not finite, gives the input back.
namespace imaging {

// Each premultiplied component becomes its maximum over the disc of
// `radius` pixels (rounded to whole pixels) around the pixel. Default 0.
Image morphologyMaximum(const Image& image, double radius = 0);

// The same with the minimum.
Image morphologyMinimum(const Image& image, double radius = 0);

}  // namespace imaging
