/*
 * Placement shared by the two light-overlay stages, where a painter function draws the layer.
 * placeLightOverlay either lets the painter draw straight onto the photo or, for a flipped or
 * rotated overlay, has it draw on black over a wider area. That black layer is then turned about
 * the photo's centre and screened over the photo. layLightOnto is the blend-and-crop step the
 * painters finish with.
 */
#include "app/editor/adjustments/stages/LightOverlay.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace imaging;
using stages::orInput;

namespace {

// Moves the centre to the origin, then rotates, flips vertically, flips horizontally and moves
// back, so every turn pivots on the photo's centre.
AffineTransform lightTransform(const Rect& e, const LightOverlay& o) {
    const double cx = e.midX(), cy = e.midY();
    AffineTransform t = AffineTransform::translation(-cx, -cy);
    // C++ % keeps the dividend's sign, so 370 gives 10, −370 gives −10, and 360 gives 0, which
    // skips the rotation.
    const std::int64_t degrees = o.rotate % 360;  // keeps its sign
    if (degrees != 0)
        t = t.concatenating(AffineTransform::rotation(double(degrees) * std::numbers::pi / 180));
    if (o.flipV)
        t = t.concatenating(AffineTransform::scale(1, -1));
    if (o.flipH)
        t = t.concatenating(AffineTransform::scale(-1, 1));
    return t.concatenating(AffineTransform::translation(cx, cy));
}

Image placeTurned(const Image& photo, const LightOverlay& o, const Rect& e, LightLayerPainter paint) {
    // The layer is drawn over everything that turns into e, not only over e
    // itself, so a turned overlay reaches the photo's corners instead of
    // ending in a hard edge where e's own corners landed.
    const AffineTransform turn = lightTransform(e, o);
    // Inverting the turn finds the source area that lands on e; uniting it with e keeps e itself
    // covered too.
    const Rect area = turn.inverted().apply(e).united(e);
    const Image black = Image::constantColor(Color::black()).cropped(area);
    const Image overlay = paint(black, o, e, area);
    const Image turned = overlay.transformed(turn).cropped(e);
    return orInput(blend(BlendMode::screen, turned, photo), photo).cropped(e);
}

}  // namespace

LightOverlay LightOverlay::from(const ColorAdjustments& a) {
    return {a.lightOverlayAmount, a.lightOverlayHue,   a.lightOverlayScale, a.lightOverlayStyle,
            a.lightOverlayFlipH,  a.lightOverlayFlipV, a.lightOverlayRotate};
}

double LightOverlay::drawingScale() const { return std::isnan(scale) ? 0.35 : std::max(scale, 0.35); }

Image placeLightOverlay(const Image& photo, const LightOverlay& o, LightLayerPainter paint) {
    const Rect e = photo.extent();
    // Any nonzero rotate, 360 included, takes the turned path, where lightTransform then applies
    // only the flips.
    if (o.flipH || o.flipV || o.rotate != 0)
        return placeTurned(photo, o, e, paint);
    return paint(photo, o, e, e);
}

// The layer is cropped to the area before blending, and the result is cropped again so the blend
// cannot widen it.
Image layLightOnto(const Image& base, const Image& layer, BlendMode mode, const Rect& area) {
    return orInput(blend(mode, layer.cropped(area), base), base).cropped(area);
}
