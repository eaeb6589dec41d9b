/*
 * Decides what quitting would lose and asks about it once: workLostOnQuit lists the design, GIF
 * and 3D losses, and leaveProgramThen either hands off to the editor's own question or asks the
 * installed prompt, saves the photo when that is chosen, and then runs the continuation. The
 * prompt lives in a function-local static that setPrompt replaces.
 */
#include "app/shell/QuitQuestion.h"

#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

namespace QuitQuestion {

namespace {
// Function-local static, built on first use; an empty prompt means none is installed.
Prompt& installed() {
    static Prompt prompt;
    return prompt;
}
}  // namespace

void setPrompt(Prompt prompt) { installed() = std::move(prompt); }

QStringList workLostOnQuit(const AppViewModel& app) {
    QStringList lost;
    if (const std::size_t n = app.design->document().objects.size())
        lost << (n == 1 ? QStringLiteral("The design page has 1 object.")
                        : QStringLiteral("The design page has %1 objects.").arg(n));
    if (app.gifCreator->hasUnsavedFrames()) {
        const std::size_t n = app.gifCreator->frames->size();
        lost << (n == 1 ? QStringLiteral("The GIF creator has 1 frame in no saved GIF.")
                        : QStringLiteral("The GIF creator has %1 frames in no saved GIF.").arg(n));
    }
    // The automatic tray is no one's work; objects the user made are.
    if (const int n = app.studio3D->objectsAtRisk())
        lost << (n == 1 ? QStringLiteral("The 3D scene has 1 object.")
                        : QStringLiteral("The 3D scene has %1 objects.").arg(n));
    return lost;
}

void leaveProgramThen(AppViewModel& app, std::function<void()> then) {
    const QStringList others = workLostOnQuit(app);
    // Only the photo at stake: the editor's own question.
    if (others.isEmpty() || !installed()) return app.leaveCurrentPhotoThen(std::move(then));
    ImageEditorViewModel& editor = *app.editor;
    const bool photo = editor.hasUnsavedEdits();
    switch (installed()(photo ? std::optional<QString>(editor.fileName()) : std::nullopt, others)) {
    case AppViewModel::UnsavedEditsChoice::dontSave: return then();
    case AppViewModel::UnsavedEditsChoice::cancel: return;
    case AppViewModel::UnsavedEditsChoice::save: break;
    }
    // Save chosen while the photo has no unsaved edits: there is nothing to save, so the
    // continuation runs at once.
    if (!photo) return then();
    // Captured by value so the callback can tell whether a different photo was opened while the
    // save ran.
    const ImageDocumentRef asked = editor.document();
    app.editorScreen().saveEditsBeforeLeaving([&editor, asked, then = std::move(then)](bool saved) {
        // Whatever the user did while the save ran, a different photo is not theirs to leave.
        if (saved && editor.document() == asked) then();
    });
}

}  // namespace QuitQuestion
