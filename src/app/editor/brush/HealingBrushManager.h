#pragma once
// The retouch dabs that copy, hide or recolour a small round area: heal,
// patch, clone, mosaic and red-eye.

#include "app/editor/brush/BrushDab.h"
#include "platform/imaging/Image.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace imaging {
class RenderContext;
}

// Points, offsets and radii are in pixels of the image, y up; an offset
// points from the brush point to the source of the copy. Every operation
// returns an image of the input's extent with the rectangle it changed,
// and leaves the image as it is for a point or radius that is not a number.
class HealingBrushManager {
public:
    // An average colour: red, green and blue, 0…1 (8-bit sRGB fractions),
    // as the covered pixels show it, and the cover.
    struct RGBA {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;
        friend bool operator==(const RGBA&, const RGBA&) = default;
    };

    explicit HealingBrushManager(std::shared_ptr<imaging::RenderContext> context);

    const std::shared_ptr<imaging::RenderContext>& context() const { return context_; }

    // Copies a softened, barely desaturated disc of radius max(brushRadius, 4)
    // from the source onto the point. Without an offset the source is the
    // neighbouring place whose colour is closest (bestHealOffset), else
    // (2.2r, 0.4r); a source leaving the image is pushed back inside. The
    // image is left alone when the brush square inside it is 2 pixels or
    // less on a side.
    BrushDabResult heal(const imaging::Image& image, QPointF at, double brushRadius,
                        std::optional<QPointF> sampleOffset) const;
    // The heal with radius max(brushRadius, 5), a fallback source (2.4r,
    // 0.35r), a source never nearer than 0.75r (else (2.2r, 0.4r)), and its
    // mask from hardness and strength in percent.
    BrushDabResult patch(const imaging::Image& image, QPointF at, double brushRadius,
                         std::optional<QPointF> sampleOffset, double hardness, double strength) const;
    // Copies the disc of radius max(brushRadius, 3) around point + offset
    // unsoftened, through a mask from hardness and strength in percent. Only
    // the part of the source inside the image is copied: where the source
    // leaves it, the photo stays as it is.
    BrushDabResult clone(const imaging::Image& image, QPointF at, double brushRadius, QPointF sampleOffset,
                         double hardness, double strength) const;
    // Blocks of max(blockSize, 2) pixels centred on the point, inside a disc
    // of radius max(brushRadius, 4).
    BrushDabResult mosaic(const imaging::Image& image, QPointF at, double brushRadius, float blockSize) const;
    // A dark, nearly colourless pupil in a disc of radius max(brushRadius, 6).
    BrushDabResult redEye(const imaging::Image& image, QPointF at, double brushRadius) const;

    // The source search of heal and patch: of ten fixed neighbouring places
    // (multiples of `radius`), the first whose average colour (radius 0.6 ×
    // `radius`) is closest to the point's; none when the point's average or
    // every place is unavailable. Cover counts as a fourth channel: a spot
    // on the rim of a transparent area is matched by its colour, not
    // darkened by the transparency round it.
    std::optional<QPointF> bestHealOffset(const imaging::Image& image, QPointF at, double radius) const;
    // The mean colour of the whole-pixel square of half-side `radius` around
    // the point, clipped to the image, rendered as one 8-bit pixel; none when
    // that square is 1 pixel wide or high or less.
    std::optional<RGBA> averageColor(const imaging::Image& image, QPointF at, double radius) const;

private:
    std::shared_ptr<imaging::RenderContext> context_;
};
