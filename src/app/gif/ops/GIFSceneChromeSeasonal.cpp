// Holidays and keepsakes: wreath, pumpkin, heart, egg, snowflake, fireworks, prints.
#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GIFSceneChrome {

// Draws the seasonal kinds and returns true for them, or false for any other kind. The animated
// ones read the frame index fi.
bool drawSeasonal(QPainter& p, GIFSceneFrameKind kind, const Box& b) {
    using K = GIFSceneFrameKind;
    const double W = b.W, H = b.H, hx = b.hx, hy = b.hy, hw = b.hw, hh = b.hh, cx = b.cx, cy = b.cy, fi = b.fi;
    constexpr double pi = std::numbers::pi;
    switch (kind) {
    case K::christmasWreath:
        fillOval(p, rgb(0.05, 0.35, 0.12), b.grown(28));
        fillOval(p, rgb(0.08, 0.45, 0.15), b.grown(14));
        for (int k = 0; k < 8; ++k)  // berries
            fillOval(p, Named::red,
                     {cx + 0.55 * hw * std::cos(k * pi / 4) - 6, cy + 0.55 * hh * std::sin(k * pi / 4) - 6, 12, 12});
        return true;
    case K::halloweenPumpkin:
        fillRounded(p, rgb(0.9, 0.45, 0.08), b.grown(24, 20), 40, 36);            // pumpkin
        // The stem is 24 wide, centred on the hole, and starts 8 above its top edge.
        fillRounded(p, rgb(0.2, 0.45, 0.1), {cx - 12, hy + hh + 8, 24, 18}, 4);   // stem
        return true;
    case K::valentineHeart:
        // The heart is built on the hole grown by 30, so the hole lies inside its body.
        fillPath(p, rgb(0.85, 0.15, 0.3), heartPath(b.grown(30)));
        return true;
    case K::easterEgg:
        fillOval(p, rgb(0.95, 0.85, 0.95), b.grown(20, 16));  // egg
        // The band crosses the egg through the hole's centre and overhangs the hole by 10 on each
        // side.
        strokeLine(p, withAlpha(Named::systemPurple, 0.5), 8, {hx - 10, cy}, {hx + hw + 10, cy});
        return true;
    case K::winterSnowflake:
        fill(p, rgb(0.7, 0.85, 0.95), b.canvas());
        for (int k = 0; k < 6; ++k)  // rays from the canvas centre
            strokeLine(p, Named::white, 3, {0.5 * W, 0.5 * H},
                       {(0.5 + 0.45 * std::cos(k * pi / 3)) * W, (0.5 + 0.45 * std::sin(k * pi / 3)) * H});
        strokeRounded(p, Named::white, 6, b.grown(8), 10, 10);
        return true;
    case K::fireworksBorder: {
        fill(p, Named::black, b.canvas());
        const QColor colours[] = {Named::systemRed, Named::systemYellow, Named::systemBlue, Named::systemPink,
                                  Named::systemOrange};
        // The radius comes from the smaller canvas side. A 400 × 300 canvas gives r = 126.
        const double r = 0.42 * std::min(W, H);
        for (int i = 0; i < 18; ++i) {  // the ring turns 0.15 radians a frame
            const double t = 0.15 * fi + 2 * pi * i / 18;
            // The colours repeat every five dots, so the 18 dots never give neighbours the same
            // colour, even where index 17 meets index 0.
            fillOval(p, withAlpha(colours[i % 5], 0.85), {0.5 * W + r * std::cos(t) - 4, 0.5 * H + r * std::sin(t) - 4, 8, 8});
        }
        return true;
    }
    case K::polaroidStack:
        // Compared with the upper print (grown 14 and 24), the left edge is 4 further right, the
        // right edge 12, the bottom 10 lower and the top 2 lower.
        fill(p, grey(0.92), {hx - 10, hy - 34, hw + 36, hh + 56});  // the lower print, shifted right and down
        fill(p, grey(0.92), b.grown(14, 24));                        // the upper print
        strokeRect(p, grey(0.25), 1, b.grown(2));
        return true;
    case K::stainedGlass: {
        fill(p, grey(0.15), b.canvas());
        QPainterPath lead;
        // The two lines cross at the hole's centre and split it into four panes.
        lead.moveTo(hx, cy);
        lead.lineTo(hx + hw, cy);
        lead.moveTo(cx, hy);
        lead.lineTo(cx, hy + hh);
        strokePath(p, Named::black, 5, lead);
        fill(p, withAlpha(Named::yellow, 0.15), {hx, cy, 0.5 * hw, 0.5 * hh});  // upper left
        fill(p, withAlpha(Named::cyan, 0.12), {cx, hy, 0.5 * hw, 0.5 * hh});    // lower right
        return true;
    }
    case K::postcard:
        fill(p, rgb(0.92, 0.88, 0.78), b.canvas());
        fill(p, Named::white, {10, 10, W - 20, H - 20});
        strokeRect(p, rgb(0.75, 0.15, 0.18), 4, b.grown(8));
        // The dark fill grown by 2 covers the white card inside the red frame, leaving a 6-point
        // white gap between them.
        fill(p, grey(0.15), b.grown(2));
        fillRounded(p, rgb(0.85, 0.75, 0.35), {0.78 * W, 0.78 * H, 36, 28}, 3);  // stamp
        // The address line slopes up from (0.12 W, 0.12 H) to (0.55 W, 0.18 H).
        strokeLine(p, rgb(0.55, 0.2, 0.2, 0.7), 2, {0.12 * W, 0.12 * H}, {0.55 * W, 0.18 * H});
        return true;
    default:
        return false;
    }
}

}  // namespace GIFSceneChrome
