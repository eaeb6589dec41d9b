/*
 * Geometry, hit testing and drawing for the selection chrome, all derived from one frame size:
 * frameRect centres the frame on the origin, chromeRect grows it by the margin, and the handle,
 * knob and delete rectangles are placed from those two. hitTest and paint use the same placement
 * functions, so what is drawn and what answers the pointer stay in step. handleFactor and the knob
 * functions turn pointer positions into a scale factor or a number of degrees.
 */
#include "app/editor/layers/LayerChrome.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace LayerChrome {

const std::array<HandleSpec, 8>& scaleHandles() {
    // Each row reads id, ax, ay, ox, oy, size: corners are 10 points across with diagonal outward
    // directions, edge handles 8 points with a single axis.
    static const std::array<HandleSpec, 8> table{{
        {0, 0, 0, -1, -1, 10},
        {1, 1, 0, 1, -1, 10},
        {2, 0, 1, -1, 1, 10},
        {3, 1, 1, 1, 1, 10},
        {4, 0.5, 0, 0, -1, 8},
        {5, 0.5, 1, 0, 1, 8},
        {6, 0, 0.5, -1, 0, 8},
        {7, 1, 0.5, 1, 0, 8},
    }};
    return table;
}

QRectF frameRect(QSizeF frame) { return QRectF(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height()); }

QRectF chromeRect(QSizeF frame) {
    return frameRect(frame).adjusted(-kChromeMargin, -kChromeMargin, kChromeMargin, kChromeMargin);
}

QPointF handleCentre(const HandleSpec& h, QSizeF frame) {
    const QRectF c = chromeRect(frame);
    // Aligned inside the chrome rectangle, then pushed 5 points outwards.
    const double x = c.left() + h.ax * (c.width() - h.size) + h.size / 2 + 5 * h.ox;
    const double y = c.top() + h.ay * (c.height() - h.size) + h.size / 2 + 5 * h.oy;
    return QPointF(x, y);
}

QRectF knobRect(QSizeF frame) {
    const QRectF f = frameRect(frame);
    // Centred on the x axis; with a side of 26 and a lift of 28, the knob's bottom edge is 2
    // points above the frame's top.
    return QRectF(-kKnobSide / 2, f.top() - kKnobLift, kKnobSide, kKnobSide);
}

QRectF deleteButtonRect(QSizeF frame) {
    const QRectF f = frameRect(frame);
    // Left edge 8 points inside the frame's right edge and top 10 points above its top, so the
    // button straddles the top-trailing corner.
    return QRectF(f.right() - kDeleteSide + 10, f.top() - 10, kDeleteSide, kDeleteSide);
}

double handleFactor(const HandleSpec& h, QPointF start, QPointF location) {
    const double d0 = std::hypot(start.x(), start.y());
    const double d1 = std::hypot(location.x(), location.y());
    // Distances are measured from the chrome's top-left, so the ratio is only used once the press
    // is more than 4 points away from it; otherwise travel along the outward direction is used,
    // 120 points adding 1 and the result never below 0.2. Example: corner 3 moved by (30, 30)
    // gives 60 / 120 + 1 = 1.5.
    if (d0 > 4 && d1 > 1) return d1 / d0;
    const QPointF t = location - start;
    return std::max(0.2, (t.x() * h.ox + t.y() * h.oy) / 120 + 1);
}

double knobAngle(QPointF knobLocation) {
    return std::atan2(knobLocation.y() - 40, knobLocation.x()) * 180 / std::numbers::pi;
}

double knobDegrees(double startAngle, QPointF knobLocation, double translationX) {
    // Example: start angle 10°, pointer now at 40°, 20 points of sideways travel: 30 + 7 = 37°.
    return (knobAngle(knobLocation) - startAngle) + 0.35 * translationX;
}

Hit hitTest(QPointF local, QSizeF frame, bool selected, bool deletable) {
    // Order decides overlaps: the delete button wins over the knob, the knob over handles, and
    // handles over the body; unselected layers only answer as body.
    if (selected) {
        if (deletable && deleteButtonRect(frame).contains(local)) return {Part::deleteButton, -1};
        if (knobRect(frame).contains(local)) return {Part::knob, -1};
        for (const HandleSpec& h : scaleHandles()) {
            const QPointF d = local - handleCentre(h, frame);
            // Generous by two points: the circles are small to aim at.
            if (std::hypot(d.x(), d.y()) <= h.size / 2 + 2) return {Part::handle, h.id};
        }
    }
    if (chromeRect(frame).contains(local)) return {Part::body, -1};
    return {};
}

QColor accent() { return QColor::fromRgbF(0.2f, 0.55f, 0.95f); }

void paint(QPainter& p, QSizeF frame, const Style& style) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF chrome = chromeRect(frame);
    if (style.selected || style.showBoundary) {
        // A selected frame is never thinner than 1.5 points, a boundary-only one never thinner
        // than 1.
        const double width = style.selected ? std::max(style.boundaryWidth, 1.5) : std::max(style.boundaryWidth, 1.0);
        QPen pen(style.selected ? accent() : style.boundaryColor, width);
        // Qt measures dash lengths in pen widths, so dividing keeps dashes at 5 points and gaps at
        // 3 whatever the width.
        if (style.selected) pen.setDashPattern({5 / width, 3 / width});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Stroked along the inside of the edge.
        p.drawRoundedRect(chrome.adjusted(width / 2, width / 2, -width / 2, -width / 2), 2, 2);
    }
    if (style.selected) {
        for (const HandleSpec& h : scaleHandles()) {
            const QPointF c = handleCentre(h, frame);
            p.setPen(QPen(QColor(255, 255, 255, 217), 1));
            p.setBrush(accent());
            p.drawEllipse(c, h.size / 2 - 0.5, h.size / 2 - 0.5);
        }
        // The rotate knob: a clockwise arrow on a circle.
        const QRectF knob = knobRect(frame);
        const QRectF arc = knob.adjusted(7, 7, -7, -7);
        p.setPen(QPen(accent(), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree, a negative span running clockwise: 300°
        // starting from 100°.
        p.drawArc(arc, 100 * 16, -300 * 16);
        const QPointF tip(arc.center().x() + arc.width() / 2 * std::cos(-40 * std::numbers::pi / 180),
                          arc.center().y() + arc.height() / 2 * std::sin(-40 * std::numbers::pi / 180));
        QPainterPath head;
        head.moveTo(tip + QPointF(-4.5, -1));
        head.lineTo(tip + QPointF(1, 1.5));
        head.lineTo(tip + QPointF(1.5, -4.5));
        p.drawPath(head);
        if (style.deletable) {
            const QRectF d = deleteButtonRect(frame);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255));
            p.drawEllipse(d);
            // The red disc is inset one point on the white one, leaving a white rim.
            p.setBrush(QColor(220, 38, 38));
            p.drawEllipse(d.adjusted(1, 1, -1, -1));
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            const QRectF x = d.adjusted(5.5, 5.5, -5.5, -5.5);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
        }
    }
    // Undoes the pen, brush and antialiasing changes so the caller's painter is left as it was.
    p.restore();
}

}  // namespace LayerChrome
