#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/brush/FloodRaster.h"

#include "platform/imaging/RenderContext.h"
#include "platform/vision/ColorRegion.h"

#include <algorithm>
#include <cmath>

// The colour flood behind the paint bucket and the magic wand: the image is
// rendered once to 8-bit RGBA and its red, green and blue bytes are flooded.
// The whole matching region is taken, however large.

using namespace imaging;

std::optional<FloodMask> StudioBrushEngine::buildFloodMask(const Image& image, QPointF at, float tolerance,
                                                           bool contiguous, bool antiAlias) const {
    const Rect e = image.extent().integral();
    if (e.isEmpty() || !e.isFinite() || !(e.width > 1) || !(e.height > 1)) return std::nullopt;
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return std::nullopt;
    // A point off the image renders nothing.
    const auto [width, height] = RenderContext::renderSize(e);
    const double column = std::round(at.x()) - e.minX(), row = std::round(at.y()) - e.minY();
    if (column < 0 || row < 0 || column >= width || row >= height) return std::nullopt;
    const std::optional<vision::FloodBitmap> bitmap = FloodRaster::render(image, *context_);
    if (!bitmap) return std::nullopt;
    return FloodRaster::flood(*bitmap, e, at, tolerance, contiguous, antiAlias);
}
