#pragma once
#include "platform/imaging/Image.h"

// Halftone screens: black-and-white prints of the image's perceptual luma L
// through a periodic pattern s (a cosine of period `width` pixels between
// q ÷ 2 and 1 − q ÷ 2, q = 1 − sharpness): each pixel is clamp(½ + (L − s) ÷ q)
// grey, so sharpness 1 gives hard ink, lower values soften it, and white
// stays white and black black. Alpha and the extent are kept; a width below
// 1 or a parameter that is not finite gives the input back.
namespace imaging {

// Straight lines at `angle` radians (counter-clockwise from the x axis), one
// of them through `center`. Defaults: centre (150, 150), angle 0, width 6, sharpness 0.7.
Image lineScreen(const Image& image, Point center = {150, 150}, double angle = 0, double width = 6,
                 double sharpness = 0.7);

// Rings about `center`. Defaults: centre (150, 150), width 6, sharpness 0.7.
Image circularScreen(const Image& image, Point center = {150, 150}, double width = 6, double sharpness = 0.7);

}  // namespace imaging
