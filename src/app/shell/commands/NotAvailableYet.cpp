/*
 * Builds placeholder commands whose run only reports, in the editor's status text, that the item
 * is not available yet.
 */
#include "app/shell/commands/CommandFamilies.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace CommandFamilies {

Command notAvailableYet(const char* id, const QString& title, const QKeySequence& shortcut) {
    Command c{.id = id, .title = title, .shortcut = shortcut};
    // The message is built once, at creation, from buttonTitle(). A title changed later on the
    // returned command does not change it.
    c.run = [line = c.buttonTitle() + QStringLiteral(" is not available yet")](AppViewModel& app) {
        app.editor->statusText = line;
    };
    return c;
}

}  // namespace CommandFamilies
