// Select all, deselect, invert and the two clipboard copies of the pixel selection.
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;
// Each enabled test reads the screen's editor; the registry calls them to decide whether a command
// is available.
bool hasDocument(const EditorScreen& app) { return app.editor->hasDocument(); }
bool hasPixelSelection(const EditorScreen& app) { return SelectionOps::hasPixelSelection(*app.editor); }
// Invert is available with a pixel selection or with a selection mask alone, so a painted mask can
// be inverted without a marquee.
bool hasSelectionOrMask(const EditorScreen& app) {
    return SelectionOps::hasPixelSelection(*app.editor) || app.editor->selection().selectionMaskCIImage().has_value();
}
}  // namespace

// Registers the five selection commands through one adder bound to the registry, the screen and
// photoModules(), so all share those modules.
void registerSelectionCommands(CommandRegistry& registry, EditorScreen& screen) {
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    r.add({.id = CommandID::selectAll,
           .title = QStringLiteral("Select All"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+A")),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { SelectionOps::selectAllPixels(*app.editor); }});
    r.add({.id = CommandID::deselect,
           .title = QStringLiteral("Deselect"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+D")),
           .enabled = &hasPixelSelection,
           .run = [](EditorScreen& app) { SelectionOps::deselectPixels(*app.editor); }});
    r.add({.id = CommandID::invertSelection,
           .title = QStringLiteral("Invert"),
           .enabled = &hasSelectionOrMask,
           .run = [](EditorScreen& app) { SelectionOps::invertPixelSelection(*app.editor); }});
    // Copy needs a pixel selection, the same test as Deselect.
    r.add({.id = CommandID::copySelection,
           .title = QStringLiteral("Copy"),
           .enabled = &hasPixelSelection,
           .run = [](EditorScreen& app) { SelectionOps::copySelectionToClipboard(*app.editor); }});
    // No enabled test is given here; when neither an adjustment mask nor a selection is found,
    // copyMaskToPasteboard itself sets "No mask" in the status text.
    r.add({.id = CommandID::copyMask,
           .title = QStringLiteral("Copy Mask"),
           .run = [](EditorScreen& app) { SelectionOps::copyMaskToPasteboard(*app.editor); }});
}

}  // namespace EditorCommands
