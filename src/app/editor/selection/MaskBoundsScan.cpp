#include "app/editor/selection/MaskBoundsScan.h"

#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace MaskBoundsScan {

int samplingStep(int width, int height) { return std::max(std::min(width, height), 64) / 64; }

std::optional<QRectF> scan(const imaging::Image& mask, const imaging::Rect& over, const imaging::RenderContext& context) {
    const imaging::Rect r = over.integral();
    if (r.isEmpty() || !r.isFinite()) return std::nullopt;
    const auto [w, h] = imaging::RenderContext::renderSize(r);
    if (w < 2 || h < 2) return std::nullopt;
    const int s = samplingStep(w, h);
    // Coverage above 0.2: premultiplied bytes above 51.
    constexpr int kThreshold = 51;
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    int minCol = w, maxCol = -1, minRow = h, maxRow = -1;
    for (int y = 0; y < h; y += s) {
        // Row y from the top is the pixel row just below maxY − y.
        const imaging::Rect strip(r.minX(), r.maxY() - y - 1, w, 1);
        if (!context.renderInto(mask, strip, PixelBuffer::Format::RGBA8, true, row.data(), w, 1, row.size()))
            return std::nullopt;
        for (int x = 0; x < w; x += s) {
            const std::uint8_t* p = row.data() + std::size_t(x) * 4;
            if (std::max({p[0], p[1], p[2]}) <= kThreshold) continue;
            minCol = std::min(minCol, x);
            maxCol = std::max(maxCol, x);
            minRow = std::min(minRow, y);
            maxRow = std::max(maxRow, y);
        }
    }
    if (maxCol < 0) return std::nullopt;
    return QRectF(double(minCol) / w, double(minRow) / h, std::max(double(maxCol - minCol) / w, 0.01),
                  std::max(double(maxRow - minRow) / h, 0.01));
}

}  // namespace MaskBoundsScan
