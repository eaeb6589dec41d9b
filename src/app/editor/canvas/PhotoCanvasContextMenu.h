#pragma once
#include <QString>

#include <vector>

class EditorScreen;
class QMenu;

// The photo's right-click menu: 27 entries in six groups, then a "Rotate"
// submenu of four. Every entry is a command of the CommandRegistry; the menu
// is built each time it opens and evaluates its enabled states then.
namespace PhotoCanvasContextMenu {

struct Entry {
    const char* command;   // null: a divider
    const char* label;     // null: the command's title
    bool followsCommand;   // enabled as the command says; otherwise always
    bool showsKey = true;  // the command's key beside the entry
};
// The main entries, top to bottom, and those of the "Rotate" submenu.
const std::vector<Entry>& entries();
const std::vector<Entry>& rotateEntries();

// Adds the menu's entries to `menu`. Chosen entries run just after the menu
// closes, on the editor screen of that moment.
void fill(QMenu& menu, EditorScreen& app);

// Makes it the canvas's photo menu (once; later calls do nothing until
// unregisterFromCanvas takes it back).
void registerWithCanvas();
void unregisterFromCanvas();

}  // namespace PhotoCanvasContextMenu
