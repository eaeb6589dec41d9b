// Kitchen and household objects: microwave, washer, fridge, mailbox, fireplace.
#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>

#include <cmath>

namespace GIFSceneChrome {

// Draws the seven household kinds (microwave, washingMachine, dishwasher, refrigerator,
// ovenWindow, mailbox, fireplace) and returns true for them; any other kind returns false so the
// caller can try the next family. Shapes are painted in order, so each later shape covers the
// earlier ones.
bool drawAppliances(QPainter& p, GIFSceneFrameKind kind, const Box& b) {
    using K = GIFSceneFrameKind;
    const double W = b.W, H = b.H, hx = b.hx, hy = b.hy, hw = b.hw, hh = b.hh, cx = b.cx, cy = b.cy, fi = b.fi;
    switch (kind) {
    case K::microwave:
        // The body is inset 8 on every side; on a 400 × 300 canvas it is {8, 8, 384, 284}, with
        // the translucent door glass laid over it around the hole.
        fillRounded(p, grey(0.85), {8, 8, W - 16, H - 16}, 10);
        fillRounded(p, grey(0.1, 0.85), b.grown(4), 6);  // door glass
        // Keys keep their size: on a thumbnail the keypad runs off the right edge.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) fillRounded(p, Named::darkGray, {0.74 * W + 28 * c, 0.35 * H + 28 * r, 22, 22}, 3);
        return true;
    case K::washingMachine:
        fillRounded(p, grey(0.9), {16, 12, W - 32, H - 24}, 16);
        strokeOval(p, grey(0.25), 14, b.grown(10));  // door ring
        fillOval(p, Named::lightGray, {0.78 * W, 0.78 * H, 36, 36});
        return true;
    case K::dishwasher:
        fillRounded(p, grey(0.88), {10, 10, W - 20, H - 20}, 8);
        fillRounded(p, grey(0.2, 0.9), b.grown(6), 4);
        // The handle is 16 tall starting 28 below the hole, so its top edge sits at hy − 12, just
        // under the door glass.
        fill(p, Named::gray, {0.2 * W, hy - 28, 0.6 * W, 16});  // handle
        return true;
    case K::refrigerator:
        fillRounded(p, rgb(0.92, 0.93, 0.95), {12, 8, W - 24, H - 16}, 10);
        strokeRounded(p, grey(0.15, 0.5), 3, b.grown(8), 6, 6);
        // The door handle stands 4 to the right of the hole and spans cy − 30 to cy + 30, so it
        // stays centred on the hole whatever its height.
        fillRounded(p, Named::darkGray, {hx + hw + 4, cy - 30, 8, 60}, 2);
        return true;
    case K::ovenWindow:
        fillRounded(p, grey(0.2), {10, 10, W - 20, H - 20}, 8);
        fillRounded(p, Named::black, b.grown(8), 8);
        return true;
    case K::mailbox:
        fill(p, rgb(0.45, 0.62, 0.35), b.canvas());
        fillRounded(p, rgb(0.15, 0.28, 0.55), {0.14 * W, 0.18 * H, 0.72 * W, 0.62 * H}, 18);  // box
        fill(p, rgb(0.85, 0.2, 0.18), {0.72 * W, 0.48 * H, 18, 8});                          // flag
        fillRounded(p, grey(0.1), b.grown(4), 10);                                          // slot
        // The plate is centred on the canvas (0.5 W − 28, 56 wide) and floats 10 above the hole's
        // top edge.
        fillRounded(p, grey(0.85, 0.9), {0.5 * W - 28, hy + hh + 10, 56, 10}, 3);            // name plate
        return true;
    case K::fireplace: {
        fill(p, rgb(0.22, 0.16, 0.12), b.canvas());
        fillRounded(p, rgb(0.45, 0.28, 0.18), {0.1 * W, 0.08 * H, 0.8 * W, 0.82 * H}, 6);  // mantel
        fillRounded(p, rgb(0.12, 0.1, 0.08), b.grown(10, 8), 10);
        fill(p, Named::black, b.grown(2));
        // The flame alpha runs from 0 to 0.9 as the frame index grows; fi = 0 gives 0.45 and fi =
        // 3 gives about 0.9, and a full cycle takes about 12.6 frames.
        const double a = 0.45 + 0.45 * std::sin(fi / 2);
        fillOval(p, rgb(1, 0.45, 0.1, a), {hx + 20, hy + 8, 28, 40});
        // The inner flame shares the same flicker at 80 % of the outer alpha, so both fade out
        // together.
        fillOval(p, rgb(1, 0.75, 0.2, 0.8 * a), {cx - 10, hy + 12, 22, 36});
        return true;
    }
    default:
        return false;
    }
}

}  // namespace GIFSceneChrome
