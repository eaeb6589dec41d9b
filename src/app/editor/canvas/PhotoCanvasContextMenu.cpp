/*
 * Builds the photo's right-click menu from two fixed tables of command IDs and hooks it into the
 * canvas's context-menu registry. fill walks the main table and then a "Rotate" submenu table
 * through addEntries. addEntries looks each ID up in the editor screen's command registry while
 * the menu is being built, so titles, shown keys and enabled states are those of the moment the
 * menu opens. A chosen action does not run its command at once; it queues it for the next
 * event-loop turn. registerWithCanvas and unregisterFromCanvas share one function-local handle,
 * which keeps the menu registered at most once.
 */
#include "app/editor/canvas/PhotoCanvasContextMenu.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "app/core/registry/CommandIDs.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace PhotoCanvasContextMenu {

// Built on the first call and kept for the life of the program. Rows that pass a fourth value of
// false hide the command's key, which Entry otherwise shows.
const std::vector<Entry>& entries() {
    namespace C = CommandID;
    static const std::vector<Entry> list = {
        {C::newBlankCanvas, nullptr, false},
        {C::newDesignPage, nullptr, false},
        {C::openImage, nullptr, false},
        {C::openProject, nullptr, false},
        {C::newFromClipboard, nullptr, false},
        {C::previousPhoto, nullptr, false},
        {C::nextPhoto, nullptr, false},
        {C::closePhoto, nullptr, false},
        {nullptr, nullptr, false},
        {C::save, "Save\u2026", false},
        {C::saveAs, nullptr, false},
        {C::saveProject, nullptr, false},
        {nullptr, nullptr, false},
        {C::showInfo, nullptr, false},
        {C::fullScreenPreview, nullptr, false},
        {C::copyToClipboard, nullptr, false},
        {C::paste, nullptr, false},
        {C::share, nullptr, false},
        {nullptr, nullptr, false},
        {C::selectTextInPhoto, nullptr, true, false},
        {C::editTextInPhoto, nullptr, true},
        {C::copyTextFromPhoto, nullptr, true},
        {nullptr, nullptr, false},
        {C::fillSelection, nullptr, true},
        {C::strokeSelection, nullptr, true},
        {C::contentAwareFill, nullptr, true},
        {C::freeTransform, nullptr, true},
        {C::selectAll, nullptr, true},
        {C::deselect, nullptr, true},
        {nullptr, nullptr, false},
        {C::rotateLeft, "Rotate 90\u00B0 CCW", false, false},
        {C::rotateRight, "Rotate 90\u00B0 CW", false, false},
    };
    return list;
}

const std::vector<Entry>& rotateEntries() {
    namespace C = CommandID;
    static const std::vector<Entry> list = {
        {C::rotate180, nullptr, false},
        {C::flipHorizontal, nullptr, false},
        {C::flipVertical, nullptr, false},
        {nullptr, nullptr, false},
        {C::resetRotation, nullptr, false},
    };
    return list;
}

namespace {

void addEntries(QMenu& menu, const std::vector<Entry>& list, EditorScreen& app) {
    for (const Entry& e : list) {
        // A null command becomes a divider, and the loop moves straight on to the next row.
        if (!e.command) {
            menu.addSeparator();
            continue;
        }
        // An ID missing from the registry is logged and skipped, so the menu still opens with
        // every other entry.
        const Command* command = app.registries.commands.find(e.command);
        if (!command) {
            qWarning("PhotoCanvasContextMenu: no command %s", e.command);
            continue;
        }
        QString text = e.label ? QString::fromUtf8(e.label) : command->title;
        // The key is shown, not bound: the window binds each key once.
        if (e.showsKey && !command->shortcut.isEmpty()) text += QLatin1Char('\t') + command->shortcut.toString(QKeySequence::NativeText);
        QAction* action = menu.addAction(text);
        action->setData(QString::fromLatin1(e.command));
        // With followsCommand false the action is always enabled. Otherwise isEnabled() is asked
        // now, once, while the menu is built.
        action->setEnabled(!e.followsCommand || command->isEnabled());
        // The lambdas keep only this ID and a guarded screen pointer, and look the command up
        // again when it runs.
        const char* id = command->id;
        // The connection's context is the screen, so the connection goes away if the screen is
        // destroyed.
        QObject::connect(action, &QAction::triggered, &app, [model = QPointer<EditorScreen>(&app), id] {
            // After the menu has closed, on the state of that moment.
            QTimer::singleShot(0, model.data(), [model, id] {
                // The command runs by ID through the registry, against whatever state holds after
                // the menu has closed.
                if (model) model->registries.commands.run(id);
            });
        });
    }
}

}  // namespace

void fill(QMenu& menu, EditorScreen& app) {
    addEntries(menu, entries(), app);
    // The submenu comes after the last main entries, the two rotations, so the rotate commands sit
    // together.
    QMenu* rotate = menu.addMenu(QStringLiteral("Rotate"));
    addEntries(*rotate, rotateEntries(), app);
}

namespace {
// Zero means nothing is registered. The non-zero value is the registry's handle.
int& registration() {
    static int handle = 0;
    return handle;
}
}  // namespace

void registerWithCanvas() {
    if (registration()) return;
    registration() = ContextMenuRegistry::add(
        ContextMenuRegistry::Menu::photo, [](QMenu& menu, EditorScreen& app, std::optional<QUuid>) { fill(menu, app); });
}

void unregisterFromCanvas() {
    ContextMenuRegistry::remove(registration());
    // Clearing the handle lets a later registerWithCanvas add the menu again.
    registration() = 0;
}

}  // namespace PhotoCanvasContextMenu
