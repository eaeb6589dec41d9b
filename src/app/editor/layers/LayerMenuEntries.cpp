/*
 * Adds entries to the layer menus. Command entries take their title from the command registry.
 * When chosen, they run that command through the registry with the context given when the menu was
 * built.
 */
#include "app/editor/layers/LayerMenuEntries.h"

#include "app/core/KVTheme.h"
#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "platform/ui/SymbolIcons.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace LayerMenuEntries {

QAction* addDestructive(QMenu& menu, const QString& title) {
    QAction* a = menu.addAction(SymbolIcons::icon(QStringLiteral("xmark"), KVTheme::danger()), title);
    a->setProperty("destructive", true);
    return a;
}

QAction* addLabel(QMenu& menu, const QString& title) {
    QAction* a = menu.addAction(title);
    a->setEnabled(false);
    return a;
}

namespace {

// The command runs only while the screen lives, and the screen is also the connection's context.
// The id is kept as a raw pointer, so its string must outlive the action.
QAction* runs(QAction* action, EditorScreen& app, const char* id, const CommandContext& context) {
    QObject::connect(action, &QAction::triggered, &app, [screen = QPointer<EditorScreen>(&app), id, context] {
        if (screen) screen->registries.commands.run(id, context);
    });
    return action;
}

// An unknown id logs a warning and its own text becomes the title; the entry still tries to run
// that id when chosen.
QString registeredTitle(const EditorScreen& app, const char* id) {
    const Command* command = app.registries.commands.find(id);
    if (!command) qWarning("LayerMenuEntries: no command %s", id);
    return command ? command->title : QString::fromLatin1(id);
}

}  // namespace

QAction* addCommand(QMenu& menu, EditorScreen& app, const char* id, const CommandContext& context,
                    const QString& title) {
    return runs(menu.addAction(title.isEmpty() ? registeredTitle(app, id) : title), app, id, context);
}

QAction* addDestructiveCommand(QMenu& menu, EditorScreen& app, const char* id, const CommandContext& context) {
    return runs(addDestructive(menu, registeredTitle(app, id)), app, id, context);
}

}  // namespace LayerMenuEntries
