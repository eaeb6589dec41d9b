/*
 * Paints the light overlay's star style through the shared placement, so it flips and rotates like
 * the other styles, with its size and position tied to the photo's extent.
 */
#include "app/editor/adjustments/stages/StarOverlayStage.h"

#include "platform/imaging/Filters.h"

#include <algorithm>
#include <numbers>

using namespace imaging;

namespace {

Image paintStar(const Image& base, const LightOverlay& o, const Rect& e, const Rect& area) {
    const double s = o.drawingScale();
    const double m = std::min(e.width, e.height);
    // Centre 20% of the width right of the middle, and 20% of the height in from the maxY edge.
    const Point centre{e.midX() + 0.2 * e.width, e.maxY() - 0.2 * e.height};
    // Radius 8% of the shorter side times scale; the amount becomes the colour's alpha, and hue ×
    // π is passed as the angle.
    const Image star = starShineGenerator(centre, lightColor(1, 0.95, 0.7, o.amount), s * m * 0.08, 18,
                                          o.hue * std::numbers::pi, 0.2);
    return layLightOnto(base, star, BlendMode::screen, area);
}

}  // namespace

bool StarOverlayStage::isActive() const { return overlay.isShown() && overlay.isStar(); }

Image StarOverlayStage::apply(const Image& x) const {
    if (!isActive())
        return x;
    return placeLightOverlay(x, overlay, &paintStar);
}
