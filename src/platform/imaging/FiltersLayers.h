#pragma once
#include "platform/imaging/Image.h"

#include <vector>

namespace imaging {

// `layers` composited source-over onto `background` one after another, the
// first lowest: the same pixels as nesting sourceOverCompositing, but each
// layer is evaluated and blended only inside its own extent, so many small
// layers over a large region cost their own areas. Extent = union.
Image sourceOverLayers(const std::vector<Image>& layers, const Image& background);

}  // namespace imaging
