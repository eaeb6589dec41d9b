/*
 * Places and draws the free-transform handles. Each position starts as a point in the frame's
 * centred space, where positive y is toward the top edge. DesignEdits::turnedFramePoint turns it,
 * and toLayer flips it into the layer by subtracting y from the page height. paint and bounds both
 * call knobCentre and cornerCentres, so the drawn handles and the damage rectangle always agree.
 */
#include "app/design/view/FreeTransformHandles.h"

#include "app/core/KVTheme.h"
#include "app/design/ops/DesignObjectEdits.h"

#include <QPainter>

namespace FreeTransformHandles {

namespace {

// Drawn a little inside the press radii, so every drawn pixel takes the press.
constexpr double kKnobDrawnLift = 13;
constexpr double kKnobRadius = 5;
constexpr double kCornerSide = 7;

QPointF toLayer(QPointF page, double pageHeight) { return QPointF(page.x(), pageHeight - page.y()); }

}  // namespace

QPointF knobCentre(const VectorObject& o, double pageHeight) {
    // The knob sits kKnobDrawnLift points beyond the midpoint of the top edge. For a frame 100
    // points high, that is (0, 63) from the centre before the turn.
    return toLayer(DesignEdits::turnedFramePoint(o, QPointF(0, o.height / 2 + kKnobDrawnLift)), pageHeight);
}

std::array<QPointF, 4> cornerCentres(const VectorObject& o, double pageHeight) {
    const double hw = o.width / 2, hh = o.height / 2;
    // Order in frame space, before the turn and the flip: top-left, top-right, bottom-left,
    // bottom-right.
    return {toLayer(DesignEdits::turnedFramePoint(o, {-hw, hh}), pageHeight),
            toLayer(DesignEdits::turnedFramePoint(o, {hw, hh}), pageHeight),
            toLayer(DesignEdits::turnedFramePoint(o, {-hw, -hh}), pageHeight),
            toLayer(DesignEdits::turnedFramePoint(o, {hw, -hh}), pageHeight)};
}

QRectF bounds(const VectorObject& o, double pageHeight) {
    // Each extent is one point wider than what is drawn, so antialiased edges and the 1-point
    // white ring stay inside. The knob extent is r = 6 and the corner half side is c = 4.5.
    const double r = kKnobRadius + 1, c = kCornerSide / 2 + 1;
    const QPointF knob = knobCentre(o, pageHeight);
    QRectF out(knob - QPointF(r, r), QSizeF(2 * r, 2 * r));
    for (const QPointF& at : cornerCentres(o, pageHeight)) out = out.united(QRectF(at - QPointF(c, c), QSizeF(2 * c, 2 * c)));
    return out;
}

void paint(QPainter& p, const VectorObject& o, double pageHeight) {
    const QColor accent = KVTheme::accent();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Solid squares ringed in white, seen on the page and on dark fills alike.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(accent);
    const double half = kCornerSide / 2;
    for (const QPointF& at : cornerCentres(o, pageHeight)) p.drawRect(QRectF(at - QPointF(half, half), QSizeF(kCornerSide, kCornerSide)));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(knobCentre(o, pageHeight), kKnobRadius, kKnobRadius);
    p.restore();
}

}  // namespace FreeTransformHandles
