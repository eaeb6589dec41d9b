#include "app/editor/session/ResultIntake.h"

#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/ImageEditorViewModel.h"

void ResultIntake::takeImage(ImageEditorViewModel& editor, const imaging::Image& image, const QString& status) {
    editor.replaceDocument(std::make_shared<ImageDocument>(image), true);
    // Held in no file yet: no file holds a state of this photo, so leaving it asks first.
    ImageEditorViewModel::SavedEditState inNoFile = editor.currentEditState();
    inNoFile.documentID = QUuid();
    editor.markEditsSaved(inNoFile);
    editor.statusText = status;
}
