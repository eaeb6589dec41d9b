#pragma once
// The sizes of a photo frame: margins and decoration thickness computed from
// the photo's size, so a frame looks the same at every resolution, with a
// minimum in pixels so that small photos keep a visible frame.

#include "app/editor/frames/PhotoFrameStyle.h"
#include "platform/imaging/Geometry.h"

struct FrameMetrics {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double thickness = 0;  // t, the unit of every decoration
};

// A frame laid out around a photo of a given size, in canvas pixels (y up).
struct FrameLayout {
    FrameMetrics metrics;
    int canvasWidth = 0;   // integer part of width + left + right
    int canvasHeight = 0;  // integer part of height + top + bottom
    // Where the photo lies: at whole pixels, so it is copied, not resampled.
    imaging::Rect photoRect;

    imaging::Rect canvasRect() const { return imaging::Rect(0, 0, canvasWidth, canvasHeight); }
};

namespace FrameGeometry {

// The largest side a framed photo may have; the editor keeps nothing larger.
constexpr double maxCanvasSide = 30000;

FrameMetrics metrics(PhotoFrameStyle style, double width, double height);
FrameLayout layout(PhotoFrameStyle style, double width, double height);
// False when the framed canvas would have a side above maxCanvasSide.
bool fitsLimit(const FrameLayout& layout);

}  // namespace FrameGeometry
