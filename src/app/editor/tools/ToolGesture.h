#pragma once
// The gesture a tool gives the photo while it is in force: how far the
// pointer travels before it starts, whether the moves reach it, and the
// handler each canvas makes of it to take the press, moves and release; and
// what the tool draws over the photo, where it draws anything of its own.

#include <functional>
#include <memory>

class CanvasDragHandler;
class CanvasOverlay;
class ImageCanvasView;
enum class CanvasLayerRow;

struct ToolGesture {
    using Factory = std::function<std::unique_ptr<CanvasDragHandler>(ImageCanvasView& canvas)>;
    // Makes one canvas's handler. The canvas takes it from its gesture table,
    // which the start-up registration fills from the tool descriptors. Empty:
    // the canvas's own pan, or a handler another feature registers.
    Factory make;
    // Pointer travel (points) before the drag starts; 0 means the press starts it.
    double minimumDistance = 0;
    // False: the handler acts on the release alone.
    bool tracksChanges = true;
};

// A tool's own layer over the photo, in its row among the canvas's layers.
// Registered once at start-up however many tools share it.
struct ToolOverlay {
    using Factory = std::function<std::unique_ptr<CanvasOverlay>(ImageCanvasView& canvas)>;
    CanvasLayerRow row;
    Factory make;
};
