// View modes, rulers, inspector, brush mask and comparing with the original.
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/adjustments/MasksPart.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;

// Shared by the three view-mode commands to enable them only while the editor has a document.
bool hasDocument(const EditorScreen& app) { return app.editor->hasDocument(); }

// The command's title comes from the mode. Running it only stores the mode on the screen, where
// the canvas reads it.
ScreenCommand viewMode(const char* id, CanvasViewMode mode) {
    return {.id = id,
            .title = title(mode),
            .enabled = &hasDocument,
            .run = [mode](EditorScreen& app) { app.canvasViewMode = mode; }};
}

}  // namespace

void registerViewCommands(CommandRegistry& registry, EditorScreen& screen) {
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // Only these three commands pass an enabled test; the ones below give none.
    r.add(viewMode(CommandID::viewFit, CanvasViewMode::fit));
    r.add(viewMode(CommandID::viewFill, CanvasViewMode::fill));
    r.add(viewMode(CommandID::viewActual, CanvasViewMode::actual));
    r.add({.id = CommandID::toggleRulers,
           .title = QStringLiteral("Toggle Rulers"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+R")),
           .symbol = QStringLiteral("ruler"),
           .run =
               [](EditorScreen& app) {
                   // The flip happens first, so the status text reports the new state.
                   app.showCanvasRulers.mutate([](bool& on) { on = !on; });
                   app.editor->statusText = app.showCanvasRulers() ? QStringLiteral("Rulers on (image pixels)")
                                                                   : QStringLiteral("Rulers off");
               }});
    r.add({.id = CommandID::toggleBrushMask,
           .title = QStringLiteral("Toggle Brush Mask"),
           .shortcut = QKeySequence(Qt::Key_S),
           .run =
               [](EditorScreen& app) {
                   ImageEditorViewModel& editor = *app.editor;
                   editor.masks().showBrushMask.mutate([](bool& on) { on = !on; });
                   editor.statusText = editor.masks().showBrushMask() ? QStringLiteral("Brush mask visible (S)")
                                                                      : QStringLiteral("Brush mask hidden (S)");
               }});
    r.add({.id = CommandID::showOriginal,
           .title = QStringLiteral("Original"),
           .symbol = QStringLiteral("circle"),
           .run =
               [](EditorScreen& app) {
                   // This always turns comparing on; running it again keeps it on, unlike Compare
                   // below, which flips it.
                   app.compareOriginal = true;
                   app.editor->statusText = QStringLiteral("Showing ORIGINAL (hold Compare to toggle)");
               }});
    r.add({.id = CommandID::compare,
           .title = QStringLiteral("Compare"),
           .symbol = QStringLiteral("circle.lefthalf.filled"),
           .run =
               [](EditorScreen& app) {
                   // Toggles in place, then reads the value back, so the status text names the
                   // image now shown.
                   app.compareOriginal.mutate([](bool& b) { b = !b; });
                   app.editor->statusText = app.compareOriginal() ? QStringLiteral("Compare: ORIGINAL")
                                                                  : QStringLiteral("Compare: EDITED");
               }});
}

}  // namespace EditorCommands
