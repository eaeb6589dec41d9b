/*
 * Draws brush tip shapes as plain filled figures with no outline. drawPreview and drawIcon each
 * set a fill colour and call the shared draw. draw uses fixed sizes for icons and, for most
 * shapes, fits the given rectangle for the preview. Every painter change is wrapped in
 * save/restore, so the caller's painter comes back unchanged.
 */
#include "app/editor/tools/PaintTipFigures.h"

#include <QPainter>

namespace PaintTipFigures {
namespace {

// For example, in (0, 0, 44, 44) with w = h = 22, this gives (11, 11, 22, 22).
QRectF centred(const QRectF& in, double w, double h) {
    return QRectF(in.center().x() - w / 2, in.center().y() - h / 2, w, h);
}

void capsule(QPainter& p, const QRectF& in, double w, double h, double degrees) {
    p.save();
    p.translate(in.center());
    p.rotate(degrees);  // clockwise on screen
    // A corner radius of h/2 makes the short ends full semicircles.
    p.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), h / 2, h / 2);
    p.restore();
}

void draw(QPainter& p, const QRectF& in, PaintTipShape shape, bool icon) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (shape) {
    // Icons get a fixed 22 × 22 circle; the preview fills the whole frame.
    case PaintTipShape::circle: p.drawEllipse(icon ? centred(in, 22, 22) : in); break;
    case PaintTipShape::diagonalEllipse: capsule(p, in, icon ? 26 : 22, 8, icon ? 40 : 45); break;
    case PaintTipShape::square: p.drawRoundedRect(icon ? centred(in, 20, 20) : in, 2, 2); break;
    // This shape ignores the frame's size in both modes and uses only its centre.
    case PaintTipShape::verticalRect: p.drawRoundedRect(centred(in, 10, icon ? 24 : 22), 1, 1); break;
    }
    p.restore();
}

}  // namespace

void drawPreview(QPainter& p, const QRectF& frame, PaintTipShape shape) {
    p.save();
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.85f));
    draw(p, frame, shape, false);
    p.restore();
}

void drawIcon(QPainter& p, const QRectF& tile, PaintTipShape shape) {
    p.save();
    p.setBrush(Qt::white);
    draw(p, tile, shape, true);
    p.restore();
}

}  // namespace PaintTipFigures
