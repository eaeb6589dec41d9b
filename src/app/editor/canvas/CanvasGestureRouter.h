#pragma once
#include "app/core/AppModule.h"

#include <QPointF>
#include <QUuid>
#include <optional>
#include <vector>

// Which one drag the photo carries, and what its clicks do. Decided afresh
// every time the canvas is drawn from its two mode flags and the tool in force.
namespace CanvasGestureRouter {

enum class Drag {
    figure,
    pan,
    brush,
    eyedropper,
    contentAwareMove,
    marquee,
    lassoFreehand,
    lassoPolygonal,
    lassoMagnetic,
    objectSelect,
    gradientFill,
    zoomTool,
};

// The app's tool wins over the editor's active effect; both empty: no tool.
std::optional<StudioTool> toolInForce(std::optional<StudioTool> appTool, std::optional<StudioTool> editorEffect);

Drag dragFor(bool interactiveFigure, bool interactiveBrush, std::optional<StudioTool> toolInForce);
// The drag the tool's descriptor names; no tool, or an unknown one: the brush.
Drag dragForTool(std::optional<StudioTool> tool);

// Pointer travel (points) before the drag starts; 0 means the press starts it.
double minimumDistance(Drag d);
// Drags of distance 0 also receive a press and release without movement.
inline bool takesTaps(Drag d) { return minimumDistance(d) == 0; }
// Whether the drag has a change handler (the others act on release only).
bool tracksChanges(Drag d);

// One figure as the hit test sees it: its id and normalized points.
struct FigureLine {
    QUuid id;
    std::vector<QPointF> points;
};

// The figure whose line passes nearest `p` within 0.04 (normalized); on a tie
// the earlier figure and, within one, the earlier segment wins.
std::optional<QUuid> nearestFigureStroke(const std::vector<FigureLine>& figures, QPointF p);

enum class DoubleClick { addBendPoint, resetView };

struct DoubleClickInputs {
    bool interactiveFigure = false;
    bool figureToolIsSelect = true;
    bool hasFigures = false;
    std::optional<QUuid> activeFigure;
};

struct DoubleClickDecision {
    DoubleClick action = DoubleClick::resetView;
    std::optional<QUuid> target;  // set for addBendPoint
};

// A figure click adds a bend to the active figure, else to the nearest one;
// without a target, or outside figure work, the view resets.
DoubleClickDecision doubleClick(const DoubleClickInputs& in, const std::vector<FigureLine>& figures, QPointF normalized);

}  // namespace CanvasGestureRouter
