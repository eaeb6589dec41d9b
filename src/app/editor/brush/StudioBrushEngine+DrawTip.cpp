/*
 * Paints one pencil dab. The texture picks a TextureTip recipe, and paintDrawTip stamps a constant
 * layer of the paint colour through tip masks built by tipMask. A single tip stamps once at the
 * point at the base opacity. A dots tip stamps a ring of small dots at 70 % of it. Each stamp
 * blends over the running result, so later dots lie over earlier ones.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// One dab of the draw tool (the pencil): one or more stamps of the paint
// colour, each through a tip mask scaled to its opacity.

using namespace imaging;

namespace {

// Opaque at 1 and above; below that never fainter than 2 %.
double stampOpacity(double v) { return v >= 1 ? 1.0 : std::max(0.02, v); }

// How a texture is drawn: one tip or a ring of dots. The tip's radius is radiusFactor times the
// dab's radius; the hardness is fixed, or the user's when negative; `dots` counts the ring.
struct TextureTip {
    enum class Kind { single, dots } kind = Kind::single;
    PaintTipShape shape = PaintTipShape::circle;
    double radiusFactor = 1;
    double hardness = 1;  // negative: the user's hardness
    int dots = 0;
};

// hardRound keeps the defaults: one hard circle at the full radius.
TextureTip tipFor(DrawTipTexture texture) {
    using T = DrawTipTexture;
    switch (texture) {
    case T::hardRound: return {};
    case T::softRound: return {TextureTip::Kind::single, PaintTipShape::circle, 1, 0.35};
    case T::softerRound: return {TextureTip::Kind::single, PaintTipShape::circle, 1, 0.15};
    case T::cloudy:
    case T::watercolor: return {TextureTip::Kind::single, PaintTipShape::circle, 1.25, 0.2};
    case T::softSquare: return {TextureTip::Kind::single, PaintTipShape::square, 1, 1};
    case T::verticalSmudge:
    case T::texturedSmudge:
    case T::ink:
    case T::dryBrush: return {TextureTip::Kind::single, PaintTipShape::diagonalEllipse, 1, -1};
    case T::starburst: return {TextureTip::Kind::dots, PaintTipShape::circle, 0.18, 1, 14};
    case T::speckled:
    case T::grainy:
    case T::chalk:
    case T::charcoal: return {TextureTip::Kind::dots, PaintTipShape::circle, 0.18, 1, 10};
    }
    // Reached only by a value outside the enumeration, which then draws as hardRound.
    return {};
}

}  // namespace

Image StudioBrushEngine::paintDrawTip(const Image& over, QPointF at, double radius, double hardness,
                                      const RGBAColor& color, double strength, DrawTipTexture texture, double aspect,
                                      double angle) {
    const Rect extent = over.extent();
    const Image layer =
        Image::constantColor(Color(float(color.red), float(color.green), float(color.blue), float(color.alpha)))
            .cropped(extent);
    Image result = over;
    auto stamp = [&](const Image& mask, double opacity) {
        // Only the mask's alpha is scaled by the opacity; its colour channels pass unchanged.
        const Image scaled = colorMatrix(mask, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, opacity});
        // Cropping after every stamp keeps the result within the image's extent.
        result = blendWithMask(layer, result, scaled).cropped(extent);
    };

    const TextureTip tip = tipFor(texture);
    // The base opacity is the colour's alpha times the strength; for example, alpha 0.5 and
    // strength 0.4 give 0.2.
    const double r = radius, base = color.alpha * strength;
    if (tip.kind == TextureTip::Kind::single) {
        const double h = tip.hardness < 0 ? hardness : tip.hardness;
        stamp(tipMask(at, tip.radiusFactor * r, h, tip.shape, angle, extent), stampOpacity(base));
        return result;
    }
    // Dots around the point, the first to its right, running counter-clockwise.
    const bool starburst = texture == DrawTipTexture::starburst;
    for (int i = 0; i < tip.dots; ++i) {
        const double theta = 2 * std::numbers::pi * i / tip.dots;
        // Starburst dots alternate between 0.7 r for even indices and 0.25 r for odd ones; the
        // other dot textures sit at 0.4 r, each dot 0.18 r across.
        const double d = starburst ? (i % 2 == 0 ? 0.7 * r : 0.25 * r) : 0.4 * r;
        const QPointF c(at.x() + d * std::cos(theta), at.y() + d * std::sin(theta));
        // Dots ignore the tip angle and use the recipe's hardness of 1, never the user's.
        stamp(tipMask(c, tip.radiusFactor * r, tip.hardness, tip.shape, 0, extent), stampOpacity(0.7 * base));
    }
    return result;
}
