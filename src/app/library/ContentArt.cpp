// The pictures of the content library, drawn from the pack and the item's
// index alone. Coordinates are y-up with the origin at the bottom left of the
// square; the painter is flipped once so every shape below reads that way.
#include "app/library/ContentArt.h"
#include "app/library/ContentLibrary.h"

#include "app/core/widgets/DarkAppearance.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ContentArt {

// Consecutive indices step the hue by 37 of 360 degrees, so neighbouring items differ clearly. For
// example, seed 17 and index 2 give 17 + 74 = 91, and hue 91/360 ≈ 0.253. A negative index wraps
// through quint64 before the sum.
QColor baseColor(quint64 seed, qint64 index) {
    const quint64 mixed = seed + quint64(index) * 37u;  // wraps at 2^64
    return QColor::fromHsvF(float(double(mixed % 360u) / 360.0), 0.62f, 0.94f, 1.0f);
}

// Every channel, alpha included, moves the given fraction of its distance to 1: red 0.4 lightened
// by 0.25 becomes 0.4 + 0.6 × 0.25 = 0.55.
QColor lighter(const QColor& c, double fraction) {
    const auto toward = [fraction](float v) { return float(v + (1.0 - v) * fraction); };
    return QColor::fromRgbF(toward(c.redF()), toward(c.greenF()), toward(c.blueF()), toward(c.alphaF()));
}

// Colour channels scale toward 0; for example, 0.8 darkened by 0.35 becomes 0.52.
QColor darker(const QColor& c, double fraction) {
    // Alpha moves toward black's alpha, which is 1, as every component does.
    const auto toward = [fraction](float v) { return float(v * (1.0 - fraction)); };
    return QColor::fromRgbF(toward(c.redF()), toward(c.greenF()), toward(c.blueF()),
                            float(c.alphaF() + (1.0 - c.alphaF()) * fraction));
}

qint64 packHash(const QString& packID) {
    // The key is drawn once, on the first call, so a pack's hash and the badges it picks stay
    // fixed for the run but change between runs.
    static const size_t key = size_t(QRandomGenerator::system()->generate64());
    return qint64(quint64(qHash(packID, key)));
}

int stickerVariant(qint64 index, qint64 hash) {
    // The addition is done unsigned so that overflow wraps instead of being undefined, and the
    // result is then read back as signed.
    const qint64 sum = qint64(quint64(index) + quint64(hash));
    const qint64 v = sum % 6;  // truncated: takes the sign of the sum
    // A sum of 10 gives 4 and its own badge, while -7 leaves -1 and falls to 5, the ring.
    return v >= 0 && v <= 4 ? int(v) : 5;
}

// Side 72 gives 7.92, which is raised to 9; side 128 gives 14.08.
double labelFontSize(double side) { return std::max(0.11 * side, 9.0); }

QColor patternGround() { return DarkAppearance::palette().color(QPalette::Active, QPalette::Window); }

}  // namespace ContentArt

namespace {

using ContentArt::darker;
using ContentArt::lighter;

// Shrinks the rectangle by a on the left and right and by b on the top and bottom, so the width
// drops by 2a.
QRectF inset(const QRectF& r, double a, double b) { return r.adjusted(a, b, -a, -b); }
QRectF offset(const QRectF& r, double a, double b) { return r.translated(a, b); }
double midX(const QRectF& r) { return r.x() + r.width() / 2; }
double midY(const QRectF& r) { return r.y() + r.height() / 2; }
double maxX(const QRectF& r) { return r.x() + r.width(); }
double maxY(const QRectF& r) { return r.y() + r.height(); }

// Replaces the alpha outright rather than scaling the existing one.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

void fill(QPainter& p, const QPainterPath& path, const QColor& color) { p.fillPath(path, color); }

void fillEllipse(QPainter& p, const QRectF& r, const QColor& color) {
    QPainterPath path;
    path.addEllipse(r);
    fill(p, path, color);
}

void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    fill(p, path, color);
}

