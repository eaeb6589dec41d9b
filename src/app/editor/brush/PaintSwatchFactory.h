#pragma once
// The paint settings turned into pictures: the square swatches of the paint
// panels' buttons and pickers, and the fill a paint dab is filled with.

#include "app/core/RGBAColor.h"
#include "app/editor/brush/PaintToolModels.h"
#include "platform/imaging/Image.h"

class QImage;

// Swatches are drawn in their own y-up coordinates (origin at the lower left)
// into a size × size bitmap (premultiplied RGBA, pixel ratio 1). A size below
// 1 draws at 1; negative indices are taken modulo their tables.
namespace PaintSwatchFactory {

QImage solidSwatch(const RGBAColor& color, double size = 48);
// Pitch, mark size and light or dark background from `index`; the family
// from `category` modulo 8 (dots, stripes, chevrons, staggered dots, crosses,
// confetti for the rest and for negative remainders).
QImage patternSwatch(int category, int index, double size = 64);
// Palette and layout (bands, rings, bubbles) from `index` modulo 25.
QImage multicolorSwatch(int index, double size = 64);
// The two colours, opaque, swapped by `reverse`: vertical for linearV, round
// for radial, at `rotate` degrees otherwise.
QImage gradientSwatch(const PaintGradientSettings& settings, double size = 64);

// The gradient fill over `extent`, opaque whatever the colours' alpha.
imaging::Image gradientCI(const PaintGradientSettings& settings, const imaging::Rect& extent);

// What a paint dab is filled with over `extent`: the colour (alpha
// included), the pattern or multicolour swatch tiled, or the gradient. The
// tiled swatches are drawn once per settings value and kept for the next dabs.
imaging::Image fillCIImage(PaintFillKind kind, const RGBAColor& solid, const PaintPatternSettings& pattern,
                           const PaintMulticolorSettings& multicolor, const PaintGradientSettings& gradient,
                           const imaging::Rect& extent);

}  // namespace PaintSwatchFactory
