#include "app/editor/brush/StudioBrushEngine.h"

#include "platform/imaging/CoverageMask.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/vision/ColorRegion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

// The colour flood behind the paint bucket and the magic wand: the image is
// rendered once to 8-bit RGBA and its red, green and blue bytes are flooded.
// The whole matching region is taken, however large.

using namespace imaging;

std::optional<FloodMask> StudioBrushEngine::buildFloodMask(const Image& image, QPointF at, float tolerance,
                                                           bool contiguous, bool antiAlias) const {
    const Rect e = image.extent().integral();
    if (e.isEmpty() || !e.isFinite() || !(e.width > 1) || !(e.height > 1)) return std::nullopt;
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return std::nullopt;
    const auto [width, height] = RenderContext::renderSize(e);
    if (width <= 1 || height <= 1) return std::nullopt;
    // Nearest pixel, halves away from zero; the extent's corner is whole.
    const double column = std::round(at.x()) - e.minX(), row = std::round(at.y()) - e.minY();
    if (column < 0 || row < 0 || column >= width || row >= height) return std::nullopt;

    // 0…100 onto a per-channel step of 0…255, in single precision as the setting is.
    float step = tolerance * 2.55f;
    if (!(step >= 0)) step = 0;
    const int t = int(std::trunc(std::min(step, 255.0f)));

    // Rendered a strip of rows at a time into the flood's own RGB bytes, so
    // no whole RGBA copy of the image is ever held.
    auto bitmap = vision::FloodBitmap::allocate(width, height);
    if (!bitmap) return std::nullopt;
    constexpr int kStripRows = 256;
    std::vector<std::uint8_t> strip;
    try {
        strip.resize(std::size_t(width) * 4 * std::size_t(std::min(kStripRows, height)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        // Bitmap rows run top-down: these are the `rows` rows below e.maxY() - top.
        const Rect band(e.minX(), e.maxY() - top - rows, width, rows);
        if (!context_->renderInto(image, band, PixelBuffer::Format::RGBA8, true, strip.data(), width, rows,
                                  std::size_t(width) * 4) ||
            !bitmap->putRGBARows(strip.data(), std::size_t(width) * 4, top, rows))
            return std::nullopt;
    }
    std::vector<std::uint8_t>().swap(strip);
    // The seed's row counts from the bottom.
    const auto region = bitmap->flood(int(column), height - 1 - int(row), t, contiguous);
    bitmap.reset();
    if (!region) return std::nullopt;

    const QRect bounds(region->left, region->top, region->boundsWidth, region->boundsHeight);
    Image mask = coverageMask(region->bytes, width, height,
                              region->offset, region->stride)
                     .transformed(AffineTransform::translation(e.minX(), e.minY()));
    if (antiAlias) mask = gaussianBlur(mask.clampedToExtent(), 1.2).cropped(e);
    return FloodMask{mask, bounds};
}
