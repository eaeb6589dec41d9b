/*
 * Paints the decorative parts of each PhotoFrameStyle with a QPainter, in the canvas coordinates a
 * FrameLayout gives. backgroundColor supplies the fill. drawUnder adds a style's rules, bars,
 * corners or shading, and drawOver starts with the hairline from hairlineColor, then adds dashes,
 * brackets, sprockets or the caption. reachIntoPhoto and overCoversPhoto report how far these
 * marks extend over the photo. texture and textureSpan report which styles repeat unchanged along
 * rows or columns, and over what area. Long repeated patterns draw only the part that meets the
 * painter's visible area.
 */
#include "app/editor/frames/FrameDecorations.h"

#include "app/editor/text/TextFontResolver.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace FrameDecorations {

namespace {

using S = PhotoFrameStyle;
using imaging::Rect;

const QString& captionText() {
    static const QString text = QStringLiteral("Quilmar Studio");
    return text;
}

// Returns a grey with all three channels equal to w and alpha a.
QColor white(double w, double a = 1) { return QColor::fromRgbF(float(w), float(w), float(w), float(a)); }
QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
const QColor kBlack = rgb(0, 0, 0);
const QColor kWhite = rgb(1, 1, 1);
const QColor kCyan = rgb(0, 1, 1);

// Copies the imaging Rect into Qt's rectangle type field by field.
QRectF q(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Lines end flush at their ends and meet in sharp (mitred) corners.
QPen pen(const QColor& c, double width) {
    QPen p(c, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setMiterLimit(10);
    return p;
}

void strokeRect(QPainter& p, const Rect& r, const QColor& c, double width = 1) {
    QPainterPath path;
    path.addRect(q(r));
    p.strokePath(path, pen(c, width));
}

void fillRect(QPainter& p, const Rect& r, const QColor& c) {
    QPainterPath path;
    path.addRect(q(r));
    p.fillPath(path, c);
}

// Only what meets the painter's bitmap needs drawing: long runs of bars and
// lines skip to the visible span.
Rect visibleCanvas(QPainter& p) {
    const QRectF device(0, 0, p.device()->width(), p.device()->height());
    // Maps the device's pixel rectangle back through the inverse transform, which gives the canvas
    // area the bitmap actually shows.
    const QRectF r = p.transform().inverted().mapRect(device);
    return Rect(r.x(), r.y(), r.width(), r.height());
}

void drawBars(QPainter& p, const FrameLayout& l) {
    const double cw = l.canvasWidth, ch = l.canvasHeight;
    const QColor c = rgb(0.3, 0.18, 0.08, 0.35);
    const Rect v = visibleCanvas(p);
    // Bars are 2 wide and sit every 7 units. Starting from the last multiple of 7 at or before
    // minX − 2 catches a bar that overlaps the left edge: minX 100 gives floor(98 / 7) · 7 = 98, a
    // bar covering 98 to 100.
    const double first = std::max(0.0, std::floor((v.minX() - 2) / 7) * 7);
    // Rectangle fills: far quicker than a path per bar, or one path of them all.
    for (double x = first; x <= cw && x <= v.maxX() + 7; x += 7) p.fillRect(QRectF(x, 0, 2, ch), c);
}

void drawRuledLines(QPainter& p, const FrameLayout& l, double start, double step, double inset, double width,
                    const QColor& c) {
    const double cw = l.canvasWidth, ch = l.canvasHeight;
    const Rect v = visibleCanvas(p);
    double y = start;
    // Jumps to the last line at or before minY − 2 on the same grid. With start 8, step 6 and minY
    // 50, this gives 8 + floor(40 / 6) · 6 = 44. When the visible area begins above the start,
    // drawing begins at start itself.
    if (v.minY() - 2 > start) y = start + std::floor((v.minY() - 2 - start) / step) * step;
    // A straight line with butt caps is the rectangle it covers; rectangle
    // fills are far quicker than stroking a path per line.
    for (; y <= ch && y <= v.maxY() + step; y += step)
        p.fillRect(QRectF(inset, y - width / 2, cw - 2 * inset, width), c);
}

void drawGreekKey(QPainter& p, const Rect& in, double inset, double step, const QColor& color) {
    // The pattern runs around the canvas, inset by `inset` on every side. It starts at the (minX,
    // maxY) corner and goes round in four legs, each ending with a straight line into the next
    // corner.
    const Rect r = in.insetBy(inset, inset);
    const double minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
    // s is the period of one tooth, and h = s/2 is both the tooth's width and its depth toward the
    // inside.
    const double s = step, h = s / 2;
    QPainterPath path;
    path.moveTo(minX, maxY);
    // Teeth continue while a whole period still fits before the far corner, and the straight line
    // to that corner closes the remainder. A side shorter than s gets no teeth.
    for (double x = minX; x < maxX - s;) {
        path.lineTo(x + h, maxY);
        path.lineTo(x + h, maxY - h);
        x += s;
        path.lineTo(x, maxY - h);
        path.lineTo(x, maxY);
    }
    path.lineTo(maxX, maxY);
    for (double y = maxY; minY + s < y;) {
        path.lineTo(maxX, y - h);
        path.lineTo(maxX - h, y - h);
        y -= s;
        path.lineTo(maxX - h, y);
        path.lineTo(maxX, y);
    }
    path.lineTo(maxX, minY);
    for (double x = maxX; minX + s < x;) {
        path.lineTo(x - h, minY);
        path.lineTo(x - h, minY + h);
        x -= s;
        path.lineTo(x, minY + h);
        path.lineTo(x, minY);
    }
    path.lineTo(minX, minY);
    for (double y = minY; y < maxY - s;) {
        path.lineTo(minX, y + h);
        path.lineTo(minX + h, y + h);
        y += s;
        path.lineTo(minX + h, y);
        path.lineTo(minX, y);
    }
    path.lineTo(minX, maxY);
    // The line weight grows with the period but never drops below 1.5: s = 20 gives 3.6, and s = 8
    // gives 1.5.
    p.strokePath(path, pen(color, std::max(0.18 * s, 1.5)));
}

void fillTriangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.fillPath(path, color);
}

void drawPhotoMountCorners(QPainter& p, const Rect& P, double s, bool dark) {
    const QColor c = dark ? white(0.2) : white(0.92);
    // Each triangle overhangs its photo corner outward by o and runs s along both edges into the
    // photo. For s = 10, o = 1.5, so each leg is 11.5 long.
    const double o = 0.15 * s;
    const double minX = P.minX(), maxX = P.maxX(), minY = P.minY(), maxY = P.maxY();
    fillTriangle(p, {minX - o, maxY + o}, {minX + s, maxY + o}, {minX - o, maxY - s}, c);
    fillTriangle(p, {maxX + o, maxY + o}, {maxX - s, maxY + o}, {maxX + o, maxY - s}, c);
    fillTriangle(p, {minX - o, minY - o}, {minX + s, minY - o}, {minX - o, minY + s}, c);
    fillTriangle(p, {maxX + o, minY - o}, {maxX - s, minY - o}, {maxX + o, minY + s}, c);
}

void drawMountTape(QPainter& p, const Rect& P, double L) {
    const QColor c = rgb(0.95, 0.9, 0.55, 0.9);
    // Each strip is L by k, with k = 0.35L, and is set o = 0.3k past the side edge. For L = 20, k
    // = 7 and o = 2.1.
    const double k = 0.35 * L, o = 0.3 * k;
    // Strips on the maxY edge span maxY − 0.2k to maxY + 0.8k, and those on the minY edge span
    // minY − 0.8k to minY + 0.2k. Either way, a fifth of each strip's height lies over the photo.
    const QPointF origins[] = {{P.minX() - o, P.maxY() - 0.2 * k},
                               {P.maxX() - L + o, P.maxY() - 0.2 * k},
                               {P.minX() - o, P.minY() - 0.8 * k},
                               {P.maxX() - L + o, P.minY() - 0.8 * k}};
    for (const QPointF& at : origins) {
        QPainterPath path;
        path.addRoundedRect(QRectF(at.x(), at.y(), L, k), 2, 2);
        p.fillPath(path, c);
    }
}

// Each bracket is two segments along the edges from a corner, with square caps.
void drawCornerBrackets(QPainter& p, const Rect& P, double L, double thickness, const QColor& color) {
    const double minX = P.minX(), maxX = P.maxX(), minY = P.minY(), maxY = P.maxY();
    const QPointF corners[4][3] = {
        {{minX, maxY - L}, {minX, maxY}, {minX + L, maxY}},
        {{maxX, maxY - L}, {maxX, maxY}, {maxX - L, maxY}},
        {{minX, minY + L}, {minX, minY}, {minX + L, minY}},
        {{maxX, minY + L}, {maxX, minY}, {maxX - L, minY}},
    };
    QPen bracketPen = pen(color, thickness);
    // Square caps lengthen both free ends of each bracket by half its thickness.
    bracketPen.setCapStyle(Qt::SquareCap);
    for (const auto& c : corners) {
        QPainterPath path;
        path.moveTo(c[0]);
        path.lineTo(c[1]);
        path.lineTo(c[2]);
        p.strokePath(path, bracketPen);
    }
}

void drawFilmSprockets(QPainter& p, const FrameLayout& l) {
    const double t = l.metrics.thickness, cw = l.canvasWidth, ch = l.canvasHeight;
    // Holes are 0.35t wide and 0.28t high, set 0.25t in from the left and right canvas edges, and
    // repeat every 2.2 hole heights. For t = 20, they are 7 by 5.6, repeating every 12.32.
    const double k = 0.28 * t, w = 0.35 * t;
    const QColor c = white(0.85);
    for (double y = 0.3 * t; y < ch - 0.3 * t; y += 2.2 * k) {
        for (double x : {0.25 * t, cw - 0.25 * t - w}) {
            QPainterPath path;
            path.addRoundedRect(QRectF(x, y, w, k), 2, 2);
            p.fillPath(path, c);
        }
        // When k is zero or less, y would never move toward the end, so the break stops the loop
        // after a single row.
        if (!(k > 0)) break;
    }
}

void drawCaption(QPainter& p, const FrameLayout& l, const TextFontResolver& fonts) {
    const Caption c = caption(l, fonts);
    const QFontMetricsF metrics(c.font);
    // Centres the text using the width that caption measured with the same font.
    const double x = (l.canvasWidth - c.width) / 2;
    const double y = 0.28 * l.metrics.bottom;  // the bottom of the line box
    QPainterPath glyphs;
    // The outline is built at the origin and then placed by the transform. The descent is added to
    // y so the descenders reach the bottom of the line box and the baseline sits that far above
    // it.
    glyphs.addText(QPointF(0, 0), c.font, captionText());
    // Glyph outlines read downwards: turn the canvas's y-up back for them.
    p.fillPath(QTransform(1, 0, 0, -1, x, y + metrics.descent()).map(glyphs), white(0.25));
}

bool isBracketStyle(S s) {
    return s == S::cornerBracketsWhite || s == S::cornerBracketsBlack || s == S::cornerBracketsGold ||
           s == S::lCornersWhite || s == S::lCornersBlack;
}

}  // namespace

QColor backgroundColor(PhotoFrameStyle style) {
    switch (style) {
    case S::none: return QColor(Qt::transparent);
    case S::thinWhite:
    case S::polaroid:
    case S::roundedSoft:
    case S::doubleBorderWhite:
    case S::thickWhite:
    case S::cornerBracketsWhite:
    case S::lCornersWhite:
    case S::photoMountWhite:
    case S::galleryWhite: return white(0.97);
    case S::greekKeyWhite: return white(0.95);
    case S::shadowBox:
    case S::insetFrame: return white(0.18);
    case S::tripleBorder:
    case S::greekKeyBlack:
    case S::dashedBorder:
    case S::dottedBorder: return white(0.12);
    case S::thinBlack:
    case S::filmStrip:
    case S::letterboxThinH:
    case S::letterboxMidH:
    case S::letterboxThickH:
    case S::letterboxThinV:
    case S::letterboxMidV:
    case S::letterboxThickV:
    case S::letterboxCinema:
    case S::doubleBorderBlack:
    case S::thickBlack:
    case S::cornerBracketsBlack:
    case S::lCornersBlack:
    case S::photoMountBlack:
    case S::galleryBlack: return white(0.08);
    case S::matteIvory:
    case S::vintageFade:
    case S::photoMountIvory: return rgb(0.96, 0.93, 0.86);
    case S::photoMountTape:
    case S::photoMountCorners: return rgb(0.94, 0.91, 0.85);
    case S::scrapbook: return rgb(0.93, 0.86, 0.74);
    case S::newspaper: return rgb(0.9, 0.9, 0.86);
    case S::canvasStretch: return rgb(0.88, 0.84, 0.76);
    case S::softPink: return rgb(0.96, 0.82, 0.86);
    case S::ornateSilver:
    case S::metalChrome: return rgb(0.72, 0.74, 0.78);
    case S::goldOrnate:
    case S::greekKeyGold:
    case S::cornerBracketsGold: return rgb(0.72, 0.58, 0.22);
    case S::wood:
    case S::rusticBarn: return rgb(0.45, 0.28, 0.14);
    case S::neonBlue: return rgb(0.05, 0.08, 0.18);
    case S::colorBarRed: return rgb(0.55, 0.08, 0.1);
    case S::colorBarBlue: return rgb(0.1, 0.2, 0.55);
    }
    // Reached only for a value outside the listed cases, which also gets transparent.
    return QColor(Qt::transparent);
}

std::optional<QColor> hairlineColor(PhotoFrameStyle style) {
    switch (style) {
    case S::cornerBracketsWhite:
    case S::cornerBracketsBlack:
    case S::cornerBracketsGold:
    case S::lCornersWhite:
    // Bracket styles get no hairline, only the corner marks that drawOver adds.
    case S::lCornersBlack: return std::nullopt;
    case S::thinWhite:
    case S::matteIvory:
    case S::polaroid:
    case S::thickWhite:
    case S::photoMountWhite:
    case S::photoMountIvory:
    // Light backgrounds get a faint dark line, and the dark styles below get a faint light one.
    case S::galleryWhite: return rgb(0, 0, 0, 0.15);
    case S::thinBlack:
    case S::filmStrip:
    case S::letterboxThinH:
    case S::letterboxMidH:
    case S::letterboxThickH:
    case S::letterboxThinV:
    case S::letterboxMidV:
    case S::letterboxThickV:
    case S::letterboxCinema:
    case S::thickBlack:
    case S::galleryBlack: return rgb(1, 1, 1, 0.35);
    case S::neonBlue: return rgb(0, 1, 1, 0.8);
    // Every other style, none included, gets black at 20% opacity.
    default: return rgb(0, 0, 0, 0.2);
    }
}

void drawUnder(QPainter& p, PhotoFrameStyle style, const FrameLayout& l) {
    const Rect C = l.canvasRect();
    const Rect& P = l.photoRect;
    const double t = l.metrics.thickness, cw = l.canvasWidth, ch = l.canvasHeight;
    switch (style) {
    case S::wood:
    case S::rusticBarn: drawBars(p, l); break;
    case S::goldOrnate:
    case S::ornateSilver: {
        const QColor c = style == S::goldOrnate ? rgb(0.55, 0.42, 0.12) : white(0.45);
        // The ornate styles get two rules: one 3 wide and 4 in from the canvas edge, and a 1-wide
        // rule at 0.35t.
        strokeRect(p, C.insetBy(4, 4), c, 3);
        strokeRect(p, C.insetBy(0.35 * t, 0.35 * t), c, 1);
        break;
    }
    case S::neonBlue: strokeRect(p, C.insetBy(6, 6), kCyan, 4); break;
    case S::scrapbook: strokeRect(p, C.insetBy(0.25 * t, 0.25 * t), rgb(0.8, 0.2, 0.25, 0.85), 2); break;
    // Newspaper rules are 0.5 wide, every 6 units from y = 8, and inset 4 from each side;
    // textureSpan's 4-pixel margin matches this inset.
    case S::newspaper: drawRuledLines(p, l, 8, 6, 4, 0.5, white(0.55, 0.4)); break;
    case S::doubleBorderWhite:
    case S::doubleBorderBlack: {
        const QColor c = style == S::doubleBorderWhite ? rgb(0, 0, 0, 0.85) : rgb(1, 1, 1, 0.85);
        strokeRect(p, C.insetBy(0.2 * t, 0.2 * t), c, 2);
        // One rule lies inside the canvas edge at 0.2t. This one lies 0.35t outside the photo,
        // because a negative inset grows the rectangle.
        strokeRect(p, P.insetBy(-0.35 * t, -0.35 * t), c, 2);
        break;
    }
    case S::tripleBorder:
        // Three 1.5-wide rules at 0.15t, 0.35t and 0.55t in from the edge: t = 20 places them at
        // 3, 7 and 11.
        for (double f : {0.15, 0.35, 0.55}) strokeRect(p, C.insetBy(f * t, f * t), rgb(1, 1, 1, 0.8), 1.5);
        break;
    case S::greekKeyWhite:
    case S::greekKeyBlack:
    case S::greekKeyGold: {
        const QColor c = style == S::greekKeyWhite ? kBlack : style == S::greekKeyBlack ? kWhite : rgb(0.45, 0.32, 0.08);
        // The key is set 0.2t in, with a period of 0.35t but at least 8: t = 40 gives 14, and t =
        // 10 gives 8.
        drawGreekKey(p, C, 0.2 * t, std::max(0.35 * t, 8.0), c);
        break;
    }
    case S::photoMountWhite:
    case S::photoMountIvory:
    // reachIntoPhoto returns the same corner size of 0.55t for these styles.
    case S::photoMountCorners: drawPhotoMountCorners(p, P, 0.55 * t, false); break;
    case S::photoMountBlack: drawPhotoMountCorners(p, P, 0.55 * t, true); break;
    // reachIntoPhoto returns the same tape length of 0.85t.
    case S::photoMountTape: drawMountTape(p, P, 0.85 * t); break;
    case S::shadowBox: {
        const double s = 0.35 * t;
        // Two dark strips of width 0.35t: one along the y = 0 edge starting at x = s, and one
        // along the x = cw − s edge stopping at ch − s.
        fillRect(p, Rect(s, 0, cw - s, s), rgb(0, 0, 0, 0.45));
        fillRect(p, Rect(cw - s, 0, s, ch - s), rgb(0, 0, 0, 0.45));
        break;
    }
    // A translucent white band covering 0.55 to 0.75 of the canvas height.
    case S::metalChrome: fillRect(p, Rect(0, 0.55 * ch, cw, 0.2 * ch), rgb(1, 1, 1, 0.35)); break;
    // canvasStretch rules are 0.4 wide, every 5 units from y = 0, across the full width.
    case S::canvasStretch: drawRuledLines(p, l, 0, 5, 0, 0.4, rgb(0.75, 0.7, 0.6, 0.35)); break;
    case S::insetFrame: {
        const double s = 0.4 * t;
        // Dark strips 0.4t wide along the y = ch − s edge and the x = 0 edge, the edges opposite
        // shadowBox's pair.
        fillRect(p, Rect(0, ch - s, cw, s), rgb(0, 0, 0, 0.5));
        fillRect(p, Rect(0, 0, s, ch), rgb(0, 0, 0, 0.5));
        break;
    }
    default: break;
    }
}

void drawOver(QPainter& p, PhotoFrameStyle style, const FrameLayout& l, const TextFontResolver& fonts) {
    const Rect& P = l.photoRect;
    const double t = l.metrics.thickness;
    // The hairline is 1 wide and centred on the photo rectangle grown by half a pixel, so it lies
    // just outside the photo instead of over its edge pixels.
    if (const std::optional<QColor> hairline = hairlineColor(style)) strokeRect(p, P.insetBy(-0.5, -0.5), *hairline, 1);
    switch (style) {
    case S::dashedBorder:
    case S::dottedBorder: {
        QPen dashed = pen(kWhite, 2);
        // Qt counts dashes in pen widths.
        dashed.setDashPattern(style == S::dashedBorder ? QList<qreal>{3, 2} : QList<qreal>{1, 2});
        dashed.setDashOffset(0);
        QPainterPath path;
        // The dashes run around the photo, 0.35t outside it.
        path.addRect(q(P.insetBy(-0.35 * t, -0.35 * t)));
        p.strokePath(path, dashed);
        break;
    }
    case S::cornerBracketsWhite:
    // Brackets reach 1.2t along each edge and are max(0.12t, 2) thick, so t = 10 gives brackets 12
    // long and 2 thick.
    case S::lCornersWhite: drawCornerBrackets(p, P, 1.2 * t, std::max(0.12 * t, 2.0), kWhite); break;
    case S::cornerBracketsBlack:
    case S::lCornersBlack: drawCornerBrackets(p, P, 1.2 * t, std::max(0.12 * t, 2.0), kBlack); break;
    case S::cornerBracketsGold: drawCornerBrackets(p, P, 1.2 * t, std::max(0.12 * t, 2.0), rgb(0.85, 0.7, 0.25)); break;
    case S::softPink: strokeRect(p, P.insetBy(-4, -4), rgb(0.9, 0.35, 0.5, 0.55), 3); break;
    case S::filmStrip: drawFilmSprockets(p, l); break;
    case S::polaroid: drawCaption(p, l, fonts); break;
    default: break;
    }
}

double reachIntoPhoto(PhotoFrameStyle style, const FrameLayout& l) {
    const double t = l.metrics.thickness;
    switch (style) {
    case S::photoMountWhite:
    case S::photoMountBlack:
    case S::photoMountIvory:
    // These values are the corner size and tape length that drawUnder uses for the same styles.
    case S::photoMountCorners: return 0.55 * t;
    case S::photoMountTape: return 0.85 * t;
    case S::roundedSoft: return t;
    default: break;
    }
    // Brackets are stroked centred on the photo edge, so half their thickness falls inside the
    // photo: t = 10 gives 1.
    if (isBracketStyle(style)) return std::max(0.12 * t, 2.0) / 2;
    return 0;
}

bool overCoversPhoto(PhotoFrameStyle style) { return isBracketStyle(style); }

Texture texture(PhotoFrameStyle style) {
    switch (style) {
    case S::wood:
    // The bars are vertical and full height, so every row of the canvas is alike.
    case S::rusticBarn: return Texture::sameInEveryRow;
    case S::newspaper:
    case S::canvasStretch:
    // The rules and the chrome band change only with y, so every column within textureSpan is
    // alike.
    case S::metalChrome: return Texture::sameInEveryColumn;
    default: return Texture::none;
    }
}

Rect textureSpan(PhotoFrameStyle style, const FrameLayout& l) {
    // The ruled lines of the newspaper stop 4 pixels short of the sides.
    if (style == S::newspaper) return Rect(4, 0, l.canvasWidth - 8, l.canvasHeight);
    return l.canvasRect();
}

Caption caption(const FrameLayout& l, const TextFontResolver& fonts) {
    Caption c;
    if (const std::optional<ResolvedFont> named = fonts.named(QStringLiteral("Noteworthy-Bold"))) {
        // The font size grows with thickness but never drops below 14: t = 30 gives 21, and t = 10
        // gives 14.
        c.font = named->font(std::max(0.7 * l.metrics.thickness, 14.0));
    } else {
        // Without the named font, a medium system face at a fixed size of 16 is used and flagged
        // as a fallback.
        ResolvedFont system = fonts.resolve(QString(), QFont::Medium);
        c.font = system.font(16);
        c.isFallbackFont = true;
    }
    // The width is measured here so that drawCaption can centre the same text.
    c.width = QFontMetricsF(c.font).horizontalAdvance(captionText());
    return c;
}

}  // namespace FrameDecorations
