/*
 * Paints one cell of the frames page: a rounded background tinted by selection, a swatch in the
 * style's approximate colour, the photo or a placeholder clipped inside the swatch less the
 * style's inset, a border, and the elided title below. previewFill and inset are static lookups
 * that paintEvent reads on every repaint. setSelected and setPhoto repaint only when their value
 * changes. sizeHint and swatchRect share kPad, swatchHeight and the title font, so the measured
 * size and the drawn layout agree.
 */
#include "app/editor/frames/FrameThumb.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

using S = PhotoFrameStyle;

// Padding around the swatch, used both above it and below the title; kSpacing is the gap between
// swatch and title.
constexpr int kPad = 6;
constexpr int kSpacing = 6;

// An opaque colour from 0–1 channels, narrowed to float because QColor::fromRgbF takes floats.
QColor thumbColor(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// sizeHint, minimumSizeHint and paintEvent all use this font, so the height reserved for the title
// is the height it is drawn in.
QFont titleFont() {
    QFont f = TextStyle::font(TextRole::caption);
    f.setWeight(QFont::Medium);
    return f;
}

QColor primary() { return KVTheme::text(); }

}  // namespace

// A flat approximation of each style's matte. The last group of cases shares a grey at 30 %
// opacity instead of a solid fill. The white after the switch is returned only for a value that no
// case names.
QColor FrameThumb::previewFill(PhotoFrameStyle style) {
    switch (style) {
    case S::thinWhite: case S::polaroid: case S::roundedSoft: case S::doubleBorderWhite: case S::greekKeyWhite:
    case S::thickWhite: case S::cornerBracketsWhite: case S::lCornersWhite: case S::photoMountWhite:
    case S::galleryWhite:
        return Qt::white;
    case S::thinBlack: case S::filmStrip: case S::letterboxThinH: case S::letterboxMidH: case S::letterboxThickH:
    case S::letterboxThinV: case S::letterboxMidV: case S::letterboxThickV: case S::letterboxCinema:
    case S::doubleBorderBlack: case S::tripleBorder: case S::greekKeyBlack: case S::thickBlack:
    case S::cornerBracketsBlack: case S::lCornersBlack: case S::photoMountBlack: case S::galleryBlack:
        return Qt::black;
    case S::matteIvory: case S::vintageFade: case S::photoMountIvory: case S::photoMountTape:
    case S::photoMountCorners:
        return thumbColor(0.95, 0.91, 0.82);
    case S::wood: case S::rusticBarn: return thumbColor(0.45, 0.28, 0.14);
    case S::goldOrnate: case S::greekKeyGold: case S::cornerBracketsGold: return thumbColor(0.72, 0.58, 0.22);
    case S::neonBlue: return thumbColor(0.05, 0.08, 0.18);
    case S::scrapbook: return thumbColor(0.93, 0.86, 0.74);
    case S::newspaper: return thumbColor(0.9, 0.9, 0.86);
    case S::ornateSilver: case S::metalChrome: return thumbColor(0.72, 0.74, 0.78);
    case S::softPink: return thumbColor(0.96, 0.82, 0.86);
    case S::colorBarRed: return thumbColor(0.55, 0.08, 0.1);
    case S::colorBarBlue: return thumbColor(0.1, 0.2, 0.55);
    case S::none: case S::dashedBorder: case S::dottedBorder: case S::shadowBox: case S::canvasStretch:
    case S::insetFrame:
        return KVTheme::withOpacity(QColor(142, 142, 147), 0.3);
    }
    return Qt::white;
}

// A larger value gives a thicker band of fill around the photo. In the 90-point swatch, an inset
// of 14 leaves a photo area 62 points tall, and the default of 8 leaves 74.
double FrameThumb::inset(PhotoFrameStyle style) {
    switch (style) {
    case S::cornerBracketsWhite: case S::cornerBracketsBlack: case S::cornerBracketsGold: case S::lCornersWhite:
    case S::lCornersBlack:
        return 6;
    case S::polaroid: return 10;
    case S::letterboxMidH: case S::letterboxMidV: return 12;
    case S::matteIvory: case S::wood: case S::goldOrnate: case S::thickWhite: case S::thickBlack:
    case S::photoMountWhite: case S::photoMountBlack: case S::photoMountIvory: case S::galleryWhite:
    case S::galleryBlack:
        return 14;
    case S::letterboxThickH: case S::letterboxThickV: case S::letterboxCinema: return 16;
    default: return 8;
    }
}

