#pragma once
// The one rule for where the window offers a command: its menu item and key
// are enabled only while the module on screen is one the command acts in
// (CommandModules), so a key typed elsewhere reaches the module shown.

class AppViewModel;
class QAction;

namespace CommandScope {

// Keeps `action`, which runs command `id`, enabled only where that command
// acts, from now on (until the action is destroyed).
void follow(QAction* action, const char* id, AppViewModel& app);

}  // namespace CommandScope
