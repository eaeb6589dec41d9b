#pragma once
#include "app/editor/canvas/CanvasGestureRouter.h"
#include "app/editor/canvas/CanvasOverlay.h"

#include <memory>

class ImageCanvasView;

// The drags the canvas itself carries for painting and the tools that act on
// the photo: brush, eyedropper, content-aware move, object select, gradient
// fill and the zoom tool. Each maps positions through the canvas geometry and
// calls one editor operation (or sets the zoom).
namespace CanvasToolDrags {

// Null for drags built elsewhere (pan, figure, marquee, lasso).
std::unique_ptr<CanvasDragHandler> make(CanvasGestureRouter::Drag kind, ImageCanvasView& canvas);

}  // namespace CanvasToolDrags
