#pragma once
// The editor operations the panels call whose own work is still being built
// elsewhere (background removal and the cut-out). Each says so in the
// status line until it is wired to the real operation: one body per call here,
// so wiring one is a one-line change that no panel notices.

#include <QString>

class ImageEditorViewModel;

namespace PendingEditorOperations {

// Background removal and the magic cut-out, and whether one is running (the
// buttons that start them stay disabled meanwhile).
void runRemoveBackground(ImageEditorViewModel& editor, const QString& buttonTitle);
bool isRemovingBackground(const ImageEditorViewModel& editor);
void runMagicCutOut(ImageEditorViewModel& editor, double tolerance);
bool isCuttingOut(const ImageEditorViewModel& editor);

// The status text of an operation not built yet.
QString notAvailableYet(const QString& title);

}  // namespace PendingEditorOperations
