#pragma once

class CanvasRegistrar;

// The tools' gestures on the canvas: each tool's descriptor carries its own
// (ToolGestures), and this installs them, once each, into the canvas's
// gesture table, together with the brush stroke the canvas uses while no
// tool is in force. Pan is the canvas's own; the figure drag comes from its
// own feature.
namespace CanvasToolDrags {

void registerDrags(CanvasRegistrar& registrar);

}  // namespace CanvasToolDrags
