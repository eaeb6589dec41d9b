#include "app/gif/ops/GIFSceneFrameCompositor.h"

#include <QPainter>

namespace GIFSceneChrome {
namespace {

QRectF grown(const QRectF& h, double a, double b) { return h.adjusted(-a, -b, a, b); }

// A plain body around the hole in the colours of the kind's category, for
// kinds that have no drawing of their own yet.
void drawGeneric(QPainter& p, GIFSceneFrameKind kind, QSizeF canvas, const QRectF& h) {
    const QString cat = GIFSceneFrames::category(kind);
    QColor body(60, 60, 64), rim(30, 30, 32);
    if (cat == QLatin1String("Appliances")) body = QColor(214, 214, 218), rim = QColor(120, 120, 126);
    else if (cat == QLatin1String("Vehicles")) body = QColor(90, 98, 110), rim = QColor(40, 44, 50);
    else if (cat == QLatin1String("Funny")) body = QColor(196, 150, 60), rim = QColor(110, 80, 30);
    else if (cat == QLatin1String("Horror")) body = QColor(70, 20, 24), rim = QColor(20, 6, 8);
    else if (cat == QLatin1String("Seasonal")) body = QColor(40, 110, 60), rim = QColor(160, 30, 40);
    const GIFViewport v = GIFSceneFrames::viewport(kind);
    const double m = 0.06 * std::min(canvas.width(), canvas.height());
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    auto shape = [&](const QRectF& r) {
        if (v.oval) p.drawEllipse(r);
        else {
            const double rad = v.cornerRadius * std::min(r.width(), r.height()) + 4;
            p.drawRoundedRect(r, rad, rad);
        }
    };
    QRectF outer = grown(h, m, m);
    if (GIFSceneFrameCompositor::hasSecondHole(kind))
        outer = outer.united(grown(GIFSceneFrameCompositor::secondHole(h, canvas), m, m));
    shape(outer);
    p.setPen(QPen(rim, 3));
    p.setBrush(Qt::black);
    shape(grown(h, 2, 2));
    if (GIFSceneFrameCompositor::hasSecondHole(kind)) shape(grown(GIFSceneFrameCompositor::secondHole(h, canvas), 2, 2));
}

QColor grey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

void fillRounded(QPainter& p, const QColor& c, const QRectF& r, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r, radius, radius);
}
void fillRect(QPainter& p, const QColor& c, const QRectF& r) { fillRounded(p, c, r, 0); }
void fillOval(QPainter& p, const QColor& c, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r);
}

using K = GIFSceneFrameKind;

