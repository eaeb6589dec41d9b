#pragma once
// Crop, turns, straighten, perspective and warp, resize. Each commit is one
// undo step; those that reset the adjustments keep them with the step.
// Without a photo they do nothing unless noted.

#include <QPointF>

class ImageEditorViewModel;
enum class CropAspectPreset;
enum class TransformEditKind;

namespace GeometryOps {

// Cuts the largest centred rectangle of width ÷ height ("Cropped 16:9").
// Terms that are not finite, beyond a 64-bit integer, or a width of 0 or
// less are refused ("Crop ratio out of range").
void applyCropAspect(ImageEditorViewModel& editor, double width, double height);
// Crop mode on with the default rectangle, reshaped to the stored ratio.
void beginInteractiveCrop(ImageEditorViewModel& editor);
// Stores the ratio chip and reshapes the crop rectangle; with
// beginIfNeeded it first enters crop mode when that is off.
void applyCropAspectPreset(ImageEditorViewModel& editor, CropAspectPreset preset, bool beginIfNeeded);
// Cuts the photo to the crop rectangle and leaves crop mode.
void applyInteractiveCrop(ImageEditorViewModel& editor);
// Leaves crop mode; also without a photo.
void cancelInteractiveCrop(ImageEditorViewModel& editor);

// Quarter and half turns and flips move pixels exactly and reset the adjustments.
void rotateLeft(ImageEditorViewModel& editor);
void rotateRight(ImageEditorViewModel& editor);
void rotate180(ImageEditorViewModel& editor);
void flipHorizontal(ImageEditorViewModel& editor);
void flipVertical(ImageEditorViewModel& editor);
// Turns by the angle about the centre and fills the photo's rectangle,
// keeping its size and the adjustments ("Straightened 3.0°"). An angle that
// is not finite or beyond a 64-bit integer is refused.
void straighten(ImageEditorViewModel& editor, double byDegrees);
// Opens the straighten sheet with the draft angle at 0.
void presentStraightenDialog(ImageEditorViewModel& editor);
// Closes the sheet and straightens by the draft held in −45…45.
void applyStraightenDraft(ImageEditorViewModel& editor);
void cancelStraightenSheet(ImageEditorViewModel& editor);

// Opens a perspective or warp edit with fresh handles and its preview
// (without a photo: "Open a photo first"); ends crop mode.
void beginTransformEdit(ImageEditorViewModel& editor, TransformEditKind kind);
// Moves one handle of the open edit and refreshes the preview.
void updateTransformCorner(ImageEditorViewModel& editor, int at, QPointF normalizedUI, double previewLongEdge = 0);
void updateTransformMesh(ImageEditorViewModel& editor, int at, QPointF normalizedUI, double previewLongEdge = 0);
// Renders the open edit into previewImage, framed like the photo, nothing
// committed. A previewLongEdge below the preview's own (0: that one) renders
// fewer pixels, shown at the same size: quick enough while a handle moves.
void refreshTransformPreview(ImageEditorViewModel& editor, double previewLongEdge = 0);
// Commits the open edit, closes it and resets the adjustments ("Nothing to apply" when it cannot).
void applyTransformEdit(ImageEditorViewModel& editor);
// Closes the edit and shows the normal preview again; also without one.
void cancelTransformEdit(ImageEditorViewModel& editor);

// Asks for the new long edge in the "Resize" dialog, then resizes.
void presentResizeDialog(ImageEditorViewModel& editor);
// Scales so the long edge gets `longEdge` pixels; false when refused: 16
// or less silently, not finite or a side above 30000 pixels with a status.
bool resizeLongEdge(ImageEditorViewModel& editor, double longEdge);

}  // namespace GeometryOps
