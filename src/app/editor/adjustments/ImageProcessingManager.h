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

    // The adjusted image; never fails.
    imaging::Image render(const imaging::Image& source, const ColorAdjustments& adjustments) const;

    // An 8-bit premultiplied sRGB bitmap, scaled about the origin so that its
    // long edge does not exceed max(maxLongEdge, 256). Null when nothing renders.
    QImage makeCGImage(const imaging::Image& image, double maxLongEdge = 4096) const;

    // The stages of render(), in order. Each returns its input recipe itself
    // when its values are inside the neutral zone.
    static imaging::Image applyExposureContrastSaturation(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyNamedColorPanel(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyColorProfile(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyTemperatureTint(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyHighlightsShadows(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applySharpen(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyBlur(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyNamedFilmLook(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyFilmGrain(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyVignette(const imaging::Image& x, const ColorAdjustments& a);
    static imaging::Image applyLightOverlay(const imaging::Image& x, const ColorAdjustments& a);

private:
    static imaging::Image lightLayerOnto(const imaging::Image& base, const ColorAdjustments& a, const imaging::Rect& e,
                                         const imaging::Rect& area);
    static imaging::Image applyBokehOverlay(const imaging::Image& input, const imaging::Rect& extent,
                                            const imaging::Rect& area, double amount, double scale);
    static imaging::AffineTransform lightTransform(const imaging::Rect& extent, const ColorAdjustments& a);
    static imaging::Image transformLightImage(const imaging::Image& image, const imaging::Rect& extent,
                                              const ColorAdjustments& a);
    static imaging::Image applyTransformedLightOverlay(const imaging::Image& input, const ColorAdjustments& a,
                                                       const imaging::Rect& extent);

    std::shared_ptr<imaging::RenderContext> context_;
};