// Ten vertices at 36-degree steps from -90 degrees alternate between the outer radius and an inner
// radius of 0.42 of it. The outer radius follows the shorter side of q, so the star stays regular
// in a box that is not square.
void drawStar(QPainter& p, const QRectF& q, const QColor& color) {
    const double cx = midX(q), cy = midY(q);
    const double outer = std::min(q.width(), q.height()) * 0.5;
    const double inner = outer * 0.42;
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        const double theta = (-90.0 + 36.0 * k) * std::numbers::pi / 180.0;
        const double rho = k % 2 == 0 ? outer : inner;
        const QPointF v(cx + rho * std::cos(theta), cy + rho * std::sin(theta));
        if (k == 0)
            path.moveTo(v);
        else
            path.lineTo(v);
    }
    path.closeSubpath();
    fill(p, path, color);
}

void drawPattern(QPainter& p, const QRectF& canvas, const QColor& color, qint64 index) {
    p.fillRect(canvas, ContentArt::patternGround());
    // A non-negative index gives four to six cells per row; index 5, for example, gives 6. With a
    // side of 72 and 6 cells, each cell is 12 wide and each shape 10, leaving a 2-unit gap.
    const int n = int(index % 3) + 4;
    const double cell = canvas.width() / n;
    const double s = cell - 2;
    // The styles are circles, rounded squares, triangles or inset squares; a negative index gives
    // a negative remainder, which falls through to the inset squares.
    const int style = int(index % 4);
    const QColor faint = withAlpha(color, 0.35);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const QRectF q(c * cell, r * cell, s, s);
            // Full and 0.35-alpha shapes form a checkerboard, and adding the index makes items of
            // opposite parity start on opposite shades.
            const QColor shade = (r + c + index) % 2 == 0 ? color : faint;
            QPainterPath path;
            switch (style) {
            case 0: path.addEllipse(q); break;
            case 1: path.addRoundedRect(q, 4, 4); break;
            case 2:
                // The apex sits on the top edge in the y-up frame and the base runs along the
                // bottom edge.
                path.moveTo(midX(q), maxY(q));
                path.lineTo(q.x(), q.y());
                path.lineTo(maxX(q), q.y());
                path.closeSubpath();
                break;
            default: path.addRect(inset(q, 2, 2)); break;
            }
            fill(p, path, shade);
        }
    }
}

// The proportional insets use w and h, while the fixed ones (8, 4, 14 and 18 units) do not scale
// with the badge. Any variant outside 0 to 4 draws the ring badge.
void drawBadge(QPainter& p, const QRectF& b, const QColor& c, int variant) {
    const double w = b.width(), h = b.height();
    const QColor light = lighter(c, 0.25), dark = darker(c, 0.35);
    switch (variant) {
    case 0:  // orb with a star
        fillEllipse(p, b, light);
        fillEllipse(p, inset(b, 0.18 * w, 0.18 * h), dark);
        drawStar(p, inset(b, 0.28 * w, 0.28 * h), Qt::white);
        break;
    case 1: {  // tag with a diamond and an arch of dots
        fillRounded(p, inset(b, 8, 4), 8, c);
        const QRectF e = inset(b, 0.22 * w, 0.22 * h);
        QPainterPath diamond;
        diamond.moveTo(midX(e), maxY(e));
        diamond.lineTo(maxX(e), midY(e));
        diamond.lineTo(midX(e), e.y());
        diamond.lineTo(e.x(), midY(e));
        diamond.closeSubpath();
        fill(p, diamond, light);
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            // The five dots run across e and rise by sin(πt) × 0.2 of its height: they sit level
            // with the middle at both ends and 0.2 × height above it at t = 0.5.
            const QPointF centre(e.x() + e.width() * t, midY(e) + e.height() * std::sin(std::numbers::pi * t) * 0.2);
            fillEllipse(p, QRectF(centre.x() - 2, centre.y() - 2, 4, 4), withAlpha(Qt::white, 0.85));
        }
        break;
    }
    case 2: {  // stacked bubbles
        const QColor shades[] = {c, light, c};
        for (int k = 0; k < 3; ++k)
            fillEllipse(p, offset(inset(b, 0.06 * k * w, 0.06 * k * h), -2 + 2 * k, 2 * k), shades[k]);
        fillEllipse(p, inset(b, 0.32 * w, 0.32 * h), withAlpha(Qt::white, 0.9));
        break;
    }
    case 3: {  // leaf
        QPainterPath leaf;
        leaf.moveTo(b.x() + 8, midY(b));
        // Two cubic curves run from the left middle over the top to the right tip, then back under
        // the bottom to the start.
        leaf.cubicTo(midX(b) - 10, maxY(b), midX(b) + 20, maxY(b) - 4, maxX(b) - 6, midY(b) + 10);
        leaf.cubicTo(midX(b) + 16, b.y() + 2, midX(b) - 8, b.y(), b.x() + 8, midY(b));
        fill(p, leaf, c);
        fillEllipse(p, QRectF(midX(b) - 6, midY(b) - 6, 14, 14), light);
        break;
    }
    case 4:  // card with a star
        fillRounded(p, b, 10, dark);
        fillRounded(p, inset(b, 5, 5), 8, light);
        fillRounded(p, inset(b, 14, 18), 4, withAlpha(Qt::white, 0.92));
        drawStar(p, inset(b, 0.35 * w, 0.35 * h), c);
        break;
    default: {  // ring badge
        fillEllipse(p, b, c);
        QPainterPath ring;
        ring.addEllipse(inset(b, 8, 8));
        p.strokePath(ring, QPen(withAlpha(Qt::white, 0.35), 3));
        drawStar(p, inset(b, 0.3 * w, 0.3 * h), light);
        fillEllipse(p, QRectF(midX(b) - 4, midY(b) - 4, 8, 8), Qt::white);
        break;
    }
    }
}

