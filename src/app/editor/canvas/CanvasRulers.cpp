/*
 * Paints the two pixel rulers and their corner square: translucent dark strips with white ticks
 * and value labels from CanvasRulerTicks, and a bold accent "px" in the corner. paint places the
 * strips from the display rectangle and clamps each pixel extent as the tick arithmetic does. The
 * painter is saved first and restored at the end, so no pen, font or render hint set here carries
 * over to later painting.
 */
#include "app/editor/canvas/CanvasRulers.h"

#include "app/editor/canvas/CanvasRulerTicks.h"
#include "app/core/KVTheme.h"

#include <QFont>
#include <QPainter>
#include <QLineF>
#include <QPen>
#include <vector>

namespace CanvasRulers {
namespace {

constexpr double T = CanvasRulerTicks::kThickness;

const QColor& stripColor() { static const QColor c = QColor::fromRgbF(0, 0, 0, 0.55f); return c; }
const QColor& cornerColor() { static const QColor c = QColor::fromRgbF(0, 0, 0, 0.65f); return c; }
const QColor& minorColor() { static const QColor c = QColor::fromRgbF(1, 1, 1, 0.45f); return c; }
const QColor& majorColor() { static const QColor c = QColor::fromRgbF(1, 1, 1, 0.9f); return c; }
const QColor& labelColor() { static const QColor c = QColor::fromRgbF(1, 1, 1, 0.85f); return c; }

QFont labelFont() {
    QFont f;
    f.setPointSizeF(8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// One strip; `horizontal` runs along x with ticks hanging from its bottom edge.
void paintStrip(QPainter& p, const QRectF& strip, double extent, bool horizontal) {
    if (strip.isEmpty()) return;
    p.fillRect(strip, stripColor());
    const double length = horizontal ? strip.width() : strip.height();
    const auto ticks = CanvasRulerTicks::ticks(extent, length);
    std::vector<QLineF> minor, major;
    minor.reserve(ticks.size());
    major.reserve(ticks.size() / 5 + 1);
    for (const auto& t : ticks) {
        // Majors span the strip's thickness less 2 points and minors 45% of it, both measured back
        // from the inner edge. That edge is the bottom of the horizontal strip and the right of
        // the vertical one. At 22 points this gives 20 and 9.9.
        const double len = t.major ? T - 2 : 0.45 * T;
        auto& lines = t.major ? major : minor;
        if (horizontal) {
            const double x = strip.left() + t.position;
            lines.emplace_back(x, strip.top() + T, x, strip.top() + T - len);
        } else {
            const double y = strip.top() + t.position;
            lines.emplace_back(strip.left() + T, y, strip.left() + T - len, y);
        }
    }
    // Lines are batched by kind, so each colour takes one pen change and one drawLines call;
    // majors are drawn second, over the minors.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(minorColor(), 1.0));
    p.drawLines(minor.data(), int(minor.size()));
    p.setPen(QPen(majorColor(), 1.0));
    p.drawLines(major.data(), int(major.size()));

    p.setPen(labelColor());
    const QFontMetricsF fm(p.font());
    for (const auto& t : ticks) {
        if (!t.labelled) continue;
        const QString text = QString::number(t.value);
        const QPointF topLeft = horizontal ? QPointF(strip.left() + t.position + 2, strip.top() + 2)
                                           : QPointF(strip.left() + 2, strip.top() + t.position + 2);
        // drawText takes a baseline point, so adding the ascent puts the label's top 2 points
        // inside the strip, just past its tick.
        p.drawText(topLeft + QPointF(0, fm.ascent()), text);
    }
}

}  // namespace

void paint(QPainter& p, const QRectF& displayRect, QSizeF pixels) {
    const auto place = CanvasRulerTicks::placement(displayRect);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(labelFont());
    paintStrip(p, place.top, CanvasRulerTicks::usableExtent(pixels.width()), true);
    paintStrip(p, place.left, CanvasRulerTicks::usableExtent(pixels.height()), false);

    p.fillRect(place.corner, cornerColor());
    QFont bold = labelFont();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(KVTheme::accent());
    p.drawText(place.corner, Qt::AlignCenter, QStringLiteral("px"));
    p.restore();
}

}  // namespace CanvasRulers
