/*
 * Finds a mask's bounding box by rendering only every s-th pixel row, one strip at a time into a
 * reused buffer, and testing every s-th column. scanSamples may be confined to an area while
 * keeping the grid aligned to `over`. Results from separate areas can therefore be merged with
 * united, and bounds turns the merged samples into a normalized rectangle.
 */
#include "app/editor/selection/MaskBoundsScan.h"

#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace MaskBoundsScan {

// Example: 1000 × 300 gives 300 / 64 = 4; 50 × 50 gives max(50, 64) / 64 = 1.
int samplingStep(int width, int height) { return std::max(std::min(width, height), 64) / 64; }

Samples Samples::united(const Samples& other) const {
    // An empty Samples (maxColumn −1) is the identity, so its zero minima never leak into the
    // union.
    if (!any()) return other;
    if (!other.any()) return *this;
    return {std::min(minColumn, other.minColumn), std::max(maxColumn, other.maxColumn), std::min(minRow, other.minRow),
            std::max(maxRow, other.maxRow)};
}

std::optional<Samples> scanSamples(const imaging::Image& mask, const imaging::Rect& over, const imaging::Rect& area,
                                   const imaging::RenderContext& context) {
    const imaging::Rect r = over.integral();
    if (r.isEmpty() || !r.isFinite()) return std::nullopt;
    const auto [w, h] = imaging::RenderContext::renderSize(r);
    if (w < 2 || h < 2) return std::nullopt;
    const int s = samplingStep(w, h);
    Samples found;
    const imaging::Rect a = area.integral().intersected(r);
    if (a.isEmpty() || !a.isFinite()) return found;
    // The area in columns and rows from the top left, widened to whole samples.
    const int left = int(a.minX() - r.minX()), right = int(a.maxX() - r.minX());
    const int top = int(r.maxY() - a.maxY()), bottom = int(r.maxY() - a.minY());
    // Rounds up to the grid: left 10 with s 4 starts at column 12.
    const int firstColumn = (left + s - 1) / s * s, firstRow = (top + s - 1) / s * s;
    // An area lying wholly between grid lines returns no samples rather than none.
    if (firstColumn >= right || firstRow >= bottom) return found;
    const int span = right - firstColumn;
    // Coverage above 0.2: premultiplied bytes above 51.
    constexpr int kThreshold = 51;
    std::vector<std::uint8_t> row(std::size_t(span) * 4);
    for (int y = firstRow; y < bottom; y += s) {
        // Row y from the top is the pixel row just below maxY − y.
        const imaging::Rect strip(r.minX() + firstColumn, r.maxY() - y - 1, span, 1);
        // One failed strip fails the whole scan instead of returning partial bounds.
        if (!context.renderInto(mask, strip, PixelBuffer::Format::RGBA8, true, row.data(), span, 1, row.size()))
            return std::nullopt;
        for (int x = firstColumn; x < right; x += s) {
            const std::uint8_t* p = row.data() + std::size_t(x - firstColumn) * 4;
            if (std::max({p[0], p[1], p[2]}) <= kThreshold) continue;
            found = found.united({x, x, y, y});
        }
    }
    return found;
}

std::optional<QRectF> bounds(const Samples& samples, const imaging::Rect& over) {
    if (!samples.any()) return std::nullopt;
    const auto [w, h] = imaging::RenderContext::renderSize(over.integral());
    if (w < 2 || h < 2) return std::nullopt;
    // Example: w 200 with samples in columns 20 to 60 gives x 0.1, width 0.2. A single sample
    // gives width 0, which is raised to 0.01. Up to s − 1 covered pixels beyond the last sample
    // are not counted.
    return QRectF(double(samples.minColumn) / w, double(samples.minRow) / h,
                  std::max(double(samples.maxColumn - samples.minColumn) / w, 0.01),
                  std::max(double(samples.maxRow - samples.minRow) / h, 0.01));
}

std::optional<QRectF> scan(const imaging::Image& mask, const imaging::Rect& over, const imaging::RenderContext& context) {
    const std::optional<Samples> samples = scanSamples(mask, over, over, context);
    return samples ? bounds(*samples, over) : std::nullopt;
}

}  // namespace MaskBoundsScan
