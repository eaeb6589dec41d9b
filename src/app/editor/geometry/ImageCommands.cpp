// Quarter turns and the mirrors of the photo (the editor's own operations), and the cut-out items.
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/CutOutManager.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;

// Shared enabled check for the four geometry commands. It dereferences app.editor, so the editor
// must exist whenever the registry asks.
bool hasDocument(const EditorScreen& app) { return app.editor->hasDocument(); }

}  // namespace

// Registers six commands on the screen under photoModules(). Each geometry command forwards to a
// GeometryOps function on the screen's editor.
void registerImageCommands(CommandRegistry& registry, EditorScreen& screen) {
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // Only the two rotations get keyboard shortcuts, and only Rotate Left names a symbol.
    r.add({.id = CommandID::rotateLeft,
           .title = QStringLiteral("Rotate Left"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+L")),
           .symbol = QStringLiteral("rotate.left"),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { GeometryOps::rotateLeft(*app.editor); }});
    r.add({.id = CommandID::rotateRight,
           .title = QStringLiteral("Rotate Right"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+R")),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { GeometryOps::rotateRight(*app.editor); }});
    r.add({.id = CommandID::flipHorizontal,
           .title = QStringLiteral("Flip Horizontal"),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { GeometryOps::flipHorizontal(*app.editor); }});
    r.add({.id = CommandID::flipVertical,
           .title = QStringLiteral("Flip Vertical"),
           .enabled = &hasDocument,
           .run = [](EditorScreen& app) { GeometryOps::flipVertical(*app.editor); }});
    // Unlike the geometry commands above, the two cut-out commands set no enabled check here. Any
    // need for a photo is left to the VisionOps call.
    r.add({.id = CommandID::cutOutAI,
           .title = QStringLiteral("Cut Out AI"),
           .run = [](EditorScreen& app) { VisionOps::runMagicCutOut(*app.editor, CutOutManager::kCascadeTolerance); }});
    // This command passes no tolerance, while Cut Out AI passes CutOutManager::kCascadeTolerance.
    r.add({.id = CommandID::removeBackground,
           .title = QStringLiteral("Remove Background"),
           .run = [](EditorScreen& app) { VisionOps::runRemoveBackground(*app.editor); }});
}

}  // namespace EditorCommands
