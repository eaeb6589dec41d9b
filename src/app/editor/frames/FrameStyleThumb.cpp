/*
 * Paints the small preview tiles for the frame style picker and wraps each one as a clickable
 * button. The static paint() draws four layers in a fixed order onto a rounded tile: the style's
 * matte colour, the photo inside the style's insets, the style's overlay marks, and an outline
 * that shows whether the tile is selected. matteColor(), insets() and overlayMarks() supply the
 * per-style values. The two overlay classes build their corner shapes as paths in the tile's own
 * y-down coordinates.
 */
#include "app/editor/frames/FrameStyleThumb.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>

#include <algorithm>

namespace {

using S = PhotoFrameStyle;

QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }
QColor grey(double level) { return rgb(level, level, level); }
QColor ivory() { return rgb(0.95, 0.91, 0.82); }
QColor gold() { return rgb(0.72, 0.58, 0.22); }
QColor woodBrown() { return rgb(0.45, 0.28, 0.14); }

// A rounded rectangle stroked inside its edge, `in` points in from `tile`.
void strokeInside(QPainter& p, const QRectF& tile, double in, double radius, const QPen& pen) {
    // Moving the rectangle in by half the pen width keeps the whole stroke inside the tile, and
    // the radius shrinks by the same amount so the curve follows the outer edge; a 2-wide pen at
    // in = 4 strokes a rectangle inset 5 with radius 1.
    const double half = pen.widthF() / 2;
    const QRectF r = tile.adjusted(in + half, in + half, -in - half, -in - half);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, std::max(0.0, radius - half), std::max(0.0, radius - half));
}

// Scales `photo` to fill `area` with its shape kept; the overflow is cut by the caller's clip.
void drawFilling(QPainter& p, const QRectF& area, const QImage& photo) {
    const QSizeF src = photo.deviceIndependentSize();
    if (src.isEmpty() || area.isEmpty()) return;
    // Taking the larger ratio makes the image cover the area; for example a 100 × 100 photo in 60
    // × 40 scales by 0.6 to 60 × 60, and the 10 extra pixels above and below fall outside the
    // clip.
    const double scale = std::max(area.width() / src.width(), area.height() / src.height());
    const QSizeF drawn = src * scale;
    p.drawImage(QRectF(area.center().x() - drawn.width() / 2, area.center().y() - drawn.height() / 2, drawn.width(),
                       drawn.height()),
                photo);
}

}  // namespace

QPainterPath CornerBracketOverlay::path(QSizeF size) {
    // Each arm is 28% of the shorter side, so all four brackets stay the same length on a wide
    // tile.
    const double w = size.width(), h = size.height(), a = std::min(w, h) * 0.28;
    QPainterPath path;
    // Each arm is its own open subpath running from one edge through the corner to the other, so
    // no line joins the brackets.
    auto arm = [&path](QPointF from, QPointF corner, QPointF to) {
        path.moveTo(from);
        path.lineTo(corner);
        path.lineTo(to);
    };
    arm({0, a}, {0, 0}, {a, 0});
    arm({w - a, 0}, {w, 0}, {w, a});
    arm({0, h - a}, {0, h}, {a, h});
    arm({w - a, h}, {w, h}, {w, h - a});
    return path;
}

void CornerBracketOverlay::paint(QPainter& p, const QRectF& area) const {
    p.save();
    p.translate(area.topLeft());
    // Flat caps end each arm exactly at its length, and the miter join keeps the corner square.
    QPen pen(color, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path(area.size()));
    p.restore();
}

QPainterPath MountCornerOverlay::path(QSizeF size) {
    // The triangle legs are 18% of the shorter side; closeSubpath makes each corner a filled
    // wedge.
    const double w = size.width(), h = size.height(), s = std::min(w, h) * 0.18;
    QPainterPath path;
    auto triangle = [&path](QPointF a, QPointF b, QPointF c) {
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
    };
    triangle({0, 0}, {s, 0}, {0, s});
    triangle({w, 0}, {w - s, 0}, {w, s});
    triangle({0, h}, {s, h}, {0, h - s});
    triangle({w, h}, {w - s, h}, {w, h - s});
    return path;
}

void MountCornerOverlay::paint(QPainter& p, const QRectF& area) const {
    p.save();
    p.translate(area.topLeft());
    p.setPen(Qt::NoPen);
    // The colour comes from dark alone, so a Marks colour is not used for mount corners.
    p.setBrush(grey(dark ? 0.25 : 0.92));
    p.drawPath(path(area.size()));
    p.restore();
}

