// The commands the photo's right-click menu offers beyond the menu bar's:
// new documents, browsing, closing, the clipboard, information, selection
// fills, sharing and the turns of the photo.
#include "app/editor/session/SiblingPhotos.h"
#include "app/editor/session/EditorCommands.h"
#include "app/core/registry/CommandIDs.h"

#include "app/core/ShellRequests.h"
#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/geometry/TransformEditSession.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;

bool hasDocument(const EditorScreen& app) { return app.editor->hasDocument(); }
// Used as an enabled check; the selection test runs only when a document is open.
bool hasSelectionOnPhoto(const EditorScreen& app) { return hasDocument(app) && SelectionOps::hasPixelSelection(*app.editor); }


// Takes the command by value and returns the copy with its enabled predicate set, so it can wrap
// an onEditor result inline.
ScreenCommand needs(ScreenCommand c, bool (*enabled)(const EditorScreen&)) {
    c.enabled = enabled;
    return c;
}

// Adapts an operation on the view model into a command on the screen. The operation is a plain
// function pointer, so only capture-less lambdas convert to it, as the fill, stroke and transform
// commands below do.
ScreenCommand onEditor(const char* id, const QString& title, void (*operation)(ImageEditorViewModel&),
                 const QKeySequence& shortcut = {}) {
    return {.id = id, .title = title, .shortcut = shortcut, .run = [operation](EditorScreen& app) {
                operation(*app.editor);
            }};
}

// Opens the clipboard's picture in place of the photo, after the unsaved-edits question.
ScreenCommand pasteAsPhoto(const char* id, const QString& title, const QKeySequence& shortcut) {
    // Paste and New from Clipboard share this builder. Neither sets an enabled check, so both stay
    // available, and an empty clipboard is reported through the status.
    return {.id = id, .title = title, .shortcut = shortcut, .run = [](EditorScreen& app) {
                // Nothing to paste: no reason to ask about leaving the photo.
                if (!clipboardHasPicture()) return pasteImageFromClipboard(*app.editor);
                // The paste is deferred to the shell's continuation, so it comes after the
                // question about the current photo's edits.
                app.shell.leaveCurrentPhotoThen([&app] { pasteImageFromClipboard(*app.editor); });
            }};
}

}  // namespace

