// Screen capture, colour picking, renaming, image generation and the tools palette.
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayerOperations.h"

namespace EditorCommands {

using ScreenCommand = CommandOn<EditorScreen>;

void registerToolsCommands(CommandRegistry& registry, EditorScreen& screen) {
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // A capture opens in the editor and a sampled colour goes to the clipboard: from any module.
    const CommandAdder<EditorScreen> anywhere{registry, screen};
    const QString ellipsis(QChar(0x2026));
    anywhere.add({.id = CommandID::screenCapture,
           .title = QStringLiteral("Screen Capture"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+3")),
           .run = [](EditorScreen& app) { app.captureScreenToEditor(); }});
    anywhere.add({.id = CommandID::colorPicker,
           .title = QStringLiteral("Color Picker"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+Shift+C")),
           .run = [](EditorScreen& app) { app.sampleColorToPasteboard(); }});
    r.add({.id = CommandID::rename,
           .title = QStringLiteral("Rename") + ellipsis,
           .run = [](EditorScreen& app) { app.beginRenameCurrentFile(); }});
    r.add({.id = CommandID::expandCanvas,
           .title = QStringLiteral("Expand Canvas to Fit Layers"),
           .run = [](EditorScreen& app) {
               // Without a photo the operation itself stays silent; the menu says why nothing happened.
               if (!app.editor->hasImage()) app.editor->statusText = QStringLiteral("Open a photo first");
               else LayerOps::expandCanvasToFitLayers(*app.editor, false);
           }});
    anywhere.add({.id = CommandID::toolsPalette,
           .title = QStringLiteral("More"),
           .symbol = QStringLiteral("ellipsis"),
           .run = [](EditorScreen& app) { app.showToolsPalette = true; }});
}

}  // namespace EditorCommands
