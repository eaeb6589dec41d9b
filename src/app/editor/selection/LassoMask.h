#pragma once
#include "platform/imaging/Image.h"

#include <QPointF>

#include <optional>
#include <vector>

// The mask of a closed lasso path.
namespace LassoMask {

// The path through the normalized points (top-left origin), closed back to
// the first, filled with the non-zero winding rule into an 8-bit grey bitmap
// of max(1, ⌊W⌋) × max(1, ⌊H⌋) pixels of `extent`, edges antialiased. It
// comes back as opaque grey data at the extent's origin (grey 128 is coverage
// 0.5). None when the bitmap cannot be had.
std::optional<imaging::Image> rasterize(const std::vector<QPointF>& normalizedPoints, const imaging::Rect& extent);

}  // namespace LassoMask
