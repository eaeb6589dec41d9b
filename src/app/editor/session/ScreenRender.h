#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"

#include <QRect>
#include <QSize>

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

// The adjusted photo at `scale` (within the adjustment mask when there is
// one); its extent is the grid of gridSize().
imaging::Image adjustedView(const ImageProcessingManager& processor, const imaging::TiledImage& tiles,
                            const ColorAdjustments& with, const std::optional<imaging::Image>& mask, double scale);

// Renders `region` of `view` (top-down, in view pixels from its top-left
// corner, clipped to the view) into `target` as ARGB32 premultiplied,
// reusing its memory when it is free. False when nothing could be rendered.
bool renderRegion(const ImageProcessingManager& processor, const imaging::Image& view, const QRect& region,
                  QImage& target);

}  // namespace ScreenRender
