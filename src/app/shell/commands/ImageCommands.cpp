// Quarter turns and the mirrors of the photo (the editor's own operations), and the cut-out items.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/CutOutManager.h"

namespace CommandFamilies {

namespace {

// This is the enabled test for the two rotations and the two flips. The two cut-out commands set
// none, so their operations are called with or without a document.
bool hasDocument(const AppViewModel& app) { return app.editor->hasDocument(); }

}  // namespace

void registerImageCommands(CommandRegistry& r) {
    // Only the rotations carry shortcuts: Ctrl+Alt+L and Ctrl+Alt+R. The flips can be reached only
    // through menus or buttons.
    r.add({.id = CommandID::rotateLeft,
           .title = QStringLiteral("Rotate Left"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+L")),
           .symbol = QStringLiteral("rotate.left"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { app.editor->rotateLeft(); }});
    r.add({.id = CommandID::rotateRight,
           .title = QStringLiteral("Rotate Right"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+R")),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { app.editor->rotateRight(); }});
    r.add({.id = CommandID::flipHorizontal,
           .title = QStringLiteral("Flip Horizontal"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { app.editor->flipHorizontal(); }});
    r.add({.id = CommandID::flipVertical,
           .title = QStringLiteral("Flip Vertical"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { app.editor->flipVertical(); }});
    // Cut Out AI passes CutOutManager::kCascadeTolerance as the second argument of runMagicCutOut.
    // Remove Background passes only the editor.
    r.add({.id = CommandID::cutOutAI,
           .title = QStringLiteral("Cut Out AI"),
           .run = [](AppViewModel& app) { VisionOps::runMagicCutOut(*app.editor, CutOutManager::kCascadeTolerance); }});
    r.add({.id = CommandID::removeBackground,
           .title = QStringLiteral("Remove Background"),
           .run = [](AppViewModel& app) { VisionOps::runRemoveBackground(*app.editor); }});
}

}  // namespace CommandFamilies
