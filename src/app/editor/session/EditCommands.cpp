// Undo, redo, revert, the text-in-photo items and Straighten.
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;
// Undo and redo follow the editor's own history state. Revert has no enabled check, so it is
// offered whenever its module is showing.
bool canUndo(const EditorScreen& app) { return app.editor->canUndo(); }
bool canRedo(const EditorScreen& app) { return app.editor->canRedo(); }
// Both recognition commands need a document and are greyed out while a recognition is already
// running, so a second one cannot start over it.
bool canStartRecognition(const EditorScreen& app) {
    return app.editor->hasDocument() && !app.editor->vision().isRunningOCR();
}

// The cut-out screen shows the photo and its cuts are steps of its history.
std::vector<AppModule> historyModules() {
    // Undo, redo and revert are added through this list and so also act on the cut-out screen.
    // Every other command here uses photoModules and stays off that screen.
    std::vector<AppModule> modules = photoModules();
    modules.push_back(AppModule::cutOut);
    return modules;
}

}  // namespace

void registerEditCommands(CommandRegistry& registry, EditorScreen& screen) {
    // Two adders share the registry and screen and differ only in the modules their commands act
    // in.
    const CommandAdder<EditorScreen> history{registry, screen, historyModules()};
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // The single ellipsis character, not three dots, is added to the titles of Edit Text in Photo
    // and Straighten.
    const QString ellipsis(QChar(0x2026));
    history.add({.id = CommandID::undo,
           .title = QStringLiteral("Undo"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Z")),
           .symbol = QStringLiteral("arrow.uturn.backward"),
           .enabled = &canUndo,
           .run = [](EditorScreen& app) { app.editor->undo(); }});
    history.add({.id = CommandID::redo,
           .title = QStringLiteral("Redo"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
           .symbol = QStringLiteral("arrow.uturn.forward"),
           .enabled = &canRedo,
           .run = [](EditorScreen& app) { app.editor->redo(); }});
    // It is enabled when one redo is available, then calls redo twice in a row without checking
    // canRedo between the two calls.
    history.add({.id = CommandID::redoTwice,
           .title = QStringLiteral("Redo+"),
           .symbol = QStringLiteral("arrow.uturn.forward.circle"),
           .enabled = &canRedo,
           .run =
               [](EditorScreen& app) {
                   app.editor->redo();
                   app.editor->redo();
               }});
    history.add({.id = CommandID::revert,
           .title = QStringLiteral("Revert"),
           .symbol = QStringLiteral("arrow.uturn.backward.circle"),
           .run = [](EditorScreen& app) { app.editor->revertToPristine(); }});
    r.add({.id = CommandID::selectTextInPhoto,
           .title = QStringLiteral("Select Text in Photo"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+T")),
           .enabled = &canStartRecognition,
           .run = [](EditorScreen& app) { VisionOps::runSelectTextInPhoto(*app.editor); }});
    r.add({.id = CommandID::editTextInPhoto,
           .title = QStringLiteral("Edit Text in Photo") + ellipsis,
           .enabled = &canStartRecognition,
           .run = [](EditorScreen& app) { VisionOps::runEditTextInPhoto(*app.editor); }});
    // Copies what was recognised; the first time it recognises instead, so not while one runs.
    r.add({.id = CommandID::copyTextFromPhoto,
           .title = QStringLiteral("Copy Text From Photo"),
           .enabled =
               [](const EditorScreen& app) {
                   // It is disabled only while a recognition runs and nothing has been recognised
                   // yet. With lines already recognised, copying stays available even during a new
                   // run. With no run and no lines, it is enabled and starts recognition.
                   const VisionPart& vision = app.editor->vision();
                   return app.editor->hasDocument() && !(vision.isRunningOCR() && vision.ocrLines().empty());
               },
           .run =
               [](EditorScreen& app) {
                   // No recognised lines means nothing to copy yet, so this starts recognition
                   // instead of copying.
                   if (app.editor->vision().ocrLines->empty())
                       VisionOps::runSelectTextInPhoto(*app.editor);
                   else
                       VisionOps::copyAllOCRText(*app.editor);
               }});
    r.add({.id = CommandID::straighten,
           .title = QStringLiteral("Straighten") + ellipsis,
           .run = [](EditorScreen& app) { GeometryOps::presentStraightenDialog(*app.editor); }});
}

}  // namespace EditorCommands
