#pragma once

class CanvasRegistrar;

// The drags the canvas carries for painting and the tools that act on the
// photo: brush, eyedropper, content-aware move, object select, gradient fill
// and the zoom tool. Each maps positions through the canvas geometry and
// calls one editor operation (or sets the zoom). Pan is the canvas's own;
// marquee, lasso and figure drags come from their own features.
namespace CanvasToolDrags {

void registerDrags(CanvasRegistrar& registrar);

}  // namespace CanvasToolDrags
