// Opening, saving, exporting and printing.
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;
// The enabled test shared by Save, Export and Print: each is off while the editor has no document.
bool hasDocument(const EditorScreen& app) { return app.editor->hasDocument(); }
}  // namespace

void registerFileCommands(CommandRegistry& registry, EditorScreen& screen) {
    // Every command added through r acts on screen and is tied to the photo modules list.
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // U+2026, one ellipsis character, appended to the titles of commands that show a panel before
    // acting.
    const QString ellipsis(QChar(0x2026));
    r.add({.id = CommandID::save,
           .title = QStringLiteral("Save"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+S")),
           .symbol = QStringLiteral("square.and.arrow.down"),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { app.saveImage(); }});
    // Unlike the others it gives no enabled test and no symbol, and it acts on the editor through
    // ProjectOps rather than on the screen.
    r.add({.id = CommandID::saveProject,
           .title = QStringLiteral("Save Project") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+Shift+S")),
           .run = [](EditorScreen& app) { ProjectOps::saveProject(*app.editor); }});
    r.add({.id = CommandID::exportImage,
           .title = QStringLiteral("Export") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+E")),
           .symbol = QStringLiteral("square.and.arrow.up"),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { app.exportImage(); }});
    r.add({.id = CommandID::print,
           .title = QStringLiteral("Print") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+P")),
           .symbol = QStringLiteral("printer"),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { OutputOps::printImageWithSystemPanel(*app.editor); }});
}

}  // namespace EditorCommands
