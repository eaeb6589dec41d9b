#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"

#include <QImage>
#include <memory>

// The one adjustment pipeline: preview, exports, thumbnails, batch and
// automation all turn a source and a ColorAdjustments record into the adjusted
// image here. It only builds recipes; pixels are computed by makeCGImage (or
// another consumer of the returned image).
class ImageProcessingManager {
public:
    // The largest side the editor keeps; larger images collapse to one pixel.
    static constexpr double maxSide = 30000;

    // A new context caching intermediates, so repeated preview renders reuse them.
    static std::shared_ptr<imaging::RenderContext> makeDefaultContext();

    explicit ImageProcessingManager(std::shared_ptr<imaging::RenderContext> context = makeDefaultContext());

    const std::shared_ptr<imaging::RenderContext>& context() const { return context_; }

    // Whole-pixel extent; (0, 0, 1, 1) when the extent is infinite, null,
    // empty, not finite or has a side above maxSide.
    static imaging::Rect safeExtent(const imaging::Image& image);
    static imaging::Image boundedImage(const imaging::Image& image);

    // The adjusted image: the stages of adjustmentStages() in order, each
    // handing back its input while its values are neutral. Never fails.
    imaging::Image render(const imaging::Image& source, const ColorAdjustments& adjustments) const;

    // An 8-bit premultiplied sRGB bitmap, scaled about the origin so that its
    // long edge does not exceed max(maxLongEdge, 256). Null when nothing renders.
    QImage makeCGImage(const imaging::Image& image, double maxLongEdge = 4096) const;

private:
    std::shared_ptr<imaging::RenderContext> context_;
};
