#pragma once
#include "app/editor/canvas/CanvasGestureRouter.h"
#include "app/editor/canvas/CanvasOverlay.h"

#include <functional>
#include <memory>
#include <vector>

// The canvas's overlay and gesture registry: the layers other parts of the
// editor draw over the photo and the drag handlers behind the gestures.
// Filled once at start-up (CanvasRegistrations); every canvas made
// afterwards gets its own instances.
namespace CanvasExtensions {

using OverlayFactory = std::function<std::unique_ptr<CanvasOverlay>(ImageCanvasView& canvas)>;
using DragFactory = std::function<std::unique_ptr<CanvasDragHandler>(ImageCanvasView& canvas)>;

// Returns a handle for removeOverlay (0 for an empty factory); canvases made earlier keep theirs.
int registerOverlay(CanvasLayerRow row, OverlayFactory factory);
void removeOverlay(int handle);
// One handler per gesture; a later registration replaces the earlier one.
void registerDrag(const ToolGesture& gesture, DragFactory factory);
void removeDrag(const ToolGesture& gesture);

struct OverlayEntry {
    CanvasLayerRow row;
    OverlayFactory factory;
    int handle = 0;
};
// In stack order; within a row, registration order.
const std::vector<OverlayEntry>& overlays();
const DragFactory* dragFactory(const ToolGesture& gesture);

}  // namespace CanvasExtensions