QColor FrameStyleThumb::matteColor(PhotoFrameStyle style) {
    switch (style) {
    // The empty style shows only a faint white wash, with the "None" label added later in paint().
    case S::none: return KVTheme::withOpacity(Qt::white, 0.06);
    case S::thinWhite: case S::polaroid: case S::roundedSoft: case S::doubleBorderWhite: case S::greekKeyWhite:
    case S::thickWhite: case S::galleryWhite: case S::cornerBracketsWhite: case S::lCornersWhite:
    case S::photoMountWhite:
        return Qt::white;
    case S::thinBlack: case S::filmStrip: case S::letterboxThinH: case S::letterboxMidH: case S::letterboxThickH:
    case S::letterboxThinV: case S::letterboxMidV: case S::letterboxThickV: case S::letterboxCinema:
    case S::doubleBorderBlack: case S::tripleBorder: case S::greekKeyBlack: case S::thickBlack: case S::galleryBlack:
    case S::cornerBracketsBlack: case S::lCornersBlack: case S::photoMountBlack:
        return grey(0.1);
    case S::matteIvory: case S::vintageFade: case S::photoMountTape: case S::photoMountIvory:
    case S::photoMountCorners:
        return ivory();
    case S::wood: case S::rusticBarn: return woodBrown();
    case S::goldOrnate: case S::greekKeyGold: case S::cornerBracketsGold: return gold();
    case S::neonBlue: return rgb(0.05, 0.08, 0.18);
    case S::scrapbook: return rgb(0.93, 0.86, 0.74);
    case S::newspaper: return rgb(0.90, 0.90, 0.86);
    case S::dashedBorder: case S::dottedBorder: return grey(0.12);
    case S::shadowBox: case S::insetFrame: return grey(0.18);
    case S::ornateSilver: case S::metalChrome: return rgb(0.72, 0.74, 0.78);
    case S::softPink: return rgb(0.96, 0.82, 0.86);
    case S::canvasStretch: return rgb(0.88, 0.84, 0.76);
    case S::colorBarRed: return rgb(0.55, 0.08, 0.10);
    case S::colorBarBlue: return rgb(0.10, 0.20, 0.55);
    }
    // Reached only by a value outside the enum.
    return Qt::white;
}

FrameStyleThumb::Insets FrameStyleThumb::insets(PhotoFrameStyle style) {
    switch (style) {
    case S::none: return {4, 4, 4};
    case S::polaroid: return {6, 6, 14};
    case S::matteIvory: case S::wood: case S::goldOrnate: case S::thickWhite: case S::galleryWhite:
    case S::thickBlack: case S::galleryBlack: case S::photoMountWhite: case S::photoMountIvory:
    case S::photoMountBlack:
        return {10, 10, 10};
    case S::letterboxThinH: return {8, 2, 8};
    case S::letterboxMidH: return {12, 2, 12};
    case S::letterboxThickH: case S::letterboxCinema: return {16, 2, 16};
    case S::letterboxThinV: return {2, 8, 2};
    case S::letterboxMidV: return {2, 12, 2};
    case S::letterboxThickV: return {2, 16, 2};
    case S::cornerBracketsWhite: case S::cornerBracketsBlack: case S::cornerBracketsGold: case S::lCornersWhite:
    case S::lCornersBlack:
        return {6, 6, 6};
    case S::colorBarRed: case S::colorBarBlue: return {12, 2, 12};
    // Any style not listed, photoMountTape and photoMountCorners among them, gets 7 on every side.
    default: return {7, 7, 7};
    }
}

FrameStyleThumb::Marks FrameStyleThumb::overlayMarks(PhotoFrameStyle style) {
    switch (style) {
    case S::doubleBorderWhite: return {MarkKind::innerLine, KVTheme::withOpacity(Qt::black, 0.7)};
    case S::doubleBorderBlack: return {MarkKind::innerLine, KVTheme::withOpacity(Qt::white, 0.7)};
    case S::greekKeyWhite: return {MarkKind::dashedLine, Qt::black};
    case S::greekKeyBlack: case S::greekKeyGold: return {MarkKind::dashedLine, KVTheme::withOpacity(Qt::white, 0.85)};
    case S::cornerBracketsWhite: case S::lCornersWhite: return {MarkKind::cornerBrackets, Qt::white};
    case S::cornerBracketsBlack: case S::lCornersBlack: return {MarkKind::cornerBrackets, Qt::black};
    case S::cornerBracketsGold: return {MarkKind::cornerBrackets, rgb(0.85, 0.70, 0.25)};
    case S::photoMountWhite: case S::photoMountIvory: case S::photoMountCorners:
        // For mount corners only the dark flag matters; the colour is left empty.
        return {MarkKind::mountCorners, QColor(), false};
    case S::photoMountBlack: return {MarkKind::mountCorners, QColor(), true};
    default: return {};
    }
}

