/*
 * Gives a window QActions for the registry commands whose keys no action in that window already
 * carries. bind first gathers every shortcut on the window's own actions and on its child widgets'
 * actions. It then walks the command registry of the view model that the access function returns.
 * Each free key goes to the first command that has it. Calling bind twice on one window adds no
 * duplicate key, since the first call's actions then count as taken.
 */
#include "app/shell/WindowShortcuts.h"

#include "app/core/registry/AppRegistries.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/CommandScope.h"

#include <QAction>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace WindowShortcuts {

QList<QAction*> bind(QWidget* window, ModelAccess model) {
    // Keys already bound in this window (the menu bar's items among them).
    QSet<QKeySequence> taken;
    for (const QWidget* w : window->findChildren<QWidget*>())
        for (const QAction* a : w->actions())
            for (const QKeySequence& k : a->shortcuts()) taken.insert(k);
    for (const QAction* a : window->actions())
        for (const QKeySequence& k : a->shortcuts()) taken.insert(k);

    QList<QAction*> added;
    // With no access function, or one that yields null, nothing is bound and an empty list is
    // returned.
    AppViewModel* bound = model ? model() : nullptr;
    if (!bound) return added;
    const CommandRegistry& registry = bound->registries().commands;
    for (const Command& command : registry.commands()) {
        if (command.shortcut.isEmpty() || taken.contains(command.shortcut)) continue;
        if (registry.find(command.id) != &command) continue;  // a duplicate id is never chosen
        // Marking the key taken here means that when two commands share a key, only the earlier
        // one in registry order gets an action.
        taken.insert(command.shortcut);
        auto* action = new QAction(command.title, window);
        action->setObjectName(QStringLiteral("shortcut.") + QString::fromLatin1(command.id));
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        const char* id = command.id;
        QObject::connect(action, &QAction::triggered, window, [window, model, id] {
            // The zero-delay timer lets the shortcut event finish before the command runs. The
            // model is fetched again at that point, so if it has gone by then, nothing runs.
            QTimer::singleShot(0, window, [model, id] {
                if (AppViewModel* app = model ? model() : nullptr) app->registries().commands.run(id);
            });
        });
        CommandScope::follow(action, id, *bound);
        window->addAction(action);
        added << action;
    }
    return added;
}

}  // namespace WindowShortcuts
