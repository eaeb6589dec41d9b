/*
 * Composites a picture into a scene frame. apply makes a canvas and flips the painter to
 * bottom-left coordinates. It fills a dark base, lets GIFSceneChrome::draw paint the object around
 * the hole, then clips the aspect-filled picture into the hole (into two holes for the two-lens
 * kinds), and finally lays the glass tint on top. hole turns the kind's viewport fractions into
 * that canvas rectangle. contentRectTopLeft repeats the same fill arithmetic in top-left
 * coordinates, so it must stay in step with drawContent.
 */
#include "app/gif/ops/GIFSceneFrameCompositor.h"

#include "app/gif/ops/GIFSceneChromeKit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>

namespace GIFSceneFrameCompositor {
namespace {

// Draws the picture upright into `r` (bottom-left coordinates), aspect-filled and clipped.
void drawContent(QPainter& p, const QImage& content, const QRectF& r, bool oval, double radiusFrac) {
    p.save();
    QPainterPath clip;
    if (oval) clip.addEllipse(r);
    else {
        // The corner radius is a fraction of the shorter side. For example, 0.5 on a 200 × 100
        // rect gives 50, which makes a full pill.
        const double rad = radiusFrac * std::min(r.width(), r.height());
        clip.addRoundedRect(r, rad, rad);
    }
    p.setClipPath(clip, Qt::IntersectClip);
    // Clamping to 1 keeps an empty image from dividing by zero.
    const double cw = std::max<double>(content.width(), 1), ch = std::max<double>(content.height(), 1);
    // Taking the larger ratio makes the picture cover the rect. For example, 400 × 200 content
    // into 100 × 100 gives max(0.25, 0.5) = 0.5, so it is drawn 200 × 100, centred, and the clip
    // cuts off the sides.
    const double scale = std::max(r.width() / cw, r.height() / ch);
    const QSizeF drawn(scale * content.width(), scale * content.height());
    const QRectF target(r.center().x() - drawn.width() / 2, r.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    // The painter's y runs upwards; images are stored top-down, so turn them back.
    p.translate(0, target.top() + target.bottom());
    // With the translate, y maps to top + bottom − y, which mirrors target onto itself. The
    // restore afterwards drops both this transform and the clip, so later drawing is unaffected.
    p.scale(1, -1);
    p.drawImage(target, content);
    p.restore();
}

// Drawn after the picture, so these tints sit over it. Kinds without a case get no overlay.
void drawOverlay(QPainter& p, GIFSceneFrameKind kind, const QRectF& h, int frameIndex) {
    p.save();
    p.setPen(Qt::NoPen);
    auto withAlpha = [](QColor c, double a) { c.setAlphaF(float(a)); return c; };
    switch (kind) {
    case GIFSceneFrameKind::washingMachine:
        p.setBrush(withAlpha(GIFSceneChrome::Named::systemBlue, 0.12));
        p.drawEllipse(h);
        break;
    case GIFSceneFrameKind::ovenWindow: {
        p.setBrush(withAlpha(GIFSceneChrome::Named::orange, 0.12));
        p.drawRoundedRect(h, 6, 6);
        break;
    }
    case GIFSceneFrameKind::airplaneWindowInside:
        p.setBrush(withAlpha(Qt::white, 0.18));
        // Inset 8 on each side and by 35% from top and bottom, so the band covers the middle 30%
        // of the hole's height.
        p.drawEllipse(h.adjusted(8, 0.35 * h.height(), -8, -0.35 * h.height()));
        break;
    case GIFSceneFrameKind::fishBowl:
        p.setBrush(QColor::fromRgbF(0.7f, 0.85f, 0.95f, 0.18f));
        p.drawEllipse(h);
        break;
    case GIFSceneFrameKind::hauntedMirror:
        p.setBrush(withAlpha(Qt::green, 0.08));
        p.drawEllipse(h);
        break;
    case GIFSceneFrameKind::staticTVHorror:
        p.setBrush(withAlpha(Qt::white, 0.06));
        // Offsets are added to h.x() and h.y(). In these coordinates h.y() is the hole's lower
        // edge, which matches specks measured from the bottom-left corner.
        for (const QPointF& s : snowSpecks(frameIndex, h.size())) p.drawRect(QRectF(h.x() + s.x(), h.y() + s.y(), 2, 2));
        break;
    default:
        break;
    }
    p.restore();
}

}  // namespace

// The conversion treats v.y as measured from the top. For example, v.y = 0.1 and v.h = 0.5 on a
// 200-high canvas put the hole's lower edge at 200 × 0.4 = 80 and its upper edge at 180.
QRectF hole(GIFSceneFrameKind kind, QSizeF c) {
    const GIFViewport v = GIFSceneFrames::viewport(kind);
    return {c.width() * v.x, c.height() * (1 - v.y - v.h), c.width() * v.w, c.height() * v.h};
}

bool hasSecondHole(GIFSceneFrameKind kind) {
    return kind == GIFSceneFrameKind::binoculars || kind == GIFSceneFrameKind::sunglasses ||
           kind == GIFSceneFrameKind::summerSunglasses;
}

// Example: a hole at x = 20, width 100, on a 400-wide canvas gives a second hole at x = 20 + 100 +
// 32 = 152, at the same height.
QRectF secondHole(const QRectF& h, QSizeF canvas) { return h.translated(h.width() + 0.08 * canvas.width(), 0); }

// A linear congruential generator seeded from frameIndex + 7, so the same frame always gets the
// same snow. Unsigned arithmetic wraps on overflow, which is well defined. Each speck uses two
// steps, one for x and one for y. Taking the value mod 1000 puts positions in [0, size) in steps
// of a thousandth of the hole.
std::vector<QPointF> snowSpecks(int frameIndex, QSizeF holeSize) {
    std::vector<QPointF> out;
    std::uint32_t s = std::uint32_t(frameIndex) + 7u;
    for (int i = 0; i < 28; ++i) {
        s = s * 1664525u + 1013904223u;
        const double dx = double(s % 1000u) / 1000.0 * holeSize.width();
        s = s * 1664525u + 1013904223u;
        const double dy = double(s % 1000u) / 1000.0 * holeSize.height();
        out.emplace_back(dx, dy);
    }
    return out;
}

QImage apply(GIFSceneFrameKind kind, const QImage& content, QSize canvasSize, int frameIndex) {
    // No canvas is made here; canvasSize is ignored and the caller gets the same image back.
    if (kind == GIFSceneFrameKind::none) return content;
    // At least 1 × 1, so a zero or negative size still gives a paintable image.
    const QSize size = canvasSize.expandedTo(QSize(1, 1));
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // From here on, everything (hole, chrome, content, overlay) works in bottom-left coordinates.
    p.translate(0, size.height());
    p.scale(1, -1);
    const QSizeF c(size);
    // The dark base shows wherever the chrome leaves the canvas uncovered.
    p.fillRect(QRectF(QPointF(0, 0), c), QColor::fromRgbF(0.08f, 0.08f, 0.08f));
    const QRectF h = hole(kind, c);
    GIFSceneChrome::draw(p, kind, c, h, frameIndex);
    const GIFViewport v = GIFSceneFrames::viewport(kind);
    // The two-lens kinds always clip to ovals with radius fraction 0.5, whatever the viewport's
    // oval or cornerRadius say.
    if (hasSecondHole(kind)) {
        drawContent(p, content, h, true, 0.5);
        drawContent(p, content, secondHole(h, c), true, 0.5);
    } else {
        drawContent(p, content, h, v.oval, v.cornerRadius);
    }
    drawOverlay(p, kind, h, frameIndex);
    return canvas;
}

QImage thumbnail(GIFSceneFrameKind kind, QSize size) {
    // A fixed 120 × 90 teal picture, so every kind's preview shows the same content.
    QImage placeholder(120, 90, QImage::Format_ARGB32_Premultiplied);
    placeholder.fill(QColor(48, 176, 199));
    {
        QPainter p(&placeholder);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The disc of (40, 30, 40, 40) in bottom-left coordinates.
        p.drawEllipse(QRectF(40, 90 - 30 - 40, 40, 40));
    }
    if (kind == GIFSceneFrameKind::none) return placeholder;
    // Frame 0, so animated effects such as glow and snow show their first phase.
    return apply(kind, placeholder, size, 0);
}

QRectF contentRectTopLeft(GIFSceneFrameKind kind, QSizeF canvas, QSizeF contentSize) {
    // The content is placed at the origin at its own size, the same as apply returning the content
    // unchanged.
    if (kind == GIFSceneFrameKind::none) return {QPointF(0, 0), contentSize};
    const QRectF h = hole(kind, canvas);
    // Flips the bottom-left hole to top-left. QRectF::bottom() is y + height, which is the hole's
    // upper edge here, so the new top is canvas height minus that.
    const QRectF tl(h.x(), canvas.height() - h.bottom(), h.width(), h.height());
    // The same clamp and larger-ratio fill as drawContent. For example, 400 × 200 content in a 100
    // × 100 hole gives a 200 × 100 rect, starting 50 left of the hole.
    const double cw = std::max(contentSize.width(), 1.0), ch = std::max(contentSize.height(), 1.0);
    const double scale = std::max(tl.width() / cw, tl.height() / ch);
    const QSizeF drawn(scale * contentSize.width(), scale * contentSize.height());
    return {tl.center().x() - drawn.width() / 2, tl.center().y() - drawn.height() / 2, drawn.width(), drawn.height()};
}

}  // namespace GIFSceneFrameCompositor
