// Mirrors, crypts, portals and gates.
#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GIFSceneChrome {

// Draws the horror kinds and returns true for them, or false for any other kind. Several animate
// by reading the frame index fi.
bool drawHorror(QPainter& p, GIFSceneFrameKind kind, const Box& b) {
    using K = GIFSceneFrameKind;
    const double W = b.W, H = b.H, hx = b.hx, hy = b.hy, hw = b.hw, hh = b.hh, cx = b.cx, cy = b.cy, fi = b.fi;
    switch (kind) {
    case K::hauntedMirror:
        fill(p, grey(0.15), b.canvas());
        // Only a stroked ring is drawn, and nothing is painted over the hole itself.
        strokeOval(p, rgb(0.45, 0.4, 0.35), 10, b.grown(12));  // mirror frame
        return true;
    case K::bloodyFrame:
        fill(p, rgb(0.25, 0.02, 0.02), b.canvas());
        for (int k = 0; k < 12; ++k) {  // drips of 20 to 60 points
            // Each drip's phase is offset by 1.7 radians per index and moves 0.2 radians a frame,
            // so the drips stretch out of step. Each hangs from the top edge, and 12 of them at
            // W/12 steps span the width.
            const double d = 20 + 40 * std::abs(std::sin(0.2 * fi + 1.7 * k));
            fillOval(p, rgb(0.7, 0.05, 0.05), {W * k / 12, H - d, 14, d});
        }
        strokeRect(p, Named::black, 4, b.grown(4));
        return true;
    case K::cryptDoor:
        fill(p, grey(0.25), b.canvas());
        // The horizontal radius of 0.4 hw with a vertical radius of 20 rounds the corners into a
        // broad arch shape. The doorway below uses 0.35 hw so its curve nests inside.
        fillRounded(p, grey(0.4), b.grown(16, 10), 0.4 * hw, 20);  // stone arch
        fillRounded(p, Named::black, b.hole(), 0.35 * hw, 12);     // doorway
        return true;
    case K::staticTVHorror:
        // This kind only draws a black bezel 12 around the hole.
        fillRounded(p, Named::black, b.grown(12), 8);
        return true;
    case K::portalDoor: {
        fill(p, rgb(0.06, 0.05, 0.12), b.canvas());
        strokeRounded(p, rgb(0.35, 0.15, 0.55), 10, b.grown(18, 12), 0.45 * hw, 28);
        strokeRounded(p, rgb(0.55, 0.35, 0.95, 0.55), 4, b.grown(8, 6), 0.4 * hw, 20);
        fillRounded(p, grey(0.2), {hx + hw + 4, cy - 10, 10, 20}, 3);  // handle
        // The radius comes from the smaller hole side. A 200 × 150 hole gives r = 93, and the ring
        // is 93 wide and about 97.7 tall.
        const double r = 0.62 * std::min(hw, hh);
        for (int i = 0; i < 10; ++i) {  // sparks on a ring 5 % taller than wide
            // The ten sparks sit 36° apart and the whole ring turns 0.12 radians a frame.
            const double t = 0.12 * fi + 2 * std::numbers::pi * i / 10;
            fillOval(p, rgb(0.7, 0.5, 1, 0.7), {cx + r * std::cos(t) - 3, cy + 1.05 * r * std::sin(t) - 3, 6, 6});
        }
        return true;
    }
    case K::castleGate: {
        fill(p, rgb(0.14, 0.14, 0.16), b.canvas());
        fill(p, rgb(0.42, 0.4, 0.38), {8, 6, W - 16, H - 12});  // wall
        // There are four battlement blocks, each 0.1125 W wide (0.9 of an eighth), one at each
        // quarter, filling the top 12 % of the canvas.
        for (int i = 0; i < 4; ++i) fill(p, rgb(0.35, 0.33, 0.32), {i * W / 4, 0.88 * H, 0.9 * W / 8, 0.12 * H});
        fillRounded(p, rgb(0.28, 0.26, 0.24), b.grown(16, 10), 0.4 * hw, 36);  // arch
        fillRounded(p, rgb(0.08, 0.07, 0.07), b.grown(2), 0.35 * hw, 28);
        const QColor bars = rgb(0.55, 0.5, 0.4, 0.85);  // portcullis
        // Five vertical and four horizontal bars are spaced evenly inside the hole, with the
        // vertical bars slightly thicker.
        for (double f : {0.1, 0.3, 0.5, 0.7, 0.9}) strokeLine(p, bars, 3, {hx + f * hw, hy}, {hx + f * hw, hy + hh});
        for (double f : {0.125, 0.375, 0.625, 0.875}) strokeLine(p, bars, 2, {hx, hy + f * hh}, {hx + hw, hy + f * hh});
        // Both torches flicker together with an alpha running from 0.1 to 1.
        const QColor torch = rgb(1, 0.55, 0.15, 0.55 + 0.45 * std::sin(0.35 * fi));
        fillOval(p, torch, {hx - 28, cy, 14, 18});
        fillOval(p, torch, {hx + hw + 14, cy, 14, 18});
        return true;
    }
    default:
        return false;
    }
}

}  // namespace GIFSceneChrome
