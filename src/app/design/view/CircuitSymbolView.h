#pragma once
// A circuit part drawn as a schematic symbol in its frame, with a dot on
// every port; never rotated. Local space: the frame's top-left corner,
// y down, page points.

#include "app/design/model/VectorObject.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>

#include <vector>

class QPainter;

namespace CircuitSymbolView {

// The kind drawn: the part's own, or a junction when it has none.
CircuitKind kindDrawn(const VectorObject& o);
// The resistor's zigzag: seven points from (4, h/2) to (w − 4, 0.78·h).
QPolygonF resistorZigzag(double w, double h);
// Where port p shows in the frame: (nx·w, (1 − ny)·h).
QPointF portCentre(const CircuitPort& port, double w, double h);
double portDotDiameter(CircuitKind k);
// The text and point size of a boxed part's label (ic, sources, diodes…).
QString boxLabel(const VectorObject& o);
double boxLabelSize(CircuitKind k, double w, double h);

// Contrast of two opaque colours, 1…21.
double contrastRatio(const QColor& a, const QColor& b);
// The colour, darkened with its hue kept until it stands at least
// `minContrast` : 1 against the white page; a colour that already does is
// returned as is.
QColor legibleOnPage(const QColor& c, double minContrast = 4.5);
// Schematic ink: thin antialiased strokes only partly cover their pixels,
// so the ink itself stands at 7 : 1 for the drawn pixels to reach 4.5 : 1.
QColor schematicInk(const QColor& c);
// Page units per device pixel of the painter as it stands.
double devicePixel(const QPainter& p);
// A schematic stroke at least two device pixels wide: one pixel across it
// is then fully inked at any position.
double schematicStrokeWidth(const QPainter& p, double strokeW);

// Draws the symbol, the port dots and the selection border into the frame
// (0, 0, w, h) where w, h = max(width, 1), max(height, 1).
void paint(QPainter& p, const VectorObject& o, bool selected, double strokeW);

}  // namespace CircuitSymbolView
