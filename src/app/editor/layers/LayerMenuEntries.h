#pragma once
// Building blocks of the layer and figure menus: destructive entries in the
// danger colour, labels as disabled entries.

#include <QString>

class QAction;
class QMenu;

namespace LayerMenuEntries {

// A cross icon in the danger colour (the menu draws that entry red).
QAction* addDestructive(QMenu& menu, const QString& title);
// A label: a disabled entry that runs nothing.
QAction* addLabel(QMenu& menu, const QString& title);

}  // namespace LayerMenuEntries
