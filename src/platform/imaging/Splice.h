#pragma once
#include "platform/imaging/Image.h"

#include <vector>

namespace imaging {

// `base` with each patch in its place: inside a patch's pixels the result is
// the patch (not composited), elsewhere the base. Only what shows is
// evaluated, so a small patch over a large image costs its own area, and a
// large picture assembled from a few bitmaps around a photo evaluates the
// photo only where no bitmap covers it. Patches should not overlap; where
// they do, the later one wins. Extent: the base's.
Image spliced(const Image& base, const std::vector<Image>& patches);

}  // namespace imaging
