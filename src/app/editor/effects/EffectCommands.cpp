// The commands of the Edit panel's Favorites and Macros menus. Favourites
// and macros are stored by name, so the ones that load, run or save a named
// entry read it from CommandContext::item.
#include "app/editor/session/EditorCommands.h"

#include "app/editor/effects/EffectCommandIDs.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace EditorCommands {

// Registers the five Favorites and Macros commands; the `.runWith` ones receive the menu's
// CommandContext, the `.run` ones only the screen.
void registerEffectCommands(CommandRegistry& registry, EditorScreen& screen) {
    namespace E = EffectCommandID;
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    r.add({.id = E::saveFavorite, .title = QStringLiteral("Save current as Favorite"), .run = [](EditorScreen& app) {
               ImageEditorViewModel& e = *app.editor;
               // Takes the first free "Fav N" from the current names, so with Fav 1 and Fav 2
               // stored the new favourite is Fav 3.
               EffectOps::saveFavorite(e, EffectOps::nextFavoriteName(e.effects().favoriteNames.get()));
           }});
    r.add({.id = E::loadFavorite, .title = QStringLiteral("Load Favorite"),
           .runWith = [](EditorScreen& app, const CommandContext& c) {
               // An empty item means no favourite was picked, so nothing is loaded and the status
               // stays as it was.
               if (!c.item.isEmpty()) EffectOps::loadFavorite(*app.editor, c.item);
           }});
    r.add({.id = E::saveMacro, .title = QStringLiteral("Save Macro"),
           .runWith = [](EditorScreen& app, const CommandContext& c) {
               ImageEditorViewModel& e = *app.editor;
               // Unlike load and run, an empty item is passed on to saveMacro rather than skipped.
               EffectOps::saveMacro(e, c.item, e.effects().pendingMacroSteps.get());
           }});
    r.add({.id = E::clearMacroRecording, .title = QStringLiteral("Clear recording"),
           .run = [](EditorScreen& app) { app.editor->effects().pendingMacroSteps = QStringList(); }});
    r.add({.id = E::runMacro, .title = QStringLiteral("Run Macro"),
           .runWith = [](EditorScreen& app, const CommandContext& c) {
               if (!c.item.isEmpty()) EffectOps::runMacro(*app.editor, c.item);
           }});
}

}  // namespace EditorCommands