// The drawings of their own, in bottom-left coordinates; false for the kinds that have none yet.
bool drawOwn(QPainter& p, K kind, QSizeF c, const QRectF& h) {
    const double W = c.width(), H = c.height(), hx = h.x(), hy = h.y(), hw = h.width(), hh = h.height();
    switch (kind) {
    case K::retroTV: {
        fillRounded(p, rgb(0.55, 0.42, 0.28), {0.04 * W, 0.04 * H, 0.92 * W, 0.92 * H}, 18);
        fillRounded(p, grey(0.15), grown(h, 6, 6), 10);
        fillOval(p, grey(0.75), {0.88 * W, 0.55 * H, 22, 22});
        fillOval(p, grey(0.75), {0.88 * W, 0.40 * H, 22, 22});
        p.setPen(QPen(QColor(85, 85, 85), 3));
        p.drawLine(QPointF(0.35 * W, 0.92 * H), QPointF(0.45 * W, 0.98 * H));
        p.drawLine(QPointF(0.65 * W, 0.92 * H), QPointF(0.55 * W, 0.98 * H));
        return true;
    }
    case K::flatTV:
        fillRounded(p, Qt::black, grown(h, 10, 10), 6);
        fillRect(p, grey(0.2), {0.45 * W, 8, 0.1 * W, hy - 12});
        fillRect(p, grey(0.2), {0.3 * W, 4, 0.4 * W, 8});
        return true;
    case K::smartphone:
        fillRounded(p, grey(0.12), grown(h, 14, 28), 28);
        fillOval(p, grey(0.35), {0.5 * W - 18, hy + hh + 8, 36, 8});
        fillOval(p, grey(0.35), {0.5 * W - 4, hy - 18, 8, 8});
        return true;
    case K::computerMonitor:
        fillRounded(p, grey(0.75), grown(h, 12, 12), 8);
        fillRect(p, grey(0.45), {0.42 * W, 16, 0.16 * W, hy - 20});
        fillRect(p, grey(0.45), {0.28 * W, 8, 0.44 * W, 12});
        return true;
    case K::pictureInPictureTV:
        fillRounded(p, Qt::black, grown(h, 10, 10), 6);
        p.setPen(QPen(QColor(255, 255, 255, 89), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(hx + 0.68 * hw, hy + 8, 0.28 * hw, 0.28 * hh));
        return true;
    case K::microwave:
        fillRounded(p, grey(0.85), {8, 8, W - 16, H - 16}, 10);
        fillRounded(p, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.85f), grown(h, 4, 4), 6);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                fillRounded(p, QColor(85, 85, 85), {0.74 * W + 28 * col, 0.35 * H + 28 * r, 22, 22}, 3);
        return true;
    case K::washingMachine:
        fillRounded(p, grey(0.9), {16, 12, W - 32, H - 24}, 16);
        p.setPen(QPen(grey(0.25), 14));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(grown(h, 10, 10));
        fillOval(p, QColor(170, 170, 170), {0.78 * W, 0.78 * H, 36, 36});
        return true;
    case K::dishwasher:
        fillRounded(p, grey(0.88), {10, 10, W - 20, H - 20}, 8);
        fillRounded(p, QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.9f), grown(h, 6, 6), 4);
        fillRect(p, QColor(128, 128, 128), {0.2 * W, hy - 28, 0.6 * W, 16});
        return true;
    case K::refrigerator:
        fillRounded(p, rgb(0.92, 0.93, 0.95), {12, 8, W - 24, H - 16}, 10);
        p.setPen(QPen(QColor::fromRgbF(0.15f, 0.15f, 0.15f, 0.5f), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(grown(h, 8, 8), 6, 6);
        fillRounded(p, QColor(85, 85, 85), {hx + hw + 4, h.center().y() - 30, 8, 60}, 2);
        return true;
    case K::ovenWindow:
        fillRounded(p, grey(0.2), {10, 10, W - 20, H - 20}, 8);
        fillRounded(p, Qt::black, grown(h, 8, 8), 8);
        return true;
    case K::carWindshield:
    case K::carSideWindow:
        fillRect(p, grey(0.15), {0, 0, W, H});
        p.setPen(QPen(grey(0.35), 10));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(grown(h, 8, 8), 28, 28);
        fillRect(p, rgb(0.25, 0.2, 0.18), {0, 0, W, hy - 4});
        return true;
    default:
        return false;
    }
}

}  // namespace

bool hasOwnDrawing(GIFSceneFrameKind kind) {
    switch (kind) {
    case K::retroTV: case K::flatTV: case K::smartphone: case K::computerMonitor: case K::pictureInPictureTV:
    case K::microwave: case K::washingMachine: case K::dishwasher: case K::refrigerator: case K::ovenWindow:
    case K::carWindshield: case K::carSideWindow:
        return true;
    default:
        return false;
    }
}

void draw(QPainter& p, GIFSceneFrameKind kind, QSizeF canvas, const QRectF& hole, int frameIndex) {
    if (kind == GIFSceneFrameKind::none) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!drawOwn(p, kind, canvas, hole)) drawGeneric(p, kind, canvas, hole);
    p.restore();
}

}  // namespace GIFSceneChrome
