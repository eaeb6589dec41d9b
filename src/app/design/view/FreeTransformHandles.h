#pragma once
// The free-transform handles of the reference object: the rotate knob above
// its top edge and a scale handle at each corner, drawn in the page layer
// (page points, y down) exactly where a press takes them (DesignEdits).

#include "app/design/model/VectorObject.h"

#include <QPointF>
#include <QRectF>

#include <array>

class QPainter;

namespace FreeTransformHandles {

// Centres in the page layer.
QPointF knobCentre(const VectorObject& o, double pageHeight);
std::array<QPointF, 4> cornerCentres(const VectorObject& o, double pageHeight);
// What the handles cover, for damage and hit areas.
QRectF bounds(const VectorObject& o, double pageHeight);
void paint(QPainter& p, const VectorObject& o, double pageHeight);

}  // namespace FreeTransformHandles