void FrameStyleThumb::paint(QPainter& p, const QRectF& tile, PhotoFrameStyle style, bool selected,
                            const QImage& photo) {
    // The outer save/restore hands the painter back unchanged to whoever called it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // 1. Matte.
    p.setPen(Qt::NoPen);
    p.setBrush(matteColor(style));
    p.drawRoundedRect(tile, 3, 3);

    // 2. The photo inside the style's margins, cut to its own frame.
    const Insets in = insets(style);
    const QRectF inner = tile.adjusted(in.side, in.top, -in.side, -in.bottom);
    // A tile narrower or shorter than its insets skips the photo layer and keeps only the matte.
    if (inner.width() > 0 && inner.height() > 0) {
        const bool rounded = style == S::roundedSoft;
        // The inner save/restore drops the photo clip again, so the marks and the outline can draw
        // over the margins.
        p.save();
        p.setClipRect(inner);
        if (!photo.isNull()) {
            if (rounded) {
                QPainterPath round;
                round.addRoundedRect(inner, 8, 8);
                // Intersecting with the first clip rounds the photo only for roundedSoft.
                p.setClipPath(round, Qt::IntersectClip);
            }
            drawFilling(p, inner, photo);
        } else {
            // With no photo a translucent cyan block stands in for it, rounded the same way.
            p.setBrush(QColor::fromRgbF(0, 1, 1, 0.55f));
            if (rounded)
                p.drawRoundedRect(inner, 8, 8);
            else
                p.drawRect(inner);
        }
        p.restore();
    }

    // 3. Marks.
    const Marks marks = overlayMarks(style);
    switch (marks.kind) {
    case MarkKind::innerLine:
        // The line sits 4 points inside the tile edge, in the matte, with a radius of 2.
        strokeInside(p, tile, 4, 2, QPen(marks.color, 1));
        break;
    case MarkKind::dashedLine: {
        QPen pen(marks.color, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // The dash pattern is in pen widths; at width 1 that means 3 pixels drawn and 2 skipped.
        pen.setDashPattern({3, 2});
        strokeInside(p, tile, 3, 1, pen);
        break;
    }
    case MarkKind::cornerBrackets:
        CornerBracketOverlay{marks.color}.paint(p, tile.adjusted(4, 4, -4, -4));
        break;
    case MarkKind::mountCorners:
        // The mount wedges start at the tile's own corners, while the brackets are inset by 4.
        MountCornerOverlay{marks.dark}.paint(p, tile);
        break;
    case MarkKind::none:
        break;
    }

    // 4. The None tile says so.
    if (style == S::none) {
        p.setFont(TextStyle::system(8, QFont::Bold));
        p.setPen(KVTheme::textDim());
        p.drawText(tile, Qt::AlignCenter, QStringLiteral("None"));
    }

    // The outline: accent while selected.
    strokeInside(p, tile, 0, 3,
                 selected ? QPen(KVTheme::accent(), 2) : QPen(KVTheme::withOpacity(Qt::white, 0.2), 1));
    p.restore();
}

FrameStyleThumb::FrameStyleThumb(PhotoFrameStyle style, QWidget* parent) : QAbstractButton(parent), style_(style) {
    // The object name combines a prefix with the style's raw value, and the visible title is
    // reused for the tooltip and the accessible name.
    setObjectName(QStringLiteral("frameStyle.") + rawValue(style));
    setToolTip(title(style));
    setAccessibleName(title(style));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(tileHeight);
    // The height is fixed at tileHeight while the width grows, so a row of tiles shares the
    // available width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FrameStyleThumb::setSelected(bool selected) {
    // An unchanged flag returns early and skips the repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void FrameStyleThumb::setPhoto(const QImage& photo) {
    // Equal cache keys mean the same image data, so passing the current image in again does not
    // repaint; a modified copy gets a new key and does.
    if (photo.cacheKey() == photo_.cacheKey()) return;
    photo_ = photo;
    update();
}

void FrameStyleThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole widget rectangle is the tile.
    paint(p, QRectF(rect()), style_, selected_, photo_);
}
