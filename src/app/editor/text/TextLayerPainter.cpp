#include "app/editor/text/TextLayerPainter.h"

#include "app/editor/text/TextFontResolver.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TextLayerPainter {
namespace {

float unit(double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); }

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(unit(r), unit(g), unit(b), unit(a)); }

// A separable box blur run three times: close enough to a Gaussian for a halo.
void blurAlpha(QImage& img, int radius) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    std::vector<int> line(std::size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> uchar& {
                return horizontal ? img.scanLine(o)[i] : img.scanLine(i)[o];
            };
            for (int i = 0; i < inner; ++i) line[std::size_t(i)] = at(i);
            int sum = 0;
            const int span = 2 * radius + 1;
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < inner) ? line[std::size_t(i)] : 0;
            for (int i = 0; i < inner; ++i) {
                at(i) = uchar(sum / span);
                const int add = i + radius + 1, drop = i - radius;
                if (add < inner) sum += line[std::size_t(add)];
                if (drop >= 0) sum -= line[std::size_t(drop)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

}  // namespace

double displayPointSize(double fontSize, double zoom, double displayedHeight) {
    const double f = std::isfinite(fontSize) ? std::clamp(fontSize, 0.0, kMaxFontSize) : 0;
    const double size = std::min(0.9 * f * zoom, 0.2 * displayedHeight * zoom);
    return std::max(kMinimumPointSize, std::isfinite(size) ? size : kMinimumPointSize);
}

QFont displayFont(const CanvasTextLayer& layer, double size, const TextFontResolver& fonts) {
    ResolvedFont resolved = fonts.resolve(layer.fontName, layer.bold ? QFont::Black : QFont::DemiBold);
    if (layer.italic) resolved.italic = true;
    QFont font = resolved.font(size);
    font.setUnderline(layer.underline);
    font.setStrikeOut(layer.strikethrough);
    return font;
}

Shape shape(const CanvasTextLayer& layer, const QFont& font) {
    Shape out;
    const QFontMetricsF m(font);
    const double width = m.horizontalAdvance(layer.text);
    const double height = m.height();
    QPainterPath path;
    path.addText(QPointF(-width / 2, -height / 2 + m.ascent()), font, layer.text);
    out.glyphs = path;
    out.box = QSizeF(width + 2 * kPadding, height + 2 * kPadding);
    return out;
}

QColor haloColor(const CanvasTextLayer& layer) {
    if (layer.outline) return rgb(layer.outlineColor.red, layer.outlineColor.green, layer.outlineColor.blue);
    return QColor::fromRgbF(0, 0, 0, 0.45f);
}

double haloRadius(const CanvasTextLayer& layer) { return layer.outline ? 4 : 2; }

const QImage& Cache::halo(const CanvasTextLayer& layer, const Shape& shape, double size) {
    const QColor c = haloColor(layer);
    const QString key = QStringLiteral("%1|%2|%3|%4|%5%6%7%8|%9")
                            .arg(layer.text, layer.fontName)
                            .arg(size, 0, 'g', 6)
                            .arg(c.name(QColor::HexArgb))
                            .arg(layer.bold)
                            .arg(layer.italic)
                            .arg(layer.underline)
                            .arg(layer.strikethrough)
                            .arg(haloRadius(layer));
    Entry& e = entries_[layer.id];
    if (e.key == key) return e.image;
    e.key = key;
    e.image = QImage();
    const int radius = int(std::ceil(haloRadius(layer)));
    const QRectF bounds = shape.glyphs.boundingRect().adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius);
    if (bounds.isEmpty() || bounds.width() * bounds.height() > 64e6) return e.image;
    QImage alpha(bounds.size().toSize() + QSize(1, 1), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter q(&alpha);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(-bounds.topLeft());
        q.fillPath(shape.glyphs, Qt::black);
    }
    // A radius-r shadow is a blur of about r/2 per box pass, three passes.
    blurAlpha(alpha, std::max(1, radius / 2 + (radius % 2)));
    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter q(&tinted);
        q.fillRect(tinted.rect(), c);
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(0, 0, alpha);
    }
    tinted.setOffset(bounds.topLeft().toPoint());
    e.image = tinted;
    return e.image;
}

void Cache::retain(const QSet<QUuid>& ids) {
    for (auto it = entries_.begin(); it != entries_.end();) it = ids.contains(it.key()) ? std::next(it) : entries_.erase(it);
}

void paint(QPainter& p, const CanvasTextLayer& layer, const Shape& s, double size, Cache& cache) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(layer.flipH ? -1 : 1, layer.flipV ? -1 : 1);
    const QImage& halo = cache.halo(layer, s, size);
    if (!halo.isNull()) p.drawImage(halo.offset(), halo);
    const double opacity = std::isfinite(layer.opacity) ? std::clamp(layer.opacity, 0.0, 1.0) : 1.0;
    p.setOpacity(p.opacity() * opacity);
    if (layer.useGradient) {
        const QRectF b = s.glyphs.boundingRect();
        QLinearGradient g(QPointF(b.left(), 0), QPointF(b.right(), 0));
        g.setColorAt(0, rgb(layer.color.red, layer.color.green, layer.color.blue));
        g.setColorAt(0.5, rgb(1.0, 0.45, 0.25));
        g.setColorAt(1, rgb(1.0, 0.9, 0.2));
        p.fillPath(s.glyphs, g);
    } else {
        p.fillPath(s.glyphs, rgb(layer.color.red, layer.color.green, layer.color.blue));
    }
    p.restore();
}

}  // namespace TextLayerPainter
