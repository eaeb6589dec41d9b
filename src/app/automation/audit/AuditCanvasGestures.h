#pragma once
// The photo canvas as the self-audit and the demonstration drive it: a drag
// made of the mouse's own events, and the selection mask read as a picture.

#include <QImage>
#include <QPointF>
#include <QSize>

class ImageCanvasView;
class ImageEditorViewModel;

namespace UIAuditRunner {

// The visible photo canvas of the program's windows, or none.
ImageCanvasView* shownCanvas();
// A left-button drag by `by` widget pixels from the canvas's centre, in
// steps; false when no canvas is on screen.
bool dragOnCanvas(QPointF by);
// The selection mask over the whole photo at `size`, white where selected;
// null without a mask.
QImage selectionMaskPicture(const ImageEditorViewModel& editor, QSize size);

}  // namespace UIAuditRunner
