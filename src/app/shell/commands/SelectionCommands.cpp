// Select all, deselect, invert and the two clipboard copies of the pixel selection.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

namespace CommandFamilies {

namespace {
bool hasDocument(const AppViewModel& app) { return app.editor->hasDocument(); }
bool hasPixelSelection(const AppViewModel& app) { return SelectionOps::hasPixelSelection(*app.editor); }
// This test also accepts a stored selection mask with no pixel selection. That keeps Invert
// enabled when only a mask exists.
bool hasSelectionOrMask(const AppViewModel& app) {
    return SelectionOps::hasPixelSelection(*app.editor) || app.editor->selection().selectionMaskCIImage().has_value();
}
}  // namespace

void registerSelectionCommands(CommandRegistry& r) {
    // Select All needs only a document. Deselect and Copy need a pixel selection, which
    // SelectionOps checks on the editor.
    r.add({.id = CommandID::selectAll,
           .title = QStringLiteral("Select All"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+A")),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { SelectionOps::selectAllPixels(*app.editor); }});
    r.add({.id = CommandID::deselect,
           .title = QStringLiteral("Deselect"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+D")),
           .enabled = &hasPixelSelection,
           .run = [](AppViewModel& app) { SelectionOps::deselectPixels(*app.editor); }});
    // Invert's run calls invertPixelSelection even when it was enabled by a mask alone.
    r.add({.id = CommandID::invertSelection,
           .title = QStringLiteral("Invert"),
           .enabled = &hasSelectionOrMask,
           .run = [](AppViewModel& app) { SelectionOps::invertPixelSelection(*app.editor); }});
    r.add({.id = CommandID::copySelection,
           .title = QStringLiteral("Copy"),
           .enabled = &hasPixelSelection,
           .run = [](AppViewModel& app) { SelectionOps::copySelectionToClipboard(*app.editor); }});
    // Copy Mask sets no enabled test, so copyMaskToPasteboard is called whatever the selection
    // state.
    r.add({.id = CommandID::copyMask,
           .title = QStringLiteral("Copy Mask"),
           .run = [](AppViewModel& app) { SelectionOps::copyMaskToPasteboard(*app.editor); }});
}

}  // namespace CommandFamilies
