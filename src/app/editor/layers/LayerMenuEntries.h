#pragma once
// Building blocks of the layer and figure menus: destructive entries in the
// danger colour, labels as disabled entries.

#include "app/core/registry/CommandRegistry.h"

#include <QString>

class EditorScreen;
class QAction;
class QMenu;

namespace LayerMenuEntries {

// A cross icon in the danger colour (the menu draws that entry red).
QAction* addDestructive(QMenu& menu, const QString& title);
// A label: a disabled entry that runs nothing.
QAction* addLabel(QMenu& menu, const QString& title);

// An entry that runs the registered command `id` with `context` when chosen,
// titled as registered unless `title` says otherwise.
QAction* addCommand(QMenu& menu, EditorScreen& app, const char* id, const CommandContext& context = {},
                    const QString& title = {});
// The same in the danger colour.
QAction* addDestructiveCommand(QMenu& menu, EditorScreen& app, const char* id, const CommandContext& context = {});

}  // namespace LayerMenuEntries
