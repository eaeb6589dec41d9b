#pragma once
// The selection chrome around a layer on the canvas: frame, eight handles,
// the rotate knob and the delete button, in the layer's own unturned frame
// (origin at the layer's centre, view points, y down). Drawing and the
// pointer arithmetic of its drags; no state.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

class QPainter;

namespace LayerChrome {

struct HandleSpec {
    int id;
    double ax, ay;  // where it sits in the chrome rectangle: 0 leading/top, 0.5 centre, 1 trailing/bottom
    double ox, oy;  // outward direction
    double size;    // diameter in points
    bool isCorner() const { return id < 4; }
};

constexpr double kChromeMargin = 6;
constexpr double kKnobSide = 26;   // the 14-point symbol with 6 points around it
constexpr double kKnobLift = 28;
constexpr double kDeleteSide = 18;
constexpr double kMinimumFrame = 24;

// 0–3 corners (top-leading, top-trailing, bottom-leading, bottom-trailing), 4 top, 5 bottom, 6 leading, 7 trailing.
const std::array<HandleSpec, 8>& scaleHandles();

// The layer's frame, centred on the origin.
QRectF frameRect(QSizeF frame);
QRectF chromeRect(QSizeF frame);
QPointF handleCentre(const HandleSpec& h, QSizeF frame);
QRectF knobRect(QSizeF frame);
QRectF deleteButtonRect(QSizeF frame);

// The uniform factor a corner (or an edge without stretch) reports; points
// in the chrome rectangle's space (origin at its top-left corner).
double handleFactor(const HandleSpec& h, QPointF startLocation, QPointF location);
// Direction of the pointer in degrees seen from 40 points below the knob's
// origin (knob space: origin at the unlifted knob square's top-left).
double knobAngle(QPointF knobLocation);
// What a knob drag reports: change of direction plus 0.35° per point across.
double knobDegrees(double startAngle, QPointF knobLocation, double translationX);

// Which part of the chrome is under a point of the layer's frame space.
enum class Part { none, body, handle, knob, deleteButton };
struct Hit {
    Part part = Part::none;
    int handleID = -1;
};
Hit hitTest(QPointF local, QSizeF frame, bool selected, bool deletable);

struct Style {
    bool selected = false;
    bool showBoundary = true;
    QColor boundaryColor;
    double boundaryWidth = 1.5;
    bool deletable = false;
};
// Draws in the painter's current (layer) frame.
void paint(QPainter& p, QSizeF frame, const Style& style);

QColor accent();

}  // namespace LayerChrome
