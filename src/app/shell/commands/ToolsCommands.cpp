// Screen capture, colour picking, renaming, image generation and the tools palette.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayerOperations.h"

namespace CommandFamilies {

// None of these commands sets an enabled test. Expand Canvas checks for a photo inside its own run
// instead.
void registerToolsCommands(CommandRegistry& r) {
    const QString ellipsis(QChar(0x2026));
    // Screen Capture and Color Picker run on the app view model, and Rename starts a rename of the
    // current file there.
    r.add({.id = CommandID::screenCapture,
           .title = QStringLiteral("Screen Capture"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+3")),
           .run = [](AppViewModel& app) { app.captureScreenToEditor(); }});
    r.add({.id = CommandID::colorPicker,
           .title = QStringLiteral("Color Picker"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+Shift+C")),
           .run = [](AppViewModel& app) { app.sampleColorToPasteboard(); }});
    r.add({.id = CommandID::rename,
           .title = QStringLiteral("Rename") + ellipsis,
           .run = [](AppViewModel& app) { app.beginRenameCurrentFile(); }});
    // Grok Imagine and More only raise flags on the app view model. Whatever watches those flags
    // presents the view.
    r.add({.id = CommandID::grokImagine,
           .title = QStringLiteral("Grok Imagine") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+G")),
           .run = [](AppViewModel& app) { app.showGrokImagine = true; }});
    r.add({.id = CommandID::expandCanvas,
           .title = QStringLiteral("Expand Canvas to Fit Layers"),
           .run = [](AppViewModel& app) {
               // Without a photo the operation itself stays silent; the menu says why nothing happened.
               if (!app.editor->hasImage()) app.editor->statusText = QStringLiteral("Open a photo first");
               else LayerOps::expandCanvasToFitLayers(*app.editor, false);
           }});
    r.add({.id = CommandID::toolsPalette,
           .title = QStringLiteral("More"),
           .symbol = QStringLiteral("ellipsis"),
           .run = [](AppViewModel& app) { app.showToolsPalette = true; }});
}

}  // namespace CommandFamilies