void registerPhotoMenuCommands(CommandRegistry& registry, EditorScreen& screen) {
    // r attaches photoModules() to each command it adds and anywhere attaches none; which adder is
    // used decides where a command is offered.
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // New photos and pages show their own module: offered wherever the user is.
    const CommandAdder<EditorScreen> anywhere{registry, screen};
    const QString ellipsis(QChar(0x2026));
    anywhere.add({.id = CommandID::newBlankCanvas,
           .title = QStringLiteral("New Blank Canvas") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+N")),
           .run =
               [](EditorScreen& app) {
                   // The blank canvas replaces the photo only after the leave step. The editor
                   // module is then shown so the new canvas is visible from any module.
                   app.shell.leaveCurrentPhotoThen([&app] {
                       app.editor->createBlankCanvas(1920, 1080, true);
                       app.shell.showModule(AppModule::editor);
                   });
               }});
    anywhere.add({.id = CommandID::newDesignPage,
           .title = QStringLiteral("New Design Page") + ellipsis,
           .run = [](EditorScreen& app) { app.shell.newDesignPage(); }});
    anywhere.add(pasteAsPhoto(CommandID::newFromClipboard, QStringLiteral("New from Clipboard"),
                       QKeySequence(QStringLiteral("Ctrl+Shift+V"))));
    // delta is captured by value, so Previous and Next each keep their own step of -1 or +1
    // through the deferred navigation.
    auto browse = [](const char* id, const char* title, const char* key, int delta) {
        return ScreenCommand{.id = id,
                       .title = QString::fromLatin1(title),
                       .shortcut = QKeySequence(QString::fromLatin1(key)),
                       .run = [delta](EditorScreen& app) {
                           app.shell.leaveCurrentPhotoThen([&app, delta] { SiblingPhotos::navigateSiblingPhoto(*app.editor, delta); });
                       }};
    };
    r.add(browse(CommandID::previousPhoto, "Previous Photo", "Ctrl+Left", -1));
    r.add(browse(CommandID::nextPhoto, "Next Photo", "Ctrl+Right", 1));
    r.add({.id = CommandID::closePhoto,
           .title = QStringLiteral("Close"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+W")),
           .run =
               [](EditorScreen& app) {
                   // Closing also waits for the leave step, then clears the document.
                   app.shell.leaveCurrentPhotoThen([&app] { app.editor->clearDocument(); });
               }});
    r.add({.id = CommandID::saveAs,
           .title = QStringLiteral("Save As") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+S")),
           .run = [](EditorScreen& app) {
               // Save As and Share act at once, without the leave step.
               OutputOps::exportCurrentImage(*app.editor, QStringLiteral("image/png"), 0.92);
           }});
    r.add({.id = CommandID::share,
           .title = QStringLiteral("Share") + ellipsis,
           .symbol = QStringLiteral("square.and.arrow.up"),
           .run = [](EditorScreen& app) { OutputOps::sharePreviewImage(*app.editor); }});
    r.add(onEditor(CommandID::showInfo, QStringLiteral("Show Info"), &showImageInfo,
                   QKeySequence(QStringLiteral("Ctrl+I"))));
    r.add({.id = CommandID::fullScreenPreview,
           .title = QStringLiteral("Full Screen Preview"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+F")),
           .run = [](EditorScreen& app) { app.canvasViewMode = CanvasViewMode::actual; }});
    r.add(onEditor(CommandID::copyToClipboard, QStringLiteral("Copy to Clipboard"), &copyImageToClipboard,
                   QKeySequence(QStringLiteral("Ctrl+C"))));
    r.add(pasteAsPhoto(CommandID::paste, QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V"))));
    // Fill, Stroke and Content-Aware Fill are enabled only with a document and a pixel selection;
    // Free Transform needs only a document.
    r.add(needs(onEditor(CommandID::fillSelection, QStringLiteral("Fill") + ellipsis,
                         [](ImageEditorViewModel& e) { SelectionOps::fillSelectionSolid(e); }),
                &hasSelectionOnPhoto));
    r.add(needs(onEditor(CommandID::strokeSelection, QStringLiteral("Stroke") + ellipsis,
                         [](ImageEditorViewModel& e) { SelectionOps::strokeSelection(e, 3); }),
                &hasSelectionOnPhoto));
    r.add(needs(onEditor(CommandID::contentAwareFill, QStringLiteral("Content-Aware Fill"),
                         [](ImageEditorViewModel& e) { SelectionOps::contentAwareFillSelection(e); }),
                &hasSelectionOnPhoto));
    r.add(needs(onEditor(CommandID::freeTransform, QStringLiteral("Free Transform"),
                         [](ImageEditorViewModel& e) {
                             GeometryOps::beginTransformEdit(e, TransformEditKind::perspective);
                         }),
                &hasDocument));
    r.add({.id = CommandID::rotate180,
           .title = QStringLiteral("Rotate 180\u00B0"),
           .run =
               [](EditorScreen& app) {
                   // Two quarter turns, two undo steps.
                   app.registries.commands.run(CommandID::rotateRight);
                   // Runs the registered rotateRight command by id rather than calling an
                   // operation, so a change to that command also changes this one.
                   app.registries.commands.run(CommandID::rotateRight);
               }});
    r.add(onEditor(CommandID::resetRotation, QStringLiteral("Reset Rotation"),
                   [](ImageEditorViewModel& e) { TextLayerOps::resetPhotoRotation(e); }));
}

}  // namespace EditorCommands
