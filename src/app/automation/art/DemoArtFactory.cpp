#include "app/automation/art/DemoArtFactory.h"

#include "platform/codecs/PngBytes.h"
#include "platform/system/FileOps.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace DemoArtFactory {

namespace {

// Larger sides are refused rather than allocated: the demonstration draws
// nothing wider than a few thousand pixels.
constexpr double kMaxSide = 20000;

QColor rgb(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
QColor grey(double g) { return rgb(g, g, g); }

// trunc(W) × trunc(H) transparent pixels; null for sizes that cannot be drawn.
QImage blank(QSizeF size) {
    const double w = size.width(), h = size.height();
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w > kMaxSide || h > kMaxSide) return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    return image;
}

// A painter whose units are pixels with y growing upwards from the bottom edge.
struct Canvas {
    explicit Canvas(QImage& image) : painter(&image), height(image.height()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, height);
        painter.scale(1, -1);
        painter.setPen(Qt::NoPen);
    }
    void fill(const QPainterPath& path, const QColor& colour) { painter.fillPath(path, colour); }
    void rect(QRectF r, const QColor& colour) { painter.fillRect(r, colour); }
    void oval(QRectF r, const QColor& colour) {
        QPainterPath path;
        path.addEllipse(r);
        fill(path, colour);
    }
    void rounded(QRectF r, double radius, const QColor& colour) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        fill(path, colour);
    }
    void polygon(std::initializer_list<QPointF> points, const QColor& colour) {
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        fill(path, colour);
    }
    void line(QPointF a, QPointF b, const QColor& colour, double width) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(a, b);
        painter.setPen(Qt::NoPen);
    }
    QPainter painter;
    int height;
};

QColor blend(const QColor& a, const QColor& b, double u) {
    u = std::clamp(u, 0.0, 1.0);
    return rgb(a.redF() + (b.redF() - a.redF()) * u, a.greenF() + (b.greenF() - a.greenF()) * u,
               a.blueF() + (b.blueF() - a.blueF()) * u);
}

void drawStreet(Canvas& c, double W, double H) {
    c.rect(QRectF(0, 0, W, H), rgb(0.55, 0.75, 0.95));
    for (int i = 0; i < 6; ++i) {
        const double left = i * W / 6 + 8;
        const int k = (17 * i) % 5;
        c.rect(QRectF(left, 0.42 * H, W / 6 - 16, H * (0.35 + 0.06 * k)), grey(0.35 + 0.08 * (i % 3)));
        for (double yw : {0.48 * H, 0.48 * H + 28, 0.48 * H + 56}) {
            c.rect(QRectF(left + 12, yw, 14, 14), rgb(1.0, 0.9, 0.4, 0.85));
            c.rect(QRectF(left + 40, yw, 14, 14), rgb(1.0, 0.9, 0.4, 0.85));
        }
    }
    c.rect(QRectF(0, 0, W, 0.42 * H), grey(0.22));
    for (int j = 0; j < 10; ++j) c.rect(QRectF(10 + 70 * j, 0.2 * H, 40, 8), rgb(1, 1, 0));
    c.rect(QRectF(0, 0.38 * H, W, 0.06 * H), grey(0.55));
}

}  // namespace

void savePNG(const QImage& image, const QString& path) {
    const QByteArray bytes = codecs::pngBytes(image);
    if (bytes.isEmpty()) throw DemoArtError(DemoArtError::Kind::encode, QStringLiteral("PNG encode failed"));
    QString error;
    if (!FileOps::writeFileAtomically(path, bytes, &error)) throw DemoArtError(DemoArtError::Kind::write, error);
}

QImage solidSwatch(QSizeF size, double hue) {
    QImage image = blank(size);
    if (image.isNull()) return image;
    const double W = size.width(), H = size.height();
    Canvas c(image);
    const double h = std::isfinite(hue) ? hue - std::floor(hue) : 0.0;
    c.rect(QRectF(0, 0, W, H), QColor::fromHsvF(float(h), 0.75f, 0.85f).toRgb());
    c.line(QPointF(8, 0.5 * H), QPointF(W - 8, 0.5 * H), Qt::white, 4);
    return image;
}

