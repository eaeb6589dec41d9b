// Televisions, phones, monitors and the other screens.
#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>

#include <cmath>

namespace GIFSceneChrome {

// Draws the screen kinds and returns true for them, or false for any other kind. Each case paints
// its housing first and then the bezel or detail nearest the hole, so the inner parts cover the
// outer ones.
bool drawScreens(QPainter& p, GIFSceneFrameKind kind, const Box& b) {
    using K = GIFSceneFrameKind;
    const double W = b.W, H = b.H, hx = b.hx, hy = b.hy, hw = b.hw, hh = b.hh, cx = b.cx, cy = b.cy, fi = b.fi;
    switch (kind) {
    case K::retroTV: {
        // The cabinet is inset 4 % of the canvas on every side.
        fillRounded(p, rgb(0.55, 0.42, 0.28), {0.04 * W, 0.04 * H, 0.92 * W, 0.92 * H}, 18);  // cabinet
        fillRounded(p, grey(0.15), b.grown(6), 10);                                            // bezel
        fillOval(p, grey(0.75), {0.88 * W, 0.55 * H, 22, 22});
        fillOval(p, grey(0.75), {0.88 * W, 0.40 * H, 22, 22});
        QPainterPath antenna;
        // The two moveTo calls make two separate strokes in one path. The ears rise from 0.92 H to
        // 0.98 H and lean toward the middle, at 0.45 W and 0.55 W.
        antenna.moveTo(0.35 * W, 0.92 * H);
        antenna.lineTo(0.45 * W, 0.98 * H);
        antenna.moveTo(0.65 * W, 0.92 * H);
        antenna.lineTo(0.55 * W, 0.98 * H);
        strokePath(p, Named::darkGray, 3, antenna);
        return true;
    }
    case K::flatTV:
        fillRounded(p, Named::black, b.grown(10), 6);
        // The neck starts at y = 8 and is hy − 12 tall. If hy is under 12 the height goes negative
        // and the fill helper flips it.
        fill(p, grey(0.2), {0.45 * W, 8, 0.1 * W, hy - 12});  // neck up to 4 below the hole
        fill(p, grey(0.2), {0.3 * W, 4, 0.4 * W, 8});
        return true;
    case K::smartphone:
        // The bezel reaches 14 beyond the hole sideways but 28 above and below, which makes the
        // body taller than the screen.
        fillRounded(p, grey(0.12), b.grown(14, 28), 28);
        fillOval(p, grey(0.35), {0.5 * W - 18, hy + hh + 8, 36, 8});  // earpiece
        // The button is 8 tall from hy − 18, so its top edge is 10 below the hole.
        fillOval(p, grey(0.35), {0.5 * W - 4, hy - 18, 8, 8});         // home button
        return true;
    case K::computerMonitor:
        fillRounded(p, grey(0.75), b.grown(12), 8);
        // The neck rises from 16 up to hy − 4, and its foot is the wider bar drawn next.
        fill(p, grey(0.45), {0.42 * W, 16, 0.16 * W, hy - 20});
        fill(p, grey(0.45), {0.28 * W, 8, 0.44 * W, 12});
        return true;
    case K::securityCamera:
        fill(p, Named::black, b.canvas());
        drawText(p, QStringLiteral("REC \u25CF  CAM\u2011") + QStringLiteral("03"), monospacedBold(11), Named::red,
                 {hx + 6, hy + hh + 4});
        fill(p, withAlpha(Named::green, 0.12), b.hole());
        return true;
    case K::pictureInPictureTV:
        fillRounded(p, Named::black, b.grown(10), 6);
        // The inset window sits in the hole's lower right, from 0.68 hw across and 8 above the
        // bottom, and is 0.28 of the hole's size, so it ends at 0.96 hw.
        strokeRect(p, withAlpha(Named::white, 0.35), 2, {hx + 0.68 * hw, hy + 8, 0.28 * hw, 0.28 * hh});
        return true;
    case K::vhsTape:
        fillRounded(p, rgb(0.15, 0.16, 0.2), {12, 28, W - 24, H - 56}, 10);  // cassette
        fillRounded(p, rgb(0.85, 0.82, 0.7), b.grown(10, 14), 4);            // label
        // The black window is grown by 2, so the label (grown 10 and 14) shows as a wider band
        // around it.
        fillRounded(p, Named::black, b.grown(2), 3);
        drawText(p, QStringLiteral("VHS \u00B7 SP"), monospacedBold(11), Named::white, {hx, hy + hh + 6});
        fillOval(p, grey(0.55), {0.18 * W, 0.18 * H, 28, 28});
        fillOval(p, grey(0.55), {0.74 * W, 0.18 * H, 28, 28});
        return true;
    case K::smartphoneNotch:
        fillRounded(p, grey(0.08), b.grown(16, 30), 32);
        // The notch is 0.44 of the hole width, starts at 0.28, and so is centred. It runs from 10
        // below the hole's top edge to 8 above it.
        fillRounded(p, Named::black, {hx + 0.28 * hw, hy + hh - 10, 0.44 * hw, 18}, 9);
        // The camera dot sits on the hole's top edge, 4 below and 4 above it.
        fillOval(p, grey(0.25), {cx - 4, hy + hh - 4, 8, 8});
        fillRounded(p, grey(0.3), {0.5 * W - 22, hy - 20, 44, 5}, 2);  // home bar
        return true;
    case K::arcadeCabinet:
        fill(p, rgb(0.12, 0.1, 0.18), b.canvas());
        fillRounded(p, rgb(0.75, 0.15, 0.35), {0.14 * W, 0.08 * H, 0.72 * W, 0.84 * H}, 18);
        fillRounded(p, rgb(0.2, 0.18, 0.28), b.grown(10), 8);
        fillRounded(p, Named::black, b.grown(2), 4);
        // The line box's bottom edge is 28 below the hole, so the text sits in the panel under the
        // screen.
        drawText(p, QStringLiteral("INSERT COIN"), monospacedBold(12), rgb(0.95, 0.85, 0.2), {0.34 * W, hy - 28});
        fillOval(p, grey(0.15), {0.5 * W - 36, 0.12 * H, 22, 22});
        fillOval(p, grey(0.15), {0.5 * W + 14, 0.12 * H, 22, 22});
        for (int i = 0; i < 6; ++i)
            fillOval(p, rgb(0.2, 0.85, 0.45, 0.5 + 0.5 * std::sin(fi / 4 + i)), {hx + i * hw / 5.5, hy + hh + 8, 8, 8});
        return true;
    case K::filmStrip:
        fill(p, grey(0.08), b.canvas());
        fill(p, grey(0.12), {0.08 * W, 6, 0.84 * W, H - 12});
        for (double x : {0.09 * W, 0.88 * W})
            for (int k = 0; k < 8; ++k) fillRounded(p, grey(0.75), {x, (0.08 + 0.11 * k) * H, 10, 7}, 2);
        fill(p, Named::black, b.grown(4));
        strokeRect(p, grey(0.9, 0.15), 2, b.hole());
        return true;
    case K::radarScope: {
        fill(p, rgb(0.02, 0.08, 0.05), b.canvas());
        fillOval(p, rgb(0.05, 0.2, 0.12), b.grown(16));
        fillOval(p, Named::black, b.grown(2));
        // Each ring shrinks the hole by 0.12 hw on every side. For hw = 200 the insets are 24, 48
        // and 72, giving widths of 152, 104 and 56.
        for (int i = 1; i <= 3; ++i) strokeOval(p, rgb(0.2, 0.95, 0.35, 0.35), 1, b.grown(-0.12 * i * hw));
        const double a = 0.35 * fi;  // the sweep turns counter-clockwise
        // The sweep turns 0.35 radians a frame and reaches 0.48 of the hole's width and height
        // from its centre, just short of its edge.
        strokeLine(p, rgb(0.3, 1, 0.4, 0.7), 2, {cx, cy}, {cx + 0.48 * hw * std::cos(a), cy + 0.48 * hh * std::sin(a)});
        return true;
    }
    case K::boombox:
        fill(p, rgb(0.12, 0.12, 0.14), b.canvas());
        fillRounded(p, rgb(0.25, 0.28, 0.35), {0.08 * W, 0.15 * H, 0.84 * W, 0.7 * H}, 16);
        fillRounded(p, Named::black, b.grown(4), 8);  // cassette window
        fillOval(p, grey(0.2), {0.12 * W, 0.28 * H, 48, 48});
        // Each speaker is 48 wide; the right one is placed so it ends at 0.78 W.
        fillOval(p, grey(0.2), {0.78 * W - 48, 0.28 * H, 48, 48});
        // The light's alpha swings from 0.1 to 0.9, and it sits 12 below the cassette window.
        fillOval(p, rgb(0.9, 0.2, 0.25, 0.5 + 0.4 * std::sin(0.4 * fi)), {0.5 * W - 8, hy - 22, 16, 10});
        return true;
    case K::photoBooth:
        fill(p, rgb(0.75, 0.12, 0.18), b.canvas());  // curtain
        fillRounded(p, grey(0.1), b.grown(12), 8);
        fill(p, Named::black, b.grown(2));
        for (int k = 1; k <= 6; ++k) {
            // Six white strips run up each side at 0.12 H steps, from 0.12 H to 0.72 H.
            fill(p, Named::white, {12, 0.12 * k * H, 18, 10});
            fill(p, Named::white, {W - 30, 0.12 * k * H, 18, 10});
        }
        fillOval(p, grey(0.9, 0.85), {0.5 * W - 10, hy + hh + 10, 20, 12});  // flash
        return true;
    default:
        return false;
    }
}

}  // namespace GIFSceneChrome
