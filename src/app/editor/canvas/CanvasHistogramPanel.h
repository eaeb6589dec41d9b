#pragma once

class CanvasRegistrar;
class QRectF;
class QSizeF;

// The RGB histogram over the canvas while EditorScreen::showHistogram is on:
// bottom left, 12 points in from both edges, sampling the picture the canvas
// shows. Its close mark turns the flag off; clicks on the panel stay there.
namespace CanvasHistogramPanel {

// Where the panel stands on a canvas of that size.
QRectF frame(const QSizeF& canvas);

void registerOverlays(CanvasRegistrar& registrar);

}  // namespace CanvasHistogramPanel
