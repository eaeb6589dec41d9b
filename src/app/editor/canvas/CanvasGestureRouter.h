#pragma once
#include "app/core/AppModule.h"

#include <QPointF>
#include <QUuid>
#include <optional>
#include <vector>

struct ToolGesture;

// Which one gesture the photo carries, and what its clicks do. Decided afresh
// at every press from the canvas's two mode flags and the tool in force.
namespace CanvasGestureRouter {

// Figure drawing: 2 points of travel; the figures feature registers its handler.
const ToolGesture& figureGesture();

// The app's tool wins over the editor's active effect; both empty: no tool.
std::optional<StudioTool> toolInForce(std::optional<StudioTool> appTool, std::optional<StudioTool> editorEffect);

const ToolGesture& dragFor(bool interactiveFigure, bool interactiveBrush, std::optional<StudioTool> toolInForce);
// The gesture the tool's descriptor carries; no tool, or an unknown one: the brush stroke.
const ToolGesture& dragForTool(std::optional<StudioTool> tool);

// Pointer travel (points) before the drag starts; 0 means the press starts it.
double minimumDistance(const ToolGesture& g);
// Drags of distance 0 also receive a press and release without movement.
inline bool takesTaps(const ToolGesture& g) { return minimumDistance(g) == 0; }
// Whether the drag has a change handler (the others act on release only).
bool tracksChanges(const ToolGesture& g);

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
