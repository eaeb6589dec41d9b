// Undo, redo, revert, the text-in-photo items and Straighten.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace CommandFamilies {

namespace {
// These predicates serve as enabled tests. They read app.editor without a null check, so the
// editor must exist whenever a test is asked.
bool canUndo(const AppViewModel& app) { return app.editor->canUndo(); }
bool canRedo(const AppViewModel& app) { return app.editor->canRedo(); }
// Recognition can start only on an open document while no OCR pass is under way.
bool canStartRecognition(const AppViewModel& app) {
    return app.editor->hasDocument() && !app.editor->vision().isRunningOCR();
}
}  // namespace

void registerEditCommands(CommandRegistry& r) {
    // U+2026 is a single-character ellipsis, appended to the Edit Text in Photo and Straighten
    // titles.
    const QString ellipsis(QChar(0x2026));
    r.add({.id = CommandID::undo,
           .title = QStringLiteral("Undo"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Z")),
           .symbol = QStringLiteral("arrow.uturn.backward"),
           .enabled = &canUndo,
           .run = [](AppViewModel& app) { app.undo(); }});
    r.add({.id = CommandID::redo,
           .title = QStringLiteral("Redo"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
           .symbol = QStringLiteral("arrow.uturn.forward"),
           .enabled = &canRedo,
           .run = [](AppViewModel& app) { app.redo(); }});
    // Redo+ has no shortcut and uses the same canRedo test as Redo, then calls redo twice in a
    // row.
    r.add({.id = CommandID::redoTwice,
           .title = QStringLiteral("Redo+"),
           .symbol = QStringLiteral("arrow.uturn.forward.circle"),
           .enabled = &canRedo,
           .run =
               [](AppViewModel& app) {
                   app.redo();
                   app.redo();
               }});
    r.add({.id = CommandID::revert,
           .title = QStringLiteral("Revert"),
           .symbol = QStringLiteral("arrow.uturn.backward.circle"),
           .run = [](AppViewModel& app) { app.editor->revertToPristine(); }});
    // notAvailableYet gives a command whose run only writes a status line. The enabled tests set
    // afterwards decide when that line can appear.
    Command selectText = notAvailableYet(CommandID::selectTextInPhoto, QStringLiteral("Select Text in Photo"),
                                         QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    selectText.enabled = &canStartRecognition;
    r.add(std::move(selectText));
    Command editText = notAvailableYet(CommandID::editTextInPhoto, QStringLiteral("Edit Text in Photo") + ellipsis);
    editText.enabled = &canStartRecognition;
    r.add(std::move(editText));
    Command copyText = notAvailableYet(CommandID::copyTextFromPhoto, QStringLiteral("Copy Text From Photo"));
    // Without lines it starts a recognition: not while one runs.
    copyText.enabled = [](const AppViewModel& app) {
        const VisionPart& vision = app.editor->vision();
        // Worked cases: with no document the result is false. With OCR running and no lines yet it
        // is false. With lines already found, or with no OCR running, it is true.
        return app.editor->hasDocument() && !(vision.isRunningOCR() && vision.ocrLines().empty());
    };
    r.add(std::move(copyText));
    r.add({.id = CommandID::straighten,
           .title = QStringLiteral("Straighten") + ellipsis,
           .run = [](AppViewModel& app) { app.editor->presentStraightenDialog(); }});
}

}  // namespace CommandFamilies
