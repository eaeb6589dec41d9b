#pragma once
#include "platform/imaging/Image.h"

#include <QRectF>

#include <optional>

namespace imaging {
class RenderContext;
}

// The bounding box of a selection mask, found on a sparse grid of samples.
namespace MaskBoundsScan {

// The step between samples for a w × h bitmap: about 64 samples along the
// shorter side, at least 1.
int samplingStep(int width, int height);

// Normalized bounds (top-left origin) of the samples of `mask` over the whole
// pixels of `over` whose coverage (alpha × the largest of red, green, blue)
// exceeds 0.2: columns 0, s, 2s… and rows 0, s, 2s… from the top, width and
// height at least 0.01. Only the sampled rows are rendered. None when the
// area is under 2 pixels either way, nothing renders or no sample is covered.
std::optional<QRectF> scan(const imaging::Image& mask, const imaging::Rect& over, const imaging::RenderContext& context);

}  // namespace MaskBoundsScan
