#pragma once
// The gestures the tool families give their tools. Each acts on the editor
// through a few operations; the program's gesture uses the editor's own, and
// a test builds the same gesture over its recorders.

#include "app/editor/canvas/CanvasSelectionTools.h"
#include "app/editor/tools/ToolGesture.h"

#include <QPointF>

#include <optional>
#include <vector>

struct CanvasContext;

namespace ToolGestures {

// The canvas's own pan: no handler, 10 points of travel.
const ToolGesture& pan();

// One drag is one undoable stroke: opened at the first position on the
// photo, dabs laid by distance, closed on release or when interrupted. Every
// painting tool's gesture, and the canvas's while no tool is in force.
struct StrokeOps {
    void (*begin)(const CanvasContext& ctx);
    void (*dab)(const CanvasContext& ctx, QPointF at);
    void (*end)(const CanvasContext& ctx);
};
const ToolGesture& brushStroke();
ToolGesture brushStroke(StrokeOps ops);

// A tap or drag that samples the release position (image pixels).
const ToolGesture& eyedropper();
ToolGesture eyedropper(void (*sample)(const CanvasContext& ctx, QPointF at));

struct GradientOps {
    // The drag's two pixels while it runs; both empty clears them.
    void (*setDrag)(const CanvasContext& ctx, std::optional<QPointF> start, std::optional<QPointF> end);
    std::optional<QPointF> (*dragStart)(const CanvasContext& ctx);
    void (*fill)(const CanvasContext& ctx, QPointF from, QPointF to);
};
const ToolGesture& gradientFill();
ToolGesture gradientFill(GradientOps ops);

const ToolGesture& contentAwareMove();

const ToolGesture& objectSelect();
ToolGesture objectSelect(void (*select)(const CanvasContext& ctx));

const ToolGesture& marquee();

using LassoCommit = void (*)(const CanvasContext& ctx, CanvasSelectionTools::LassoGestureMode mode,
                             const std::vector<QPointF>& normalizedPoints);
const ToolGesture& lasso(CanvasSelectionTools::LassoGestureMode mode);
ToolGesture lasso(CanvasSelectionTools::LassoGestureMode mode, LassoCommit commit);
// The lasso path recorded so far, open and dashed: the three lassos' overlay.
const ToolOverlay& lassoDraft();

const ToolGesture& zoomTool();

}  // namespace ToolGestures
