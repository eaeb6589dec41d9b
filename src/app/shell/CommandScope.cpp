/*
 * Keeps a menu action enabled only while the selected module is one its scoped command acts in,
 * rechecking on every app change.
 */
#include "app/shell/CommandScope.h"

#include "app/core/registry/CommandModules.h"
#include "app/shell/AppViewModel.h"

#include <QAction>

void CommandScope::follow(QAction* action, const char* id, AppViewModel& app) {
    // Unscoped commands and null actions are left untouched.
    if (!action || !CommandModules::isScoped(id)) return;
    auto apply = [action, id, &app] { action->setEnabled(CommandModules::actsIn(id, app.selectedModule())); };
    apply();
    // The action is the connection's context, so the update stops once the action is destroyed.
    QObject::connect(&app, &ObservableObject::changed, action, apply);
}
