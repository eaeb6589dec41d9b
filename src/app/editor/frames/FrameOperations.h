#pragma once
// The frame category: a live preview of the picked frame and its bake.

class ImageEditorViewModel;

namespace FrameOps {

// Renders the selected frame around the adjusted photo into
// frameLivePreviewImage (long edge at most 4096); commits nothing.
void refreshFrameLivePreview(ImageEditorViewModel& editor);
// Draws the selected frame around the composed image and bakes it.
void applySelectedFrame(ImageEditorViewModel& editor);

}  // namespace FrameOps
