#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"

#include <QRect>
#include <QSize>

#include <mutex>
#include <optional>

class ImageProcessingManager;
class QImage;

// The screen's own render of the photo: the committed tiles through the live
// adjustments, at the scale the canvas draws them (at most one photo pixel per
// screen pixel) and only over the part on screen. A fitted view reads the
// reduced levels, so it costs the screen's pixels, not the photo's. Pure
// functions: any thread.
namespace ScreenRender {

// Pixel grid of the photo at `scale` (as TiledImage::imageAtScale lays it
// out; the full size from 1 on). Empty for empty tiles.
QSize gridSize(const imaging::TiledImage& tiles, double scale);

// False when a stage reads neighbouring pixels and the view is reduced: the
// stage would work on other pixels than the full render's, so the debounced
// preview stands in.
bool applies(const ColorAdjustments& with, double scale);

// The photo's pixels a run of frames over one view starts from, kept while
// the tiles, the scale and the region on screen stay the same: a slider drag
// then renders only the stages. Kept from the second frame of a view on, so
// a pan or zoom never waits for it. Any thread.
class ViewBase {
public:
    // The photo at `scale` (see adjustedView), with `region` kept when the
    // same view was asked for just before.
    imaging::Image image(const imaging::TiledImage& tiles, double scale, const QRect& region);
    // Lets go of the pixels and the tiles they came from.
    void forget();

private:
    std::mutex mutex_;
    imaging::TiledImage tiles_;
    double scale_ = 0;
    QRect region_;
    imaging::Image kept_;
};

// The adjusted photo at `scale` (within the adjustment mask when there is
// one); its extent is the grid of gridSize(). With `base`, the pixels of
// `region` come from it where the stages allow.
imaging::Image adjustedView(const ImageProcessingManager& processor, const imaging::TiledImage& tiles,
                            const ColorAdjustments& with, const std::optional<imaging::Image>& mask, double scale,
                            ViewBase* base = nullptr, const QRect& region = {});

// Renders `region` of `view` (top-down, in view pixels from its top-left
// corner, clipped to the view) into `target` as ARGB32 premultiplied,
// reusing its memory when it is free. False when nothing could be rendered.
bool renderRegion(const ImageProcessingManager& processor, const imaging::Image& view, const QRect& region,
                  QImage& target);

}  // namespace ScreenRender