QImage boatOnOceanPainting(QSizeF size) {
    QImage image = blank(size);
    if (image.isNull()) return image;
    const int w = image.width(), h = image.height();
    const double hy = 0.42 * h;
    Canvas c(image);

    const QColor c0 = rgb(0.35, 0.62, 0.92), c1 = rgb(0.72, 0.86, 0.98), c2 = rgb(1.0, 0.78, 0.45);
    for (int y = int(hy); y < h; ++y) {
        const double t = (y - hy) / (0.58 * h);
        const QColor colour = t < 0.5 ? blend(c0, c1, 2 * t) : blend(c1, c2, 2 * (t - 0.5));
        c.rect(QRectF(0, y, w, 1), colour);
    }

    c.oval(QRectF(0.72 * w, 0.68 * h, 0.12 * w, 0.12 * w), rgb(1.0, 0.92, 0.35));

    // The wave troughs of one band dip below the straight edge of the band
    // behind it; the water under them is the deepest band's colour rather
    // than left transparent.
    c.rect(QRectF(0, 0, w, hy), rgb(0.04, 0.28, 0.5));
    for (int i = 0; i < 16; ++i) {
        const double t = i / 15.0;
        const double top = hy * (1 - t);
        QPainterPath band(QPointF(0, top));
        for (int x = 0; x <= w; x += 20)
            band.lineTo(x, top + 8 * std::sin(5 * std::numbers::pi * x / w + 8 * t));
        band.lineTo(w, top - hy / 14);
        band.lineTo(0, top - hy / 14);
        band.closeSubpath();
        c.fill(band, rgb(0.04 + 0.12 * t, 0.28 + 0.28 * t, 0.5 + 0.3 * t));
    }

    const double bx = 0.42 * w, by = 0.18 * h;
    QPainterPath hull(QPointF(bx - 150, by + 40));
    hull.cubicTo(QPointF(bx - 40, by - 10), QPointF(bx + 40, by - 10), QPointF(bx + 160, by + 40));
    hull.lineTo(bx + 130, by + 70);
    hull.lineTo(bx - 120, by + 70);
    hull.closeSubpath();
    c.fill(hull, rgb(0.42, 0.22, 0.12));
    c.line(QPointF(bx, by + 65), QPointF(bx, by + 300), grey(0.12), 5);
    c.polygon({QPointF(bx + 3, by + 290), QPointF(bx + 140, by + 100), QPointF(bx + 3, by + 85)}, rgb(0.98, 0.98, 0.94));
    c.polygon({QPointF(bx - 3, by + 270), QPointF(bx - 110, by + 105), QPointF(bx - 3, by + 90)}, rgb(0.92, 0.28, 0.22));
    c.oval(QRectF(bx - 130, by + 10, 270, 26), rgb(0.1, 0.08, 0.05, 0.3));

    // Text runs top-down: drawn without the flip, its descent resting on y = 28.
    c.painter.resetTransform();
    QFont font;
    font.setPixelSize(22);
    font.setWeight(QFont::Medium);
    c.painter.setFont(font);
    c.painter.setPen(rgb(1, 1, 1, 0.9));
    const QFontMetricsF metrics(font);
    c.painter.drawText(QPointF(28, h - 28 - metrics.descent()), QStringLiteral("Quilmar Studio \u00B7 Ocean Sail"));
    return image;
}

QImage subjectOnSolidBackground(QSizeF size) {
    QImage image = blank(size);
    if (image.isNull()) return image;
    const double W = size.width(), H = size.height(), cx = 0.5 * W, cy = 0.42 * H;
    Canvas c(image);
    c.rect(QRectF(0, 0, W, H), rgb(0.12, 0.72, 0.38));
    const QColor skin = rgb(0.96, 0.78, 0.62);
    c.oval(QRectF(cx - 90, cy - 40, 180, 260), skin);
    c.oval(QRectF(cx - 70, cy + 180, 140, 150), skin);
    c.oval(QRectF(cx - 75, cy + 240, 150, 90), rgb(0.25, 0.12, 0.05));
    c.rounded(QRectF(cx - 95, cy - 50, 190, 160), 20, rgb(0.15, 0.35, 0.85));
    c.oval(QRectF(cx - 35, cy + 240, 28, 32), Qt::white);
    c.oval(QRectF(cx + 8, cy + 240, 28, 32), Qt::white);
    c.oval(QRectF(cx - 25, cy + 248, 12, 14), Qt::black);
    c.oval(QRectF(cx + 18, cy + 248, 12, 14), Qt::black);
    return image;
}

QImage streetBackground(QSizeF size) {
    QImage image = blank(size);
    if (image.isNull()) return image;
    Canvas c(image);
    drawStreet(c, size.width(), size.height());
    return image;
}

QImage cartoonMouse(double x, QSizeF size, double bounce) {
    QImage image = blank(size);
    if (image.isNull()) return image;
    const double H = size.height(), base = 0.12 * H + bounce;
    Canvas c(image);
    drawStreet(c, size.width(), H);
    c.oval(QRectF(x - 28, base + 70, 36, 36), Qt::black);
    c.oval(QRectF(x + 22, base + 70, 36, 36), Qt::black);
    c.oval(QRectF(x - 22, base + 40, 74, 60), Qt::black);
    c.oval(QRectF(x - 10, base + 8, 50, 48), Qt::black);
    c.rounded(QRectF(x - 6, base + 4, 42, 22), 4, rgb(0.85, 0.12, 0.15));
    c.oval(QRectF(x - 8, base - 4, 22, 12), rgb(1, 1, 0));
    c.oval(QRectF(x + 18, base - 4, 22, 12), rgb(1, 1, 0));
    c.oval(QRectF(x + 8, base + 62, 14, 18), Qt::white);
    c.oval(QRectF(x + 28, base + 62, 14, 18), Qt::white);
    c.oval(QRectF(x + 14, base + 66, 5, 8), Qt::black);
    c.oval(QRectF(x + 34, base + 66, 5, 8), Qt::black);
    return image;
}

}  // namespace DemoArtFactory
