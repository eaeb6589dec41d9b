// Windows of cars, planes, trains and ships, and the looking-glass kinds.
#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace GIFSceneChrome {

// Paints the chrome for the vehicle and looking-glass kinds onto a painter in bottom-left
// coordinates (y upwards) and returns true; any other kind paints nothing and returns false. Each
// case fills the whole canvas first, so later calls in the same case paint over earlier ones.
bool drawVehicles(QPainter& p, GIFSceneFrameKind kind, const Box& b) {
    using K = GIFSceneFrameKind;
    const double W = b.W, H = b.H, hx = b.hx, hy = b.hy, hw = b.hw, hh = b.hh, cx = b.cx, cy = b.cy, fi = b.fi;
    switch (kind) {
    case K::carWindshield:
    case K::carSideWindow:  // one car; only the holes differ
        fill(p, grey(0.15), b.canvas());
        strokeRounded(p, grey(0.35), 10, b.grown(8), 28, 28);
        // The rectangle starts at y = 0, which is the canvas bottom in these coordinates, and
        // stops 4 units below hy.
        fill(p, rgb(0.25, 0.2, 0.18), {0, 0, W, hy - 4});  // dashboard
        return true;
    case K::airplaneWindowOutside:
        fill(p, grey(0.85), b.canvas());  // fuselage
        fillOval(p, grey(0.55), b.grown(18));
        strokeOval(p, grey(0.3), 8, b.grown(6));
        fillRounded(p, grey(0.7, 0.9), {hx - 8, hy + hh + 4, hw + 16, 14}, 4);
        return true;
    case K::airplaneWindowInside:
        fill(p, rgb(0.75, 0.78, 0.82), b.canvas());  // cabin wall
        fillOval(p, grey(0.5), b.grown(16));
        return true;
    case K::trainWindow:
        fill(p, rgb(0.3, 0.32, 0.36), b.canvas());
        strokeRounded(p, grey(0.2), 8, b.grown(8), 10, 10);
        return true;
    case K::submarinePorthole:
        fill(p, rgb(0.35, 0.38, 0.32), b.canvas());
        fillOval(p, grey(0.45), b.grown(22));  // rim
        // Eight bolts at steps of π/4. Each is a 10 × 10 oval centred on an ellipse around (cx,
        // cy), scaled by 0.62 of hw and hh. For example, k = 2 gives t = π/2, so the bolt sits
        // straight along y with no x offset.
        for (int k = 0; k < 8; ++k) {
            const double t = k * std::numbers::pi / 4;
            fillOval(p, Named::darkGray, {cx + 0.62 * hw * std::cos(t) - 5, cy + 0.62 * hh * std::sin(t) - 5, 10, 10});
        }
        return true;
    case K::spaceshipViewport:
        fill(p, grey(0.12), b.canvas());
        strokeOval(p, withAlpha(Named::cyan, 0.35), 6, b.grown(14));
        strokeOval(p, withAlpha(Named::white, 0.15), 1, b.grown(4));
        return true;
    case K::lighthouseWindow:
        fill(p, rgb(0.12, 0.16, 0.28), b.canvas());  // night
        fillRounded(p, rgb(0.85, 0.82, 0.75), {0.22 * W, 0.05 * H, 0.56 * W, 0.9 * H}, 8);  // tower
        // Four red bands, each 0.08 H tall, starting at 0.12, 0.30, 0.48 and 0.66 H. This leaves
        // 0.10 H of tower between bands.
        for (double y : {0.12 * H, 0.30 * H, 0.48 * H, 0.66 * H}) fill(p, rgb(0.75, 0.18, 0.16), {0.22 * W, y, 0.56 * W, 0.08 * H});
        // Drawn after the bands, so this frame covers them where the two overlap.
        fillRounded(p, rgb(0.25, 0.28, 0.35), b.grown(14), 0.45 * hw, 22);
        // The glow's alpha swings between 0.15 and 0.55 as fi grows, since sin(0.2 fi) stays in
        // [−1, 1].
        fillRounded(p, rgb(0.95, 0.85, 0.35, 0.35 + 0.2 * std::sin(0.2 * fi)), b.grown(6), 0.4 * hw, 16);  // lamp glow
        strokeRounded(p, grey(0.15), 3, b.hole(), 0.4 * hw, 14);
        strokeLine(p, grey(0.2, 0.7), 2, {cx, hy}, {cx, hy + hh});  // window bars
        strokeLine(p, grey(0.2, 0.7), 2, {hx, cy}, {hx + hw, cy});
        return true;
    case K::periscope:
        fill(p, rgb(0.08, 0.22, 0.18), b.canvas());
        fillRounded(p, rgb(0.35, 0.4, 0.38), {0.5 * W - 18, 0.08 * H, 36, 0.55 * H}, 8);  // tube
        fillOval(p, rgb(0.55, 0.58, 0.52), b.grown(16));
        fillOval(p, Named::black, b.grown(2));
        strokeOval(p, rgb(0.2, 0.85, 0.45, 0.35 + 0.2 * std::sin(0.3 * fi)), 3, b.grown(8));
        return true;
    case K::telescope: {
        fill(p, rgb(0.06, 0.08, 0.14), b.canvas());
        fillRounded(p, rgb(0.35, 0.32, 0.28), {0.5 * W - 22, 0.08 * H, 44, 0.7 * H}, 10);  // tube
        fillOval(p, rgb(0.55, 0.5, 0.4), b.grown(18));
        fillOval(p, Named::black, b.grown(2));
        // The lens glow alpha stays between 0.10 and 0.40.
        fillOval(p, rgb(0.9, 0.75, 0.2, 0.25 + 0.15 * std::sin(fi / 4)), b.hole());  // lens glow
        // Two separate 24-unit strokes crossing at (cx, cy). The moveTo between them keeps them
        // from being joined.
        QPainterPath cross;
        cross.moveTo(cx - 12, cy);
        cross.lineTo(cx + 12, cy);
        cross.moveTo(cx, cy - 12);
        cross.lineTo(cx, cy + 12);
        strokePath(p, grey(0.7, 0.5), 1.5, cross);
        return true;
    }
    // Returning false tells the caller this group has no drawing for the kind.
    default:
        return false;
    }
}

}  // namespace GIFSceneChrome
