#pragma once
// The quick text: the live text style drawn onto the photo and baked.

class ImageEditorViewModel;

namespace QuickTextOps {

// Draws the live text (editor.text().textOverlay) onto the composed image and bakes it.
void applyTextOverlay(ImageEditorViewModel& editor);

}  // namespace QuickTextOps
