// Opening, saving, exporting and printing.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"

namespace CommandFamilies {

namespace {
// This is the enabled test for Save, Export and Print. Open, Open Project and Save Project set no
// test.
bool hasDocument(const AppViewModel& app) { return app.editor->hasDocument(); }
}  // namespace

void registerFileCommands(CommandRegistry& r) {
    const QString ellipsis(QChar(0x2026));
    // Qt maps Ctrl in these key sequences to the Command key on macOS.
    r.add({.id = CommandID::openImage,
           .title = QStringLiteral("Open") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+O")),
           .symbol = QStringLiteral("folder"),
           .run = [](AppViewModel& app) { app.openImage(); }});
    r.add({.id = CommandID::openProject,
           .title = QStringLiteral("Open Project") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+O")),
           .run = [](AppViewModel& app) { app.openProject(); }});
    r.add({.id = CommandID::save,
           .title = QStringLiteral("Save"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+S")),
           .symbol = QStringLiteral("square.and.arrow.down"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { app.saveImage(); }});
    // Save Project goes straight to ProjectOps with the editor and has no document test. Save, by
    // contrast, goes through the app view model.
    r.add({.id = CommandID::saveProject,
           .title = QStringLiteral("Save Project") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+Shift+S")),
           .run = [](AppViewModel& app) { ProjectOps::saveProject(*app.editor); }});
    r.add({.id = CommandID::exportImage,
           .title = QStringLiteral("Export") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+E")),
           .symbol = QStringLiteral("square.and.arrow.up"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { app.exportImage(); }});
    // Print passes the editor itself, not the app view model, to OutputOps.
    r.add({.id = CommandID::print,
           .title = QStringLiteral("Print") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+P")),
           .symbol = QStringLiteral("printer"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { OutputOps::printImageWithSystemPanel(*app.editor); }});
}

}  // namespace CommandFamilies
