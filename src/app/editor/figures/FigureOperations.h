#pragma once
// The live figures: operations on the editor, reporting through its
// statusText. Only the merge changes pixels (one undo step); the rest is
// not history.

#include <QPointF>

class ImageEditorViewModel;
class QUuid;
struct CanvasFigureStroke;
namespace imaging {
class Image;
}

namespace FigureOps {

// A figure of the figure tool from a drag (normalised points); nothing for
// the select tool or a drag shorter than 0.012.
void beginFigureStroke(ImageEditorViewModel& editor, QPointF from, QPointF to);
// beginFigureStroke, or "Open a photo first" without a photo.
void placeFigure(ImageEditorViewModel& editor, QPointF from, QPointF to);
// A bend at the middle of the active figure's longest segment.
void addMidBendOnActiveFigure(ImageEditorViewModel& editor);
// Inserts `nearNormalized` into the figure's segment nearest to it and
// makes the figure the selected one.
void addBendPoint(ImageEditorViewModel& editor, const QUuid& on, QPointF nearNormalized);
// Writes the figure over the listed one with its id and selects it.
void updateActiveFigureStroke(ImageEditorViewModel& editor, const CanvasFigureStroke& stroke);
void duplicateActiveFigureStroke(ImageEditorViewModel& editor);
// Mirrors the active figure about the middle of its points' box.
void flipActiveFigureStroke(ImageEditorViewModel& editor, bool horizontal);
void flipActiveFigureStrokeHorizontal(ImageEditorViewModel& editor);
void flipActiveFigureStrokeVertical(ImageEditorViewModel& editor);
void deleteActiveFigureStroke(ImageEditorViewModel& editor);
void mergeAllFigureStrokes(ImageEditorViewModel& editor);
// `over` with the figure drawn on it.
imaging::Image renderLiveFigure(const ImageEditorViewModel& editor, const CanvasFigureStroke& figure,
                                const imaging::Image& over);

}  // namespace FigureOps