// The item's number with the bottom-left of its line at (8, 6), upright.
void drawNumber(QPainter& p, double side, qint64 index) {
    // Drawn at a reference size and scaled, so fractional sizes stay exact.
    constexpr int reference = 64;
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(reference);
    // Side 72 gives 9 / 64 ≈ 0.1406, so the 64-pixel font comes out 9 units tall.
    const double k = ContentArt::labelFontSize(side) / reference;
    p.save();
    p.translate(8, 6);
    p.scale(k, -k);  // back to y-down for the glyphs
    p.setFont(font);
    p.setPen(Qt::white);
    // The baseline sits one descent above the origin, so the descenders end at (8, 6); the number
    // shown counts from 1.
    p.drawText(QPointF(0, -QFontMetricsF(font).descent()), QString::number(index + 1));
    p.restore();
}

void drawIllustratedSticker(QPainter& p, const QRectF& canvas, const QColor& color, qint64 index,
                            const QString& packID) {
    // The ground stays transparent: the image starts cleared.
    const QRectF b = inset(canvas, 6, 6);
    // This translucent shadow is shifted right 2 and down 3 in the y-up frame and inset by 4, and
    // it is drawn first so the badge covers it.
    fillEllipse(p, inset(offset(b, 2, -3), 4, 4), QColor::fromRgbF(0, 0, 0, 0.18f));
    drawBadge(p, b, color, ContentArt::stickerVariant(index, ContentArt::packHash(packID)));
    drawNumber(p, canvas.width(), index);
}

}  // namespace

namespace ContentAssetFactory {

QImage previewImage(const ContentItem& item, const ContentPack& pack, double size) {
    // Non-finite sizes and anything under 1 become 1.
    const double side = std::isfinite(size) && size >= 1 ? size : 1.0;
    const int pixels = std::max(1, int(std::lround(side)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // side may be fractional while pixels is whole: a size of 72.4 gives 72 pixels and k ≈ 0.9945,
    // which fits the canvas exactly into the image.
    const double k = pixels / side;
    // Translating first and then scaling by -k maps y = 0 to the bottom edge of the image and y =
    // side to its top.
    p.translate(0, pixels);
    p.scale(k, -k);
    const QRectF canvas(0, 0, side, side);
    const QColor color = ContentArt::baseColor(pack.seed, item.index);
    if (pack.kind == ContentPack::Kind::sticker)
        drawIllustratedSticker(p, canvas, color, item.index, pack.id);
    else
        drawPattern(p, canvas, color, item.index);
    p.end();
    return image;
}

}  // namespace ContentAssetFactory
