/*
 * Paints the non-star overlay styles (glow, bokeh and flare) through placeLightOverlay. Each is
 * sized by the photo's shorter side times the drawing scale, and its alpha grows with the overlay
 * amount.
 */
#include "app/editor/adjustments/stages/LightOverlayStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "platform/imaging/Filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace imaging;

namespace {

Image bokehOnto(const Image& base, const Rect& e, const Rect& area, double amount, double scale) {
    const double m = std::min(e.width, e.height);
    Image current = base;
    // Eight discs are screened one after another, each over the previous result. Their centres
    // step across from 15% to about 76% of the width, and their row and size cycle with i mod 3.
    for (int i = 0; i < 8; ++i) {
        const int j = i % 3;
        // For i = 4, j = 1, so the centre sits at 50% of the width (0.35 + 0.15) and 45% of the
        // height.
        const Point centre{e.minX() + e.width * (0.7 * i / 8 + 0.15), e.minY() + e.height * (0.25 * j + 0.2)};
        // The radius is 4%, 6% or 8% of the shorter side times scale. For a 1000-pixel side at
        // scale 1, j = 2 gives 80, full colour out to 16.
        const double r = float(scale * m * (0.04 + 0.02 * j));
        const Image disc =
            radialGradient(centre, 0.2 * r, r, lightColor(1, 0.85, 0.55, 0.45 * amount), lightColor(1, 0.85, 0.55, 0))
                .cropped(area);
        current = stages::orInput(blend(BlendMode::screen, disc, current), current).cropped(area);
    }
    return current;
}

Image paintLight(const Image& base, const LightOverlay& o, const Rect& e, const Rect& area) {
    const double amount = o.amount;
    const double s = o.drawingScale();
    const double h = o.hue;
    const double m = std::min(e.width, e.height);
    switch (o.style) {
    // A green glow soft-lit from the centre, full colour within 0.1 of the shorter side times
    // scale and gone at 0.7.
    case LightOverlay::glow: {
        const Image g = radialGradient({e.midX(), e.midY()}, s * m * 0.1, s * m * 0.7,
                                       lightColor(0.25, 0.75, 0.35, 0.55 * amount), lightColor(0.1, 0.35, 0.15, 0));
        return layLightOnto(base, g, BlendMode::softLight, area);
    }
    case LightOverlay::bokeh:
        return bokehOnto(base, e, area, amount, s);
    default: {  // flare
        // Hue picks the colour on a circle: hue 0 gives (1, 0.35, 0.15), and hue 0.25 gives (0.55,
        // 0.75, 0.15).
        const double turn = 2 * std::numbers::pi * h;
        const double r = 0.55 + 0.45 * std::cos(turn), g = 0.35 + 0.4 * std::sin(turn), b = 0.15;
        // Centred right of the middle by a quarter of the width times scale, and 0.15 of the
        // height in from the maxY edge.
        const Image flare = radialGradient({e.midX() + s * 0.25 * e.width, e.maxY() - 0.15 * e.height}, s * m * 0.05,
                                           s * m * 0.55, lightColor(r, g, b, 0.85 * amount), lightColor(r, g, b, 0));
        return layLightOnto(base, flare, BlendMode::screen, area);
    }
    }
}

}  // namespace

// The star style belongs to StarOverlayStage, and the two isActive tests exclude each other for
// the same record.
bool LightOverlayStage::isActive() const { return overlay.isShown() && !overlay.isStar(); }

Image LightOverlayStage::apply(const Image& x) const {
    if (!isActive())
        return x;
    return placeLightOverlay(x, overlay, &paintLight);
}
