#pragma once
#include "platform/imaging/Image.h"

// Blurs along a direction: a straight line or rays from a centre. Outside
// the image counts as transparent, so callers that want firm borders pass a
// clamped image and crop.
namespace imaging {

// The plain mean along a line of 2 × radius + 1 pixels (radius rounded to
// whole pixels) through the pixel, at `angle` radians counter-clockwise from
// the x axis. The extent grows by the radius on every side. Defaults:
// radius 20, angle 0; a radius below 0.5 gives the input back.
Image motionBlur(const Image& image, double radius = 20, double angle = 0);

// Blurs along the rays from `center`, as when zooming while exposing: a
// pixel at distance d from the centre is the mean of the input along the
// ray from it towards the centre, over amount percent of d (so the streaks
// grow with the distance and the centre stays sharp). The extent is the
// input's. Defaults: centre (150, 150), amount 20; an amount of 0 or less
// gives the input back.
Image zoomBlur(const Image& image, Point center = {150, 150}, double amount = 20);

}  // namespace imaging
