#pragma once
// A plain renderer of design objects for bitmaps made outside the artboard
// (the circuit render stamped onto a photo): circuit parts as schematic
// symbols with their port dots, paths as stroked polylines, everything else
// as its filled and stroked frame. The painter must already map page points
// with y growing upwards.

#include "app/design/model/VectorObject.h"

#include <QColor>

class QPainter;

namespace DesignObjectPainter {

// max(stroke width in points, 0.8).
double lineWidth(const VectorObject& object);
double portDotRadius(CircuitKind kind);

void drawVectorObject(QPainter& painter, const VectorObject& object);
// The symbol of the kind scaled to the object's frame (rotation not applied).
void drawCircuitSymbol(QPainter& painter, CircuitKind kind, const VectorObject& object, const QColor& stroke,
                       const QColor& fill, double lineWidth);

}  // namespace DesignObjectPainter
