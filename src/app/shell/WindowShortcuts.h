#pragma once
#include <QList>

#include <functional>

class AppViewModel;
class QAction;
class QWidget;

// Binds, in one window, the shortcut of every command that the window's menu
// bar does not already carry (the photo menu's ⌘N, ⌘W, ⌘C…), so each key is
// bound once. Text fields keep their own editing keys: a focused field claims
// copy, paste, select all and word moves before any window shortcut.
namespace WindowShortcuts {

using ModelAccess = std::function<AppViewModel*()>;

// Returns the actions it added to `window`.
QList<QAction*> bind(QWidget* window, ModelAccess model);

}  // namespace WindowShortcuts
