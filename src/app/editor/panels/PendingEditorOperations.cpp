#include "app/editor/panels/PendingEditorOperations.h"

#include "app/editor/session/ImageEditorViewModel.h"

namespace PendingEditorOperations {

QString notAvailableYet(const QString& title) { return title + QStringLiteral(" is not available yet"); }

void applyEditEffect(ImageEditorViewModel& editor, const QString& name) { editor.applyEditEffect(name); }

void saveFavorite(ImageEditorViewModel& editor, const QString& name) { editor.saveFavorite(name); }

void loadFavorite(ImageEditorViewModel& editor, const QString& name) { editor.loadFavorite(name); }

void runMacro(ImageEditorViewModel& editor, const QString& name) { editor.runMacro(name); }

void saveMacro(ImageEditorViewModel& editor, const QString& name, const QStringList& steps) {
    editor.saveMacro(name, steps);
}

void applyMaskedFilm(ImageEditorViewModel& editor, const QString&) { editor.applyMaskedFilm(); }

void clearAdjustmentMasks(ImageEditorViewModel& editor) { editor.clearAdjustmentMasks(); }

void runRemoveBackground(ImageEditorViewModel& editor, const QString& buttonTitle) {
    editor.statusText = notAvailableYet(buttonTitle);
}

bool isRemovingBackground(const ImageEditorViewModel&) { return false; }

void runMagicCutOut(ImageEditorViewModel& editor, double) {
    editor.statusText = notAvailableYet(QStringLiteral("Run Cut Out AI"));
}

bool isCuttingOut(const ImageEditorViewModel&) { return false; }

}  // namespace PendingEditorOperations
