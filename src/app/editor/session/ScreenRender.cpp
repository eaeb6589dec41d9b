#include "app/editor/session/ScreenRender.h"

#include "app/editor/adjustments/AdjustmentStages.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>

#include <cmath>

namespace ScreenRender {

namespace {
imaging::Image levelView(const imaging::TiledImage& tiles, double scale) {
    return scale < 1 ? tiles.imageAtScale(scale) : tiles.image();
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

bool renderRegion(const ImageProcessingManager& processor, const imaging::Image& view, const QRect& region,
                  QImage& target) {
    const imaging::Rect e = view.extent();
    if (e.isEmpty() || e.isInfinite()) return false;
    const QRect grid(0, 0, int(std::lround(e.width)), int(std::lround(e.height)));
    const QRect r = region.intersected(grid);
    if (r.isEmpty()) return false;
    // The view is y-up from its extent's origin; the region is top-down.
    const imaging::Rect rect(e.x + r.x(), e.y + (grid.height() - r.y() - r.height()), r.width(), r.height());
    try {
        return processor.context()->renderToARGB32(view, rect, target);
    } catch (const std::exception&) {
        return false;  // out of memory: no frame, the preview stands in
    }
}

}  // namespace ScreenRender