// The object name is a fixed prefix plus the style's raw value, so each cell can be looked up by
// name. Expanding width with a fixed height lets the grid stretch cells across its columns while
// the height stays at the hint.
FrameThumb::FrameThumb(PhotoFrameStyle style, QWidget* parent) : QWidget(parent), style_(style) {
    setObjectName(QStringLiteral("frameThumb.") + rawValue(style));
    setAccessibleName(title(style));
    setToolTip(title(style));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FrameThumb::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void FrameThumb::setPhoto(const QImage& photo) {
    // Comparing cacheKey means that assigning the same image again, as refresh does for every
    // cell, costs no repaint.
    if (photo.cacheKey() == photo_.cacheKey()) return;
    photo_ = photo;
    update();
}

QSize FrameThumb::sizeHint() const {
    // The height is padding, swatch, gap, one title line and padding again: 108 points plus the
    // caption's line height. The width of 120 equals the grid's minimum cell width.
    return {120, kPad * 2 + swatchHeight + kSpacing + QFontMetrics(titleFont()).height()};
}

// The width may shrink to 60, but the height always stays at the hint, so the title row is never
// squeezed.
QSize FrameThumb::minimumSizeHint() const { return {60, sizeHint().height()}; }

QRect FrameThumb::swatchRect() const { return {kPad, kPad, width() - 2 * kPad, swatchHeight}; }

void FrameThumb::mouseReleaseEvent(QMouseEvent* e) {
    // Only a left-button release that lands inside the cell emits tapped, so moving off the cell
    // before releasing drops the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped();
}

void FrameThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF cell = rect();
    p.setPen(Qt::NoPen);
    // A selected cell gets a stronger tint (8 % against 3 %) behind the whole cell.
    p.setBrush(KVTheme::withOpacity(primary(), selected_ ? 0.08 : 0.03));
    p.drawRoundedRect(cell, 10, 10);

    const QRectF swatch = swatchRect();
    p.setBrush(previewFill(style_));
    p.drawRoundedRect(swatch, 6, 6);

    const double in = inset(style_);
    const QRectF inner = swatch.adjusted(in, in, -in, -in);
    // If the inset is more than half the swatch's width, the inner area is empty and no photo or
    // placeholder is drawn.
    if (inner.width() > 0 && inner.height() > 0) {
        p.save();
        p.setClipRect(inner);
        if (!photo_.isNull()) {
            const QSizeF src = photo_.deviceIndependentSize();
            // Scaling by the larger ratio makes the photo cover the whole area, and the clip trims
            // the overflow. For example, a 400x300 photo in a 100x62 area: the ratios are 0.25 and
            // 0.207, so scale is 0.25, the photo is drawn 100x75 and centred, and 6.5 points are
            // cut from the top and from the bottom.
            const double scale = std::max(inner.width() / src.width(), inner.height() / src.height());
            const QSizeF drawn = src * scale;
            p.drawImage(QRectF(inner.center().x() - drawn.width() / 2, inner.center().y() - drawn.height() / 2,
                               drawn.width(), drawn.height()),
                        photo_);
        } else {
            // With no photo, a translucent rounded block labelled IMG stands in for it.
            p.setBrush(QColor::fromRgbF(0, 1, 1, 0.55f));
            p.drawRoundedRect(inner, 4, 4);
            QFont f = TextStyle::font(TextRole::caption2);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(inner, Qt::AlignCenter, QStringLiteral("IMG"));
        }
        p.restore();
    }

    // The border inside the swatch's edge.
    const double width = selected_ ? 3 : 1;
    // A stroke is centred on its path, so insetting by half the width keeps the whole stroke
    // inside the swatch. A selected cell gets a 3-point accent line; the others get a faint
    // 1-point line.
    p.setPen(QPen(selected_ ? KVTheme::accent() : KVTheme::withOpacity(primary(), 0.15), width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(swatch.adjusted(width / 2, width / 2, -width / 2, -width / 2), 8 - width / 2, 8 - width / 2);

    p.setFont(titleFont());
    p.setPen(primary());
    // The title row starts kSpacing below the swatch, spans the padded width and is one line of
    // the title font tall.
    const QRectF titleRect(cell.left() + kPad, swatch.bottom() + kSpacing, cell.width() - 2 * kPad,
                           QFontMetrics(titleFont()).height());
    // One line at most; a long title is cut with an ellipsis.
    p.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetrics(titleFont()).elidedText(title(style_), Qt::ElideRight, int(titleRect.width())));
}
