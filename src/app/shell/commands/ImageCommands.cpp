// Quarter turns and the mirrors of the photo, and the cut-out items.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"

namespace CommandFamilies {

namespace {

// A quarter turn or mirror of the photo, placed so its extent keeps its
// bottom-left corner, as one undo step. The matrices hold only 0 and ±1 and
// whole-pixel offsets, so every output pixel centre lands exactly on a source
// pixel centre: the turn moves pixels without resampling them. Without a
// photo nothing happens.
void reorient(ImageEditorViewModel& editor, imaging::AffineTransform (*makeTransform)(const imaging::Rect&)) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || source->isEmpty()) return;
    const imaging::Image turned = imaging::affineTransform(*source, makeTransform(source->extent()));
    editor.replaceWorkingImage(turned, true);
    // The adjustments go back to their defaults without an adjustment step;
    // the undo step just made keeps the ones that were in force.
    editor.resetAdjustmentsAfterCommit();
}

imaging::AffineTransform quarterTurnLeft(const imaging::Rect& e) {
    // (x, y) → (−y, x), then back onto the old corner.
    return {0, 1, -1, 0, e.x + e.y + e.height, e.y - e.x};
}

imaging::AffineTransform quarterTurnRight(const imaging::Rect& e) {
    // (x, y) → (y, −x), then back onto the old corner.
    return {0, -1, 1, 0, e.x - e.y, e.x + e.y + e.width};
}

imaging::AffineTransform mirrorLeftRight(const imaging::Rect& e) {
    // x → w − x: an extent that starts at x = 0 keeps its place.
    return {-1, 0, 0, 1, e.width, 0};
}

imaging::AffineTransform mirrorTopBottom(const imaging::Rect& e) {
    // y → 2·y0 + h − y: the extent keeps its place.
    return {1, 0, 0, -1, 0, 2 * e.y + e.height};
}

bool hasDocument(const AppViewModel& app) { return app.editor->hasDocument(); }

}  // namespace

void registerImageCommands(CommandRegistry& r) {
    r.add({.id = CommandID::rotateLeft,
           .title = QStringLiteral("Rotate Left"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+L")),
           .symbol = QStringLiteral("rotate.left"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { reorient(*app.editor, quarterTurnLeft); }});
    r.add({.id = CommandID::rotateRight,
           .title = QStringLiteral("Rotate Right"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+R")),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { reorient(*app.editor, quarterTurnRight); }});
    r.add({.id = CommandID::flipHorizontal,
           .title = QStringLiteral("Flip Horizontal"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { reorient(*app.editor, mirrorLeftRight); }});
    r.add({.id = CommandID::flipVertical,
           .title = QStringLiteral("Flip Vertical"),
           .enabled = &hasDocument,
           .run = [](AppViewModel& app) { reorient(*app.editor, mirrorTopBottom); }});
    r.add(notAvailableYet(CommandID::cutOutAI, QStringLiteral("Cut Out AI")));
    r.add(notAvailableYet(CommandID::removeBackground, QStringLiteral("Remove Background")));
}

}  // namespace CommandFamilies
