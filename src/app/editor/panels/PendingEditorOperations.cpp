/*
 * Each pending operation only writes "<title> is not available yet" to the editor's status line,
 * and both running queries answer false, so the buttons they gate are never held disabled.
 */
#include "app/editor/panels/PendingEditorOperations.h"

#include "app/editor/session/ImageEditorViewModel.h"

namespace PendingEditorOperations {

QString notAvailableYet(const QString& title) { return title + QStringLiteral(" is not available yet"); }

void runRemoveBackground(ImageEditorViewModel& editor, const QString& buttonTitle) {
    editor.statusText = notAvailableYet(buttonTitle);
}

bool isRemovingBackground(const ImageEditorViewModel&) { return false; }

// The tolerance is ignored, and the status always names "Run Cut Out AI" rather than a button's
// own title.
void runMagicCutOut(ImageEditorViewModel& editor, double) {
    editor.statusText = notAvailableYet(QStringLiteral("Run Cut Out AI"));
}

bool isCuttingOut(const ImageEditorViewModel&) { return false; }

}  // namespace PendingEditorOperations
