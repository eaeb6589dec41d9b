#include "app/editor/session/ScreenRender.h"

#include "app/editor/adjustments/AdjustmentStages.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/PerceptualCopy.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ScreenRender {

namespace {
imaging::Image levelView(const imaging::TiledImage& tiles, double scale) {
    return scale < 1 ? tiles.imageAtScale(scale) : tiles.image();
}

// Screen frames render on a small pool of their own: the engine's shared pool
// takes one render at a time, and a frame must not wait behind a full-size
// preview render.
const imaging::RenderContext& screenContext() {
    static const imaging::RenderContext context(
        imaging::RenderOptions{.cacheIntermediates = false, .colorManaged = true, .threads = 0, .interactive = true});
    return context;
}

// `region` (top-down, in view pixels from the top-left corner of the view's
// grid) clipped to the grid, as a y-up rect of the view; empty when nothing
// of it is on the grid.
std::optional<imaging::Rect> viewRect(const imaging::Rect& e, const QRect& region, QRect* clipped = nullptr) {
    if (e.isEmpty() || e.isInfinite()) return std::nullopt;
    const QRect grid(0, 0, int(std::lround(e.width)), int(std::lround(e.height)));
    const QRect r = region.intersected(grid);
    if (r.isEmpty()) return std::nullopt;
    if (clipped) *clipped = r;
    return imaging::Rect(e.x + r.x(), e.y + (grid.height() - r.y() - r.height()), r.width(), r.height());
}
}  // namespace

imaging::Image ViewBase::image(const imaging::TiledImage& tiles, double scale, const QRect& region) {
    std::lock_guard lock(mutex_);
    const bool same = tiles == tiles_ && scale == scale_ && region == region_;
    if (same && kept_.node()) return kept_;
    const imaging::Image view = levelView(tiles, scale);
    if (!same) {
        // A new view: remembered, kept only if the next frame asks for it again.
        tiles_ = tiles;
        scale_ = scale;
        region_ = region;
        kept_ = imaging::Image();
        return view;
    }
    const std::optional<imaging::Rect> rect = viewRect(view.extent(), region);
    if (!rect) return view;
    kept_ = imaging::keepPerceptual(view, *rect, screenContext());
    return kept_.node() ? kept_ : view;
}

void ViewBase::forget() {
    std::lock_guard lock(mutex_);
    tiles_ = imaging::TiledImage();
    scale_ = 0;
    region_ = QRect();
    kept_ = imaging::Image();
}

QSize gridSize(const imaging::TiledImage& tiles, double scale) {
    if (tiles.isEmpty() || !(scale > 0)) return {};
    const imaging::Rect e = levelView(tiles, scale).extent();
    return {int(std::lround(e.width)), int(std::lround(e.height))};
}

bool applies(const ColorAdjustments& with, double scale) {
    return scale >= 1 || !readsNeighbouringPixels(with);
}

imaging::Image adjustedView(const ImageProcessingManager& processor, const imaging::TiledImage& tiles,
                            const ColorAdjustments& with, const std::optional<imaging::Image>& mask, double scale,
                            ViewBase* base, const QRect& region) {
    if (tiles.isEmpty() || !(scale > 0)) return {};
    imaging::Image view = levelView(tiles, scale);
    imaging::Image output = processor.render(view, with);
    // The kept pixels serve stages that read each pixel alone; with no stage
    // at all the tiles' own bytes are shown as they are.
    if (base && !readsNeighbouringPixels(with) && !output.isSameRecipe(view)) {
        view = base->image(tiles, scale, region);
        output = processor.render(view, with);
    }
    if (!mask) return output;
    const imaging::Image scaledMask =
        scale < 1 ? imaging::affineTransform(*mask, imaging::AffineTransform::scale(scale, scale)) : *mask;
    return imaging::crop(imaging::blendWithMask(output, view, scaledMask), view.extent());
}

bool renderRegion(const ImageProcessingManager& /*processor*/, const imaging::Image& view, const QRect& region,
                  QImage& target) {
    QRect r;
    const std::optional<imaging::Rect> rect = viewRect(view.extent(), region, &r);
    if (!rect) return false;
    try {
        const bool reuse = target.size() == r.size() && target.format() == QImage::Format_ARGB32_Premultiplied &&
                           target.isDetached();
        if (!reuse) target = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
        if (target.isNull()) return false;
        return screenContext().renderIntoARGB32(view, *rect, target.bits(), r.width(), r.height(),
                                                std::size_t(target.bytesPerLine()));
    } catch (const std::exception&) {
        return false;  // out of memory: no frame, the preview stands in
    }
}

}  // namespace ScreenRender
