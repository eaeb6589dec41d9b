/*
 * Draws the scope traces: setTraces repaints only when the traces differ, and paintEvent fills a
 * translucent dark backdrop, strokes division lines at each quarter of the height, then maps every
 * trace through the one Window that window() computes and writes the legend left to right in each
 * trace's colour. legendRect measures the same strings with the same font and spacing as
 * paintEvent, so the two must change together.
 */
#include "app/design/view/CircuitScopeView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

CircuitScopeView::CircuitScopeView(QWidget* parent) : QWidget(parent) {
    // The backdrop has alpha 0.2, so what lies behind the widget must be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CircuitScopeView::setTraces(std::vector<CircuitScopeTrace> traces) {
    if (traces == traces_) return;
    traces_ = std::move(traces);
    update();
}

std::optional<CircuitScopeView::Window> CircuitScopeView::window(const std::vector<CircuitScopeTrace>& traces) {
    if (traces.empty() || traces.front().samples.isEmpty()) return std::nullopt;
    Window w;
    w.t0 = traces.front().samples.front().x();
    w.t1 = traces.front().samples.back().x();
    // Also refuses a single sample, times that do not rise, or NaN, each of which would divide by
    // zero or NaN in the mapping.
    if (!(w.t0 < w.t1)) return std::nullopt;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const CircuitScopeTrace& t : traces)
        for (const QPointF& s : t.samples) {
            lo = std::min(lo, s.y());
            hi = std::max(hi, s.y());
        }
    // lo stays above hi only when no sample compared as a number, e.g. every y is NaN; a ±1.1
    // window is then used.
    const bool any = lo <= hi;
    w.yMin = any ? lo - 0.1 : -1.1;
    w.yMax = any ? hi + 0.1 : 1.1;
    // A flat trace at 3 V gives yMin 2.9, yMax 3.1 and span 0.2; the 1e-9 floor keeps the division
    // finite.
    w.span = std::max(w.yMax - w.yMin, 1e-9);
    return w;
}

QString CircuitScopeView::legendText(const CircuitScopeTrace& trace) {
    return QStringLiteral("Ch") + QString::number(trace.channel) + ' ' + trace.label;
}

namespace {
QFont legendFont() {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(8);
    font.setWeight(QFont::DemiBold);
    return font;
}
}  // namespace

QRectF CircuitScopeView::legendRect(const std::vector<CircuitScopeTrace>& traces) {
    const QFontMetricsF metrics(legendFont());
    double right = 4;
    for (const CircuitScopeTrace& t : traces) right += metrics.horizontalAdvance(legendText(t)) + 6;
    // A 4 px left margin, each entry's advance plus a 6 px gap, less 2 at the end; the height is
    // the text plus 4 px above and below, matching paintEvent's baseline.
    return QRectF(0, 0, right - 2, 4 + metrics.height() + 4);
}

void CircuitScopeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.2f));
    QPainterPath divisions;
    for (int i = 1; i <= 3; ++i) {
        divisions.moveTo(0, h * i / 4);
        divisions.lineTo(w, h * i / 4);
    }
    p.strokePath(divisions, QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));

    if (const std::optional<Window> win = window(traces_)) {
        for (const CircuitScopeTrace& t : traces_) {
            QPainterPath curve;
            for (qsizetype i = 0; i < t.samples.size(); ++i) {
                const QPointF& s = t.samples[i];
                // Time runs from 0 to w; voltage is flipped so yMin lands at the bottom (h) and
                // yMax at the top.
                const QPointF at(w * (s.x() - win->t0) / (win->t1 - win->t0), h - h * (s.y() - win->yMin) / win->span);
                if (i == 0) curve.moveTo(at);
                else curve.lineTo(at);
            }
            p.strokePath(curve, QPen(QColor::fromRgbF(float(t.colorR), float(t.colorG), float(t.colorB)), 1.4));
        }
    }

    const QFont font = legendFont();
    p.setFont(font);
    const QFontMetricsF metrics(font);
    double x = 4;
    for (const CircuitScopeTrace& t : traces_) {
        const QString text = legendText(t);
        p.setPen(QColor::fromRgbF(float(t.colorR), float(t.colorG), float(t.colorB)));
        p.drawText(QPointF(x, 4 + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text) + 6;
    }
}
