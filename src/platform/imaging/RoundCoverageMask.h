#pragma once
#include "platform/imaging/Image.h"

namespace imaging {

// A round mask (white at the coverage, premultiplied, the same in every
// colour space): coverage `peak` within `inner` of the centre, falling
// linearly to 0 at `outer`, nothing beyond. The same pixels as a radial
// gradient from white at alpha `peak` to clear, but bounded to the outer
// radius's square and cheap per pixel: the brushes' dab mask. Unusable
// numbers (not finite, outer radius not positive) give the empty image.
Image roundCoverageMask(Point center, double inner, double outer, double peak);

}  // namespace imaging
