#pragma once
// Text layers: operations on the editor, reporting through its statusText.
// None of these is an undo step: only burns and merges change pixels.

class ImageEditorViewModel;

namespace TextLayerOps {

// The live text into the active text layer (its text trimmed, its own blend mode kept).
void syncLiveTextFromOverlay(ImageEditorViewModel& editor);
// The live text as a new text layer on top, selected alone.
void placeLiveTextLayer(ImageEditorViewModel& editor);
void deleteTextLayer(ImageEditorViewModel& editor);
void duplicateTextLayer(ImageEditorViewModel& editor);
void bringTextLayerToFront(ImageEditorViewModel& editor);
void bringTextLayerForward(ImageEditorViewModel& editor);
void sendTextLayerBackward(ImageEditorViewModel& editor);
void sendTextLayerToBack(ImageEditorViewModel& editor);
// The selection when there is one, else the active text layer.
void rotateTextLayer(ImageEditorViewModel& editor, double byDegrees);
void resetTextRotation(ImageEditorViewModel& editor);
// A layer's rotation when one is active or selected, else the photo's straighten angle.
void resetPhotoRotation(ImageEditorViewModel& editor);
void flipTextLayerHorizontal(ImageEditorViewModel& editor);
void flipTextLayerVertical(ImageEditorViewModel& editor);
bool hasTextLayer(const ImageEditorViewModel& editor);

}  // namespace TextLayerOps
