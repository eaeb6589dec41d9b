#pragma once
// Painting on the canvas: the entry points the canvas's gestures call.
// Positions are image pixels, origin bottom left. One stroke is one undo
// step, taken by the first dab that changes pixels.

#include <QPointF>

#include <optional>

class ImageEditorViewModel;
enum class StudioTool;
namespace imaging {
class Image;
}

namespace BrushOps {

// Opens one stroke (nothing when one is open): its dabs are one undo step.
void beginBrushStroke(ImageEditorViewModel& editor);
// One dab of the tool in force.
void applyBrush(ImageEditorViewModel& editor, QPointF at);
// Closes the stroke; may be called when none is open.
void endBrushStroke(ImageEditorViewModel& editor);
// The studio tool a dab paints with: the active effect, else the brush kind's.
StudioTool optionalBrushTool(const ImageEditorViewModel& editor);
// What the history brush paints back: the state before the last edit made
// before the open stroke, else the pristine photo; none without a photo.
std::optional<imaging::Image> historyBrushSourceImage(const ImageEditorViewModel& editor);
// Whether a dab committing now takes the undo step: outside a stroke
// always, inside one only its first commit (the stroke is then marked committed).
bool takeStrokeUndoStep(ImageEditorViewModel& editor);
// Forgets the clone source ("Clone source cleared — click to set").
void resetCloneSource(ImageEditorViewModel& editor);

}  // namespace BrushOps
