#include "app/editor/session/ScreenRender.h"

#include "app/editor/adjustments/AdjustmentStages.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <vector>

namespace ScreenRender {

namespace {
imaging::Image levelView(const imaging::TiledImage& tiles, double scale) {
    return scale < 1 ? tiles.imageAtScale(scale) : tiles.image();
}

// Screen frames render on their own threads, one band each, with a context
// that never fans out into the engine's pool: the pool takes one render at a
// time, and a frame must not wait behind a full-size preview render.
const imaging::RenderContext& screenContext() {
    static const imaging::RenderContext context(imaging::RenderOptions{false, true, 1});
    return context;
}

int bandCount(int rows) {
    // Bands of at least 64 rows; no more than the CPUs this process may use, at most 4.
    const int cpus = std::max(1, QThread::idealThreadCount());
    return std::clamp(rows / 64, 1, std::min(cpus, 4));
}
}  // namespace

QSize gridSize(const imaging::TiledImage& tiles, double scale) {
    if (tiles.isEmpty() || !(scale > 0)) return {};
    const imaging::Rect e = levelView(tiles, scale).extent();
    return {int(std::lround(e.width)), int(std::lround(e.height))};
}

bool applies(const ColorAdjustments& with, double scale) {
    return scale >= 1 || !readsNeighbouringPixels(with);
}

imaging::Image adjustedView(const ImageProcessingManager& processor, const imaging::TiledImage& tiles,
                            const ColorAdjustments& with, const std::optional<imaging::Image>& mask, double scale) {
    if (tiles.isEmpty() || !(scale > 0)) return {};
    const imaging::Image view = levelView(tiles, scale);
    imaging::Image output = processor.render(view, with);
    if (!mask) return output;
    const imaging::Image scaledMask =
        scale < 1 ? imaging::affineTransform(*mask, imaging::AffineTransform::scale(scale, scale)) : *mask;
    return imaging::crop(imaging::blendWithMask(output, view, scaledMask), view.extent());
}

bool renderRegion(const ImageProcessingManager& /*processor*/, const imaging::Image& view, const QRect& region,
                  QImage& target) {
    const imaging::Rect e = view.extent();
    if (e.isEmpty() || e.isInfinite()) return false;
    const QRect grid(0, 0, int(std::lround(e.width)), int(std::lround(e.height)));
    const QRect r = region.intersected(grid);
    if (r.isEmpty()) return false;
    // The view is y-up from its extent's origin; the region is top-down.
    const imaging::Rect rect(e.x + r.x(), e.y + (grid.height() - r.y() - r.height()), r.width(), r.height());
    try {
        const bool reuse = target.size() == r.size() && target.format() == QImage::Format_ARGB32_Premultiplied &&
                           target.isDetached();
        if (!reuse) target = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        if (target.isNull()) return false;
        std::uint8_t* bits = target.bits();
        const std::size_t bpl = std::size_t(target.bytesPerLine());
        const int bands = bandCount(r.height());
        // Band k covers rows [k * h / n, (k + 1) * h / n) from the top; the
        // view is y-up, so its rect counts from the bottom.
        auto renderBand = [&](int k) {
            const int top = k * r.height() / bands, bottom = (k + 1) * r.height() / bands;
            const imaging::Rect band(rect.x, rect.y + (r.height() - bottom), rect.width, bottom - top);
            return screenContext().renderIntoARGB32(view, band, bits + std::size_t(top) * bpl, r.width(),
                                                    bottom - top, bpl);
        };
        std::vector<std::future<bool>> others;
        for (int k = 1; k < bands; ++k) others.push_back(std::async(std::launch::async, renderBand, k));
        bool ok = renderBand(0);
        for (auto& f : others) ok = f.get() && ok;
        return ok;
    } catch (const std::exception&) {
        return false;  // out of memory or no thread: no frame, the preview stands in
    }
}

}  // namespace ScreenRender
