#include "app/editor/session/ResultIntake.h"

#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/ImageEditorViewModel.h"

void ResultIntake::takeImage(ImageEditorViewModel& editor, const imaging::Image& image) {
    if (editor.hasImage()) {
        editor.replaceWorkingImage(image, true);
        return;
    }
    editor.replaceDocument(std::make_shared<ImageDocument>(image), true);
}
