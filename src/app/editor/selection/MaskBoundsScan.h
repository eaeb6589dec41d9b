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

// The covered samples of that grid as pixel columns and rows from the top
// left of `over`; none covered while maxColumn < 0.
struct Samples {
    int minColumn = 0, maxColumn = -1, minRow = 0, maxRow = -1;
    bool any() const { return maxColumn >= 0; }
    Samples united(const Samples& other) const;
};

// The covered samples of the grid over `over` that lie inside `area` (the
// same grid, so a mask that only grows keeps its earlier samples and a
// change confined to `area` needs only that area scanned again). None when
// `over` is under 2 pixels either way or nothing renders.
std::optional<Samples> scanSamples(const imaging::Image& mask, const imaging::Rect& over, const imaging::Rect& area,
                                   const imaging::RenderContext& context);

// The bounds scan() gives for these samples of a grid over `over`; none when no sample is covered.
std::optional<QRectF> bounds(const Samples& samples, const imaging::Rect& over);

}  // namespace MaskBoundsScan
