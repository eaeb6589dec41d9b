#pragma once
// The effect catalogue's one-shot effects, favourites and macros.

#include <QStringList>

#include <functional>

class ImageEditorViewModel;

namespace EffectOps {

// Applies the named one-shot effect; the name must match exactly, any
// other name gets the default process look ("<name> applied"). Without
// a photo nothing changes and the status stays.
void applyEditEffect(ImageEditorViewModel& editor, const QString& name);
// The same; `done` runs once the effect has finished: at once, or later
// for the asynchronous rows.
void applyEditEffect(ImageEditorViewModel& editor, const QString& name, const std::function<void()>& done);
// Keeps the centred `fraction` (0…1) of the width and height in whole
// pixels, moved to the origin; one undo step, adjustments reset.
void cropCenterPercent(ImageEditorViewModel& editor, double fraction);
// Favourites: the live adjustments stored under a name ("ravu.fav.<name>").
void saveFavorite(ImageEditorViewModel& editor, const QString& named);
// The first "Fav N" not yet among the stored names.
QString nextFavoriteName(const QStringList& favoriteNames);
void loadFavorite(ImageEditorViewModel& editor, const QString& named);
// Macros: named lists of effect names ("ravu.macro.<name>").
void saveMacro(ImageEditorViewModel& editor, const QString& named, const QStringList& steps);
// Replays each step through applyEditEffect, each after the one before
// has finished, then reports "Macro ran: <name> · <n> steps".
void runMacro(ImageEditorViewModel& editor, const QString& named);

}  // namespace EffectOps
