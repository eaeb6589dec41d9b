#include "app/editor/brush/FloodRaster.h"

#include "platform/imaging/CoverageMask.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

using namespace imaging;

namespace FloodRaster {

namespace {

bool usableExtent(const Rect& e) { return !e.isEmpty() && e.isFinite() && e.width > 1 && e.height > 1; }

// Bitmap rows first…first+count-1 (top-down) from the image, a strip at a
// time, so no whole RGBA copy is ever held.
bool putRows(vision::FloodBitmap& bitmap, const Image& image, const Rect& e, int first, int count,
             const RenderContext& context) {
    const int width = bitmap.width();
    constexpr int kStripRows = 256;
    std::vector<std::uint8_t> strip;
    try {
        strip.resize(std::size_t(width) * 4 * std::size_t(std::min(kStripRows, count)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int top = first; top < first + count; top += kStripRows) {
        const int rows = std::min(kStripRows, first + count - top);
        // Bitmap rows run top-down: these are the `rows` rows below e.maxY() - top.
        const Rect band(e.minX(), e.maxY() - top - rows, width, rows);
        if (!context.renderInto(image, band, PixelBuffer::Format::RGBA8, true, strip.data(), width, rows,
                                std::size_t(width) * 4) ||
            !bitmap.putRGBARows(strip.data(), std::size_t(width) * 4, top, rows))
            return false;
    }
    return true;
}

}  // namespace

std::optional<vision::FloodBitmap> render(const Image& image, const RenderContext& context) {
    const Rect e = image.extent().integral();
    if (!usableExtent(e)) return std::nullopt;
    const auto [width, height] = RenderContext::renderSize(e);
    if (width <= 1 || height <= 1) return std::nullopt;
    auto bitmap = vision::FloodBitmap::allocate(width, height);
    if (!bitmap || !putRows(*bitmap, image, e, 0, height, context)) return std::nullopt;
    return bitmap;
}

bool renderRows(vision::FloodBitmap& bitmap, const Image& image, const Rect& area, const RenderContext& context) {
    const Rect e = image.extent().integral();
    if (!usableExtent(e)) return false;
    const auto [width, height] = RenderContext::renderSize(e);
    if (width != bitmap.width() || height != bitmap.height()) return false;
    const Rect a = area.integral().intersected(e);
    if (a.isEmpty()) return true;
    const int first = std::clamp(int(e.maxY() - a.maxY()), 0, height);
    const int last = std::clamp(int(e.maxY() - a.minY()), first, height);
    return last == first || putRows(bitmap, image, e, first, last - first, context);
}

std::optional<FloodMask> flood(const vision::FloodBitmap& bitmap, const Rect& extent, QPointF at, float tolerance,
                               bool contiguous, bool antiAlias) {
    const Rect e = extent.integral();
    if (!usableExtent(e)) return std::nullopt;
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) return std::nullopt;
    const int width = bitmap.width(), height = bitmap.height();
    // Nearest pixel, halves away from zero; the extent's corner is whole.
    const double column = std::round(at.x()) - e.minX(), row = std::round(at.y()) - e.minY();
    if (column < 0 || row < 0 || column >= width || row >= height) return std::nullopt;

    // 0…100 onto a per-channel step of 0…255, in single precision as the setting is.
    float step = tolerance * 2.55f;
    if (!(step >= 0)) step = 0;
    const int t = int(std::trunc(std::min(step, 255.0f)));

    // The seed's row counts from the bottom.
    const auto region = bitmap.flood(int(column), height - 1 - int(row), t, contiguous);
    if (!region) return std::nullopt;

    const QRect bounds(region->left, region->top, region->boundsWidth, region->boundsHeight);
    Image mask = coverageMask(region->bytes, width, height, region->offset, region->stride)
                     .transformed(AffineTransform::translation(e.minX(), e.minY()));
    if (antiAlias) mask = gaussianBlur(mask.clampedToExtent(), 1.2).cropped(e);
    return FloodMask{mask, bounds};
}

Rect changedArea(const FloodMask& flood, const Rect& extent, bool antiAlias) {
    const Rect whole = extent.integral();
    const QRect box = flood.boundingPixelRectTopLeft;
    // The box is counted from the top left; the smoothed edge reaches a few pixels past it.
    return Rect(whole.minX() + box.x(), whole.maxY() - box.y() - box.height(), box.width(), box.height())
        .insetBy(antiAlias ? -4 : 0, antiAlias ? -4 : 0)
        .intersected(whole);
}

}  // namespace FloodRaster
