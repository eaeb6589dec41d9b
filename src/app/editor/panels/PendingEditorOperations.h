#pragma once
// The editor operations the panels call whose own work is still being built
// elsewhere (the effect catalogue, favourites and macros, the adjustment
// masks' commit, background removal and the cut-out). Each says so in the
// status line until it is wired to the real operation: one body per call here,
// so wiring one is a one-line change that no panel notices.

#include <QString>
#include <QStringList>

class ImageEditorViewModel;

namespace PendingEditorOperations {

// The effect catalogue: the adjustment effects run now; any other name
// reports "<name> is not available yet".
void applyEditEffect(ImageEditorViewModel& editor, const QString& name);

// Favourites and macros of the Edit panel.
void saveFavorite(ImageEditorViewModel& editor, const QString& name);
void loadFavorite(ImageEditorViewModel& editor, const QString& name);
void runMacro(ImageEditorViewModel& editor, const QString& name);
void saveMacro(ImageEditorViewModel& editor, const QString& name, const QStringList& steps);

// The painted adjustment masks: the masked commit and clearing both masks.
void applyMaskedFilm(ImageEditorViewModel& editor, const QString& buttonTitle);
void clearAdjustmentMasks(ImageEditorViewModel& editor);

// Background removal and the magic cut-out, and whether one is running (the
// buttons that start them stay disabled meanwhile).
void runRemoveBackground(ImageEditorViewModel& editor, const QString& buttonTitle);
bool isRemovingBackground(const ImageEditorViewModel& editor);
void runMagicCutOut(ImageEditorViewModel& editor, double tolerance);
bool isCuttingOut(const ImageEditorViewModel& editor);

// The status text of an operation not built yet.
QString notAvailableYet(const QString& title);

}  // namespace PendingEditorOperations
