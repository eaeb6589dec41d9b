#pragma once
#include "platform/imaging/Image.h"

#include <array>

// Tone and hue filters on sRGB-encoded, un-premultiplied colour (plain values
// when the render is not colour-managed), as colorControls works.
namespace imaging {

// A smooth curve through five points (x, y), applied to red, green and blue
// alike. The curve is a monotone cubic spline: between two neighbouring
// points it never leaves the range of their y values, so it does not
// overshoot. Points are taken in order of x (points sharing an x keep the
// first); inputs before the first point or after the last take that point's
// y. Outputs are clamped to 0...1. Points that are not finite fall back to
// the identity curve's point of the same index.
Image toneCurve(const Image& image, const std::array<Point, 5>& points);

// The identity curve's points: (0, 0), (0.25, 0.25) … (1, 1).
std::array<Point, 5> identityToneCurvePoints();

// The curve of toneCurve evaluated at x (for tests and previews).
double toneCurveValue(const std::array<Point, 5>& points, double x);

// Turns every colour about the grey axis by `angle` radians, keeping each
// pixel's luminance: greys stay put, and a full turn (2π) is the identity.
// Positive angles raise the hue (red towards yellow and green).
// 0 (or an angle that is not finite) returns the image itself.
Image hueAdjust(const Image& image, double angle);

}  // namespace imaging
