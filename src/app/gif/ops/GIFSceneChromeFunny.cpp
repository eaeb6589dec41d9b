// Frames, bowls, lenses, posters and the other funny objects.
#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>

#include <cmath>

namespace GIFSceneChrome {

// Draws the funny kinds and returns true for them, or false for any other kind. Most cases fill
// the whole canvas first and then paint bands that close in on the hole, so the inner band shows
// over the outer one.
bool drawFunny(QPainter& p, GIFSceneFrameKind kind, const Box& b) {
    using K = GIFSceneFrameKind;
    const double W = b.W, H = b.H, hx = b.hx, hy = b.hy, hw = b.hw, hh = b.hh, cx = b.cx, cy = b.cy, fi = b.fi;
    switch (kind) {
    case K::pictureFrameGold:
        fill(p, rgb(0.72, 0.55, 0.18), b.canvas());  // gilt
        // The dark band reaches 14 beyond the hole, and the bright line at 4 sits inside it, so
        // three tones step in toward the picture.
        fill(p, rgb(0.45, 0.32, 0.08), b.grown(14));
        strokeRect(p, rgb(0.9, 0.75, 0.3), 3, b.grown(4));
        return true;
    case K::toiletSeat:
        fillOval(p, grey(0.95), b.grown(28));  // seat
        fillOval(p, grey(0.85), b.grown(8));
        // Only a faint shadow (alpha 0.15) goes over the hole itself, so the hole's own content
        // still shows through the seat.
        fillOval(p, grey(0.2, 0.15), b.hole());
        return true;
    case K::fishBowl:
        fillOval(p, rgb(0.55, 0.7, 0.85), b.grown(14));                  // water
        strokeOval(p, withAlpha(Named::white, 0.5), 4, b.grown(6));      // glass rim
        // The sand strip is 16 tall, starting 10 below the hole, so its upper 6 overlap the hole's
        // bottom edge; it juts out 8 on each side.
        fill(p, rgb(0.85, 0.75, 0.45), {hx - 8, hy - 10, hw + 16, 16});  // sand
        return true;
    case K::keyhole:
        fill(p, Named::black, b.canvas());  // door
        fillOval(p, grey(0.35), b.hole());
        // The slot is 0.36 of the hole width and starts at 0.32, so its centre is 0.32 + 0.18 =
        // 0.5 of the hole. It runs from 0.35 hh below the hole to 0.1 hh inside it.
        fillRounded(p, grey(0.35), {hx + 0.32 * hw, hy - 0.35 * hh, 0.36 * hw, 0.45 * hh}, 6);  // slot
        return true;
    case K::binoculars:
        fill(p, grey(0.2), b.canvas());
        strokeOval(p, grey(0.4), 10, b.grown(8));
        // The right lens gets the same 8-point rim as the left one.
        strokeOval(p, grey(0.4), 10, b.secondHole().adjusted(-8, -8, 8, 8));
        // The bridge in the background grey cuts both rims where they meet it.
        fill(p, grey(0.2), {hx + hw, cy - 6, 0.08 * W, 12});
        return true;
    case K::sunglasses:
    case K::summerSunglasses: {
        // The two sunglasses kinds share every shape and differ only in the background colour.
        fill(p, kind == K::sunglasses ? rgb(0.1, 0.1, 0.12) : rgb(0.35, 0.72, 0.95), b.canvas());
        strokeOval(p, Named::black, 8, b.grown(6));
        strokeOval(p, Named::black, 8, b.secondHole().adjusted(-6, -6, 6, 6));
        QPainterPath bridge;
        bridge.moveTo(hx + hw, cy + 8);
        // The curve runs from the first lens's right edge to the second lens's left edge (the 0.08
        // W gap secondHole leaves). With both control points 16 above the ends, it peaks 12 above
        // them, at cy + 20.
        bridge.cubicTo(0.5 * W, cy + 24, 0.5 * W, cy + 24, hx + hw + 0.08 * W, cy + 8);
        strokePath(p, Named::black, 6, bridge);
        return true;
    }
    case K::toastSlot:
        fillRounded(p, grey(0.85), {20, 40, W - 40, H - 80}, 12);  // toaster
        fillRounded(p, Named::black, b.grown(4), 6);               // slot
        return true;
    case K::ticketStub: {
        fillRounded(p, rgb(0.95, 0.92, 0.85), {10, 18, W - 20, H - 36}, 8);
        for (int k = 0; k < 10; ++k) {  // punched edges
            // Ten dots run up each side at 12-point steps from 0.15 H. Being 14 wide, neighbours
            // overlap by 2 and read as a scalloped edge.
            fillOval(p, Named::systemRed, {4, 0.15 * H + 12 * k, 14, 14});
            fillOval(p, Named::systemRed, {W - 18, 0.15 * H + 12 * k, 14, 14});
        }
        QPen tear(Named::darkGray, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        tear.setDashPattern({4 / 1.5, 3 / 1.5});  // Qt counts dashes in line widths
        tear.setDashOffset(0);
        p.setPen(tear);
        p.setBrush(Qt::NoBrush);
        // The pen is set by hand instead of through strokeLine so it can carry the dash pattern.
        // The tear runs 8 below the hole and overhangs it by 4 on each side.
        p.drawLine(QPointF(hx - 4, hy - 8), QPointF(hx + hw + 4, hy - 8));
        return true;
    }
    case K::comicPanel:
        fill(p, Named::white, b.canvas());
        strokeRect(p, Named::black, 5, b.grown(6));  // panel border
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) fillOval(p, withAlpha(Named::black, 0.12), {6 + 0.08 * W * i, 4 + 10.0 * j, 4, 4});
        return true;
    case K::crystalBall:
        fill(p, rgb(0.12, 0.1, 0.2), b.canvas());
        strokeOval(p, withAlpha(Named::white, 0.35), 6, b.grown(10));
        // The stand is 56 wide and centred under the hole; its top edge lands at hy − 22 + 18 = hy
        // − 4.
        fillRounded(p, grey(0.35), {cx - 28, hy - 22, 56, 18}, 4);  // stand
        return true;
    case K::newspaper:
        fill(p, rgb(0.93, 0.91, 0.84), b.canvas());  // paper
        // drawText puts the bottom-left of the text's line box at this point, so the masthead sits
        // 0.86 of the way up the canvas.
        drawText(p, QStringLiteral("THE DAILY PIXEL"), namedFont(QStringLiteral("Times New Roman Bold"), 18, QFont::Bold),
                 Named::black, {0.18 * W, 0.86 * H});
        for (int k = 0; k < 6; ++k) {  // columns of text
            // The six text rules are 7 apart from 0.08 H upward: one column starts 16 from the
            // left edge, the other at 0.68 W.
            fill(p, grey(0.35), {16, 0.08 * H + 7 * k, 0.28 * W, 3});
            fill(p, grey(0.35), {0.68 * W, 0.08 * H + 7 * k, 0.26 * W, 3});
        }
        strokeRect(p, Named::black, 2, b.grown(4));
        return true;
    case K::wantedPoster:
        fill(p, rgb(0.86, 0.72, 0.48), {10, 8, W - 20, H - 16});  // poster paper
        drawText(p, QStringLiteral("WANTED"), namedFont(QStringLiteral("American Typewriter Bold"), 28, QFont::Bold),
                 rgb(0.45, 0.12, 0.08), {0.3 * W, 0.86 * H});
        drawText(p, QStringLiteral("REWARD $500"), namedFont(QStringLiteral("American Typewriter"), 14, QFont::Normal),
                 Named::black, {0.32 * W, 0.08 * H});
        strokeRect(p, Named::black, 3, b.grown(6));
        return true;
    case K::jukebox: {
        fill(p, rgb(0.08, 0.06, 0.1), b.canvas());
        const QRectF cabinet(0.18 * W, 0.06 * H, 0.64 * W, 0.88 * H);
        fillRounded(p, rgb(0.55, 0.08, 0.12), cabinet, 40);
        strokeRounded(p, rgb(0.85, 0.65, 0.15), 6, cabinet, 40, 40);
        fillRounded(p, grey(0.12), b.grown(8), 14);
        // The black window is grown by only 1, so 7 points of the grey bezel drawn just before
        // stay visible around it.
        fillRounded(p, Named::black, b.grown(1), 10);
        const QColor buttons[] = {rgb(0.9, 0.2, 0.2, 0.9),   rgb(0.95, 0.55, 0.1, 0.9), rgb(0.95, 0.85, 0.15, 0.9),
                                  rgb(0.2, 0.75, 0.3, 0.9),  rgb(0.2, 0.45, 0.95, 0.9), rgb(0.55, 0.25, 0.85, 0.9)};
        // Each button is 0.07 W wide and the step is that plus 4, leaving 4-point gaps. On W = 400
        // the step is 32 and the last button spans 256 to 284.
        for (int i = 0; i < 6; ++i) fillRounded(p, buttons[i], {0.24 * W + i * (0.07 * W + 4), 0.1 * H, 0.07 * W, 0.14 * H}, 3);
        fillOval(p, grey(0.85, 0.7), {0.5 * W - 8, hy + hh + 14, 16, 16});
        return true;
    }
    case K::scubaMask: {
        fill(p, rgb(0.05, 0.25, 0.35), b.canvas());  // water
        fillOval(p, rgb(0.12, 0.12, 0.14), b.grown(22, 18));  // mask skirt
        fillOval(p, rgb(0.2, 0.75, 0.85, 0.35), b.grown(8, 6));
        strokeOval(p, grey(0.85, 0.9), 5, b.grown(4, 2));
        fillRounded(p, grey(0.2), {0.5 * W - 40, hy - 22, 80, 14}, 6);
        // Both bubbles share one alpha that swings from 0 to 0.8 (0.4 at frame 0), so they pulse
        // together.
        const QColor bubble = withAlpha(Named::white, 0.4 + 0.4 * std::sin(0.4 * fi));
        fillOval(p, bubble, {hx + hw + 8, cy + 10, 8, 8});
        fillOval(p, bubble, {hx + hw + 18, cy + 28, 5, 5});
        return true;
    }
    case K::fortuneCookie:
        fill(p, rgb(0.55, 0.35, 0.18), b.canvas());
        fillOval(p, rgb(0.92, 0.78, 0.45), {0.12 * W, 0.22 * H, 0.76 * W, 0.5 * H});  // cookie
        fillRounded(p, rgb(0.98, 0.95, 0.88), b.grown(6, 4), 10);                    // paper strip
        // The outline follows the hole exactly, while the paper strip under it is wider by 6 and
        // taller by 4 on each side.
        strokeRounded(p, grey(0.2, 0.8), 1.5, b.hole(), 8, 8);
        return true;
    case K::pocketWatch: {
        fill(p, rgb(0.18, 0.14, 0.1), b.canvas());
        fillOval(p, rgb(0.75, 0.62, 0.28), b.grown(18));  // case
        fillOval(p, rgb(0.95, 0.9, 0.75), b.grown(4));
        fillOval(p, Named::black, b.grown(1));
        // The bow sits 8 above the watch face, centred on the canvas.
        strokeOval(p, rgb(0.7, 0.58, 0.25), 3, {0.5 * W - 10, hy + hh + 8, 20, 16});  // bow
        const double a = 0.2 * fi;
        // The hand turns 0.2 radians a frame, counter-clockwise because y runs upwards. A full
        // turn takes about 31 frames. Its tip reaches 35 % of the hole's width and height from the
        // centre.
        strokeLine(p, rgb(0.95, 0.85, 0.4, 0.8), 2, {cx, cy}, {cx + 0.35 * hw * std::cos(a), cy + 0.35 * hh * std::sin(a)});
        return true;
    }
    default:
        return false;
    }
}

}  // namespace GIFSceneChrome
