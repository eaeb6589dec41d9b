// The editor operations that tool selection starts. The perspective crop says
// plainly that it is not available until its engine exists.
#include "app/editor/session/ImageEditorViewModel.h"


void ImageEditorViewModel::applyPerspectiveCropLite() {
    if (!currentSourceImage()) return;
    statusText = QStringLiteral("Perspective Crop is not available yet");
}
