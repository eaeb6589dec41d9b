#include "app/editor/panels/PendingEditorOperations.h"

#include "app/editor/session/ImageEditorViewModel.h"

namespace PendingEditorOperations {

QString notAvailableYet(const QString& title) { return title + QStringLiteral(" is not available yet"); }

void applyEditEffect(ImageEditorViewModel& editor, const QString& name) {
    // As the catalogue does: nothing at all without a photo.
    if (!editor.currentSourceImage()) return;
    if (editor.applyAdjustmentEffect(name)) return;
    editor.statusText = notAvailableYet(name);
}

void saveFavorite(ImageEditorViewModel& editor, const QString&) {
    editor.statusText = notAvailableYet(QStringLiteral("Save current as Favorite"));
}

void loadFavorite(ImageEditorViewModel& editor, const QString& name) { editor.statusText = notAvailableYet(name); }

void runMacro(ImageEditorViewModel& editor, const QString& name) {
    editor.statusText = notAvailableYet(QStringLiteral("Run ") + name);
}

void saveMacro(ImageEditorViewModel& editor, const QString&, const QStringList&) {
    editor.statusText = notAvailableYet(QStringLiteral("Save Macro"));
}

void applyMaskedFilm(ImageEditorViewModel& editor, const QString& buttonTitle) {
    editor.statusText = notAvailableYet(buttonTitle);
}

void clearAdjustmentMasks(ImageEditorViewModel& editor) {
    editor.statusText = notAvailableYet(QStringLiteral("Clear Mask"));
}

void runRemoveBackground(ImageEditorViewModel& editor, const QString& buttonTitle) {
    editor.statusText = notAvailableYet(buttonTitle);
}

bool isRemovingBackground(const ImageEditorViewModel&) { return false; }

void runMagicCutOut(ImageEditorViewModel& editor, double) {
    editor.statusText = notAvailableYet(QStringLiteral("Run Cut Out AI"));
}

bool isCuttingOut(const ImageEditorViewModel&) { return false; }

}  // namespace PendingEditorOperations
