#pragma once
#include <QPointF>
#include <QString>

// Zoom steps shared by the chrome bar, the zoom tool and the wheel.
namespace CanvasZoom {

double zoomIn(double zoom);   // × 1.25, at most 64
double zoomOut(double zoom);  // ÷ 1.25, at least 0.05
// "125%" for 1.25: no decimals, no locale.
QString percentText(double zoom);
// Photo pixels per screen pixel as a percentage ("21%" for a 6000-pixel photo
// fitted 1290 pixels wide), not limited to the zoom range.
QString photoPercentText(double scale);

// The zoom tool on release: a click (translation under 4 points) steps by 1.25,
// or 0.8 with Alt held; a longer drag zooms by its vertical travel.
double zoomToolFactor(QPointF translation, bool altHeld);
double zoomToolResult(double zoom, QPointF translation, bool altHeld);
// "Zoom · 125%"
QString zoomToolStatus(double zoom);
// The same in the zoom label's terms once the canvas knows its photo scale
// (photo pixels per screen pixel, > 0), else as above.
QString zoomToolStatus(double zoom, double photoScale);

// Ctrl+wheel and touchpad pinch: the factor for a wheel's angle delta
// (one notch = 120) and the committed zoom after applying a factor.
double wheelFactor(double angleDeltaY);
double applyFactor(double zoom, double factor);

}  // namespace CanvasZoom
